// Reads a whole source file and checks that it is UTF-8 text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace vorn::compiler {

// Spans are 32-bit byte offsets, so a text this long can never be parsed. Such a file is
// streamed through the checks that precede parsing instead of being held in memory.
inline constexpr uint64_t kMaxParsedSize = uint64_t(1) << 32;

struct Source {
  // The whole file, exactly as read; empty when `too_large`. Not a std::string, which would
  // clear every byte before the read overwrites it.
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  std::string_view text() const { return {bytes.get(), size}; }
  bool too_large = false;       // kMaxParsedSize bytes or more (or the given limit)
  bool mentions_needle = false; // too_large only: whether the needle occurs in the file
};

// The failure's text as the user sees it after the path, e.g.
// "No such file or directory (os error 2)" or "stream did not contain valid UTF-8".
struct ReadError {
  std::string message;
};

// `needle` is searched for only in files too large to hold; `limit` exists for tests.
std::variant<Source, ReadError> read_source(const std::string &path, std::string_view needle,
                                            uint64_t limit = kMaxParsedSize);

// The system's description of an error number, then " (os error N)".
std::string system_error_text(int error_number);

} // namespace vorn::compiler
