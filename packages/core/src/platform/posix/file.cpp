#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorn::platform {

File::~File() {
  if (handle_ >= 0)
    ::close(int(handle_));
}

int File::open(const std::string &path) {
  // O_NONBLOCK keeps a FIFO from blocking the open (it then reads as empty); regular files
  // ignore the flag.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return errno;
  handle_ = fd;
  return 0;
}

int File::size(uint64_t &bytes) const {
  struct stat info;
  if (::fstat(int(handle_), &info) != 0)
    return errno;
  bytes = uint64_t(info.st_size);
  return 0;
}

int File::read(char *buffer, size_t capacity, size_t &done) {
  done = 0;
  while (done < capacity) {
    ssize_t n = ::read(int(handle_), buffer + done, capacity - done);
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

} // namespace vorn::platform
