#include "compiler/read_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "support/system_error_text.h"
#include "support/utf8.h"

namespace vorn::compiler {
namespace {

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
constexpr size_t kStreamChunk = size_t(1) << 20;

// The checks before parsing, one chunk at a time, for a file too large to parse anyway.
std::variant<Source, ReadError> stream_through(platform::File &file, std::string_view needle) {
  Source source;
  source.too_large = true;
  Utf8StreamValidator utf8;
  std::vector<char> chunk(kStreamChunk);
  // The needle may straddle two chunks: keep the bytes that could begin it.
  const size_t keep = needle.empty() ? 0 : needle.size() - 1;
  std::string carried;
  while (true) {
    size_t n = 0;
    if (int error = file.read(chunk.data(), chunk.size(), n))
      return ReadError{system_error_text(error)};
    if (n == 0)
      break;
    std::string_view piece(chunk.data(), n);
    if (!utf8.feed(piece))
      return ReadError{std::string(kInvalidUtf8)};
    if (source.mentions_needle)
      continue;
    std::string boundary = carried;
    boundary.append(piece.substr(0, keep));
    source.mentions_needle =
        boundary.find(needle) != std::string::npos || piece.find(needle) != std::string_view::npos;
    carried.append(piece.substr(piece.size() - std::min(keep, piece.size())));
    carried.erase(0, carried.size() - std::min(keep, carried.size()));
  }
  if (!utf8.finish())
    return ReadError{std::string(kInvalidUtf8)};
  return source;
}

// The block this thread released last, kept for its next file.
struct KeptBlock {
  char *data = nullptr;
  size_t capacity = 0;
  ~KeptBlock() { delete[] data; }
};
thread_local KeptBlock kept_block;

} // namespace

ReadBuffer ReadBuffer::with_capacity(size_t capacity) {
  ReadBuffer buffer;
  if (kept_block.data != nullptr && kept_block.capacity >= capacity) {
    buffer.data_ = std::exchange(kept_block.data, nullptr);
    buffer.capacity_ = std::exchange(kept_block.capacity, 0);
    return buffer;
  }
  buffer.data_ = new char[std::max<size_t>(capacity, 1)];
  buffer.capacity_ = capacity;
  return buffer;
}

ReadBuffer::~ReadBuffer() {
  if (data_ == nullptr)
    return;
  if (capacity_ <= kKeptReadBuffer && capacity_ > kept_block.capacity) {
    std::swap(data_, kept_block.data);
    kept_block.capacity = capacity_;
  }
  delete[] data_;
}

void warm_read_buffer(size_t capacity) {
  capacity = std::min(capacity, ReadBuffer::kKeptReadBuffer);
  if (kept_block.capacity >= capacity)
    return;
  ReadBuffer buffer = ReadBuffer::with_capacity(capacity);
  std::memset(buffer.data(), 0, capacity);
}

std::variant<Source, ReadError> read_source(const std::string &path, std::string_view needle,
                                            uint64_t limit) {
  // The walk saw a regular file, but something else may stand there by now: the open does not
  // block on a FIFO, which then reads as empty.
  platform::File file;
  if (int error = file.open(path))
    return ReadError{system_error_text(error)};
  uint64_t size = 0;
  if (int error = file.size(size))
    return ReadError{system_error_text(error)};
  if (size >= limit)
    return stream_through(file, needle);
  Source source;
  source.bytes = ReadBuffer::with_capacity(size_t(size));
  // A file that shrank since its size was taken yields what is left.
  if (int error = file.read(source.bytes.data(), size_t(size), source.size))
    return ReadError{system_error_text(error)};
  if (!is_valid_utf8(source.text()))
    return ReadError{std::string(kInvalidUtf8)};
  return source;
}

} // namespace vorn::compiler
