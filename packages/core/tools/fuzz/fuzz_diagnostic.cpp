// format_diagnostic against a plain recount of lines and columns, for any text, path, offset
// and message. Input: path length, path, four offset bytes, message length, message, text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"
#include "fuzz_support.h"

namespace {

class Reader {
 public:
  explicit Reader(std::string_view input) : input_(input) {}
  uint8_t byte() {
    if (input_.empty()) return 0;
    auto b = static_cast<uint8_t>(input_[0]);
    input_.remove_prefix(1);
    return b;
  }
  std::string_view take(size_t n) {
    std::string_view part = input_.substr(0, n);
    input_.remove_prefix(part.size());
    return part;
  }
  std::string_view rest() const { return input_; }

 private:
  std::string_view input_;
};

std::string expected(std::string_view text, std::string_view path, uint32_t offset,
                     std::string_view message) {
  size_t end = offset < text.size() ? offset : text.size();
  size_t line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return std::string(path) + ":" + std::to_string(line) + ":" +
         std::to_string(end - line_start + 1) + ": " + std::string(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view path = in.take(in.byte());
  uint32_t offset = 0;
  for (int i = 0; i < 4; ++i) offset = offset << 8 | in.byte();
  // Small offsets are the interesting ones; keep the whole range reachable through the top bit.
  if ((offset & 0x80000000u) == 0) offset &= 0xffff;
  std::string_view message = in.take(in.byte());
  std::string_view text = in.rest();
  if (vorn::compiler::format_diagnostic(text, path, offset, message) !=
      expected(text, path, offset, message)) {
    vorn::fuzz::fail("positioned diagnostic differs from a plain recount");
  }
  if (vorn::compiler::file_diagnostic(path, message) !=
      std::string(path) + ": " + std::string(message)) {
    vorn::fuzz::fail("file-level diagnostic differs");
  }
  return 0;
}
