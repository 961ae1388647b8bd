// Lexer and parser over all source kinds: no crash, no hang, no out-of-bounds span, whatever
// the bytes. The first byte chooses the source kind; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "support/arena.h"
#include "syntax/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::syntax::SourceKind kind = vorn::fuzz::kind_from_byte(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vorn::Arena arena;
  vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, text, kind);
  if (parsed.program == nullptr) vorn::fuzz::fail("no program");
  if (!parsed.panicked && !parsed.errors.empty()) {
    for (const std::string& message : parsed.errors) {
      if (message.empty()) vorn::fuzz::fail("empty error message");
    }
  }
  auto size32 = uint32_t(text.size());
  vorn::fuzz::check_comments(parsed, size32);
  vorn::fuzz::walk_checked(parsed.program, size32, vorn::fuzz::parsed_cleanly(parsed),
                           [](vorn::syntax::Node*) {});
  return 0;
}
