#include "compiler/read_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "support/utf8.h"

namespace vorn::compiler {
namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

// Reads up to `capacity` bytes into `buffer`; a file that shrank since fstat yields what is
// left. Returns the error number, or 0 with `done` set.
int read_fully(int fd, char *buffer, size_t capacity, size_t &done) {
  done = 0;
  while (done < capacity) {
    ssize_t n = ::read(fd, buffer + done, capacity - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (n == 0)
      break;
    done += size_t(n);
  }
  return 0;
}

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
constexpr size_t kStreamChunk = size_t(1) << 20;

// The checks before parsing, one chunk at a time, for a file too large to parse anyway.
std::variant<Source, ReadError> stream_through(int fd, std::string_view needle) {
  Source source;
  source.too_large = true;
  Utf8StreamValidator utf8;
  std::vector<char> chunk(kStreamChunk);
  // The needle may straddle two chunks: keep the bytes that could begin it.
  const size_t keep = needle.empty() ? 0 : needle.size() - 1;
  std::string carried;
  while (true) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return ReadError{system_error_text(errno)};
    if (n == 0)
      break;
    std::string_view piece(chunk.data(), size_t(n));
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

std::string system_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be the buffer.
  const char *text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

std::variant<Source, ReadError> read_source(const std::string &path, std::string_view needle,
                                            uint64_t limit) {
  // The walk saw a regular file, but something else may stand there by now: O_NONBLOCK keeps
  // a FIFO from blocking the open (it then reads as empty); regular files ignore the flag.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0)
    return ReadError{system_error_text(errno)};
  struct stat info;
  if (::fstat(fd.get(), &info) != 0)
    return ReadError{system_error_text(errno)};
  if (uint64_t(info.st_size) >= limit)
    return stream_through(fd.get(), needle);
  Source source;
  source.bytes = ReadBuffer::with_capacity(size_t(info.st_size));
  if (int error = read_fully(fd.get(), source.bytes.data(), size_t(info.st_size), source.size)) {
    return ReadError{system_error_text(error)};
  }
  if (!is_valid_utf8(source.text()))
    return ReadError{std::string(kInvalidUtf8)};
  return source;
}

} // namespace vorn::compiler
