#include "compiler/read_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Reads up to `text.size()` bytes; a file that shrank since fstat yields what is left.
int read_fully(int fd, std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (n == 0)
      break;
    done += size_t(n);
  }
  text.resize(done);
  return 0;
}

} // namespace

std::string system_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be the buffer.
  const char *text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

std::variant<std::string, ReadError> read_source(const std::string &path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0)
    return ReadError{system_error_text(errno)};
  struct stat info;
  if (::fstat(fd.get(), &info) != 0)
    return ReadError{system_error_text(errno)};
  std::string text(size_t(info.st_size), '\0');
  if (int error = read_fully(fd.get(), text); error != 0) {
    return ReadError{system_error_text(error)};
  }
  if (!is_valid_utf8(text))
    return ReadError{"stream did not contain valid UTF-8"};
  return text;
}

} // namespace vorn::compiler
