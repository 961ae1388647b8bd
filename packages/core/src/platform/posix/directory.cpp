// Directory listing with the portable calls: fdopendir and readdir, with the entry's type from
// d_type where the system fills it in.
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dirent_entry.h"

namespace vorn::platform {

struct DirectoryListing {
  DIR *stream;
};

void DirectoryListingCloser::operator()(DirectoryListing *listing) const {
  ::closedir(listing->stream);
  delete listing;
}

Directory open_directory(const std::string &path, int &error) {
  // O_NONBLOCK: something swapped in for the directory since it was seen must not block.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  DIR *stream = ::fdopendir(fd);
  if (stream == nullptr) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return Directory(new DirectoryListing{stream});
}

bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error) {
  while (true) {
    errno = 0;
    const dirent *next = ::readdir(listing.stream);
    if (next == nullptr) {
      error = errno;
      return false;
    }
    if (is_dot_or_dot_dot(next->d_name))
      continue;
    entry.name = next->d_name;
    entry.type = type_of_dirent(*next);
    error = 0;
    return true;
  }
}

} // namespace vorn::platform
