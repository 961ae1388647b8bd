// Reads a whole source file and checks that it is UTF-8 text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vorn::compiler {

// Spans are 32-bit byte offsets, so a text this long can never be parsed. Such a file is
// streamed through the checks that precede parsing instead of being held in memory.
inline constexpr uint64_t kMaxParsedSize = uint64_t(1) << 32;

// Memory a file is read into. Not a std::string, which would clear every byte before the read
// overwrites it. A thread keeps the block of the last file it released (up to kKeptReadBuffer
// bytes) and reads its next file into it: its pages are already mapped, where a fresh block
// would fault in every page during the read and, above the allocator's mmap threshold, cost an
// munmap that stops every thread of the process.
class ReadBuffer {
public:
  static constexpr size_t kKeptReadBuffer = size_t(1) << 20;
  ReadBuffer() = default;
  static ReadBuffer with_capacity(size_t capacity);
  ReadBuffer(ReadBuffer &&other) noexcept { swap(other); }
  ReadBuffer &operator=(ReadBuffer &&other) noexcept {
    swap(other);
    return *this;
  }
  ~ReadBuffer();
  char *data() const { return data_; }

private:
  void swap(ReadBuffer &other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
  }
  char *data_ = nullptr;
  size_t capacity_ = 0;
};

// Gives this thread a kept block of `capacity` bytes (at most kKeptReadBuffer) with its pages
// touched, unless it keeps one as large already.
void warm_read_buffer(size_t capacity);

struct Source {
  // The whole file, exactly as read; empty when `too_large`.
  ReadBuffer bytes;
  size_t size = 0;
  std::string_view text() const { return {bytes.data(), size}; }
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

} // namespace vorn::compiler
