// Directory listing with the portable calls: fdopendir and readdir, with the entry's type from
// d_type where the system fills it in.
#include "platform/directory.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dirent_entry.h"

namespace vorn::platform {

struct DirectoryListing {
  DIR *stream;
};

// closedir also closes the descriptor that fdopendir took over, so it needs no close of its own.
void DirectoryListingCloser::operator()(DirectoryListing *listing) const {
  ::closedir(listing->stream);
  delete listing;
}

Directory open_directory(const std::string &path, int &error, DirectoryListing *parent,
                         size_t name_at) {
  // With `path` "src/lib" and `name_at` 4, only "lib" is looked up, relative to the parent's
  // descriptor.
  int fd = parent != nullptr
               ? open_directory_descriptor(::dirfd(parent->stream), path.c_str() + name_at, error)
               : open_directory_descriptor(path, error);
  if (fd < 0)
    return nullptr;
  DIR *stream = ::fdopendir(fd);
  if (stream == nullptr) {
    // Saved before close, which may overwrite errno; the descriptor is still ours, since fdopendir
    // failed.
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return Directory(new DirectoryListing{stream});
}

bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error) {
  while (true) {
    // readdir returns null both at the end and on failure, and leaves errno alone at the end: only
    // a zero set before each call tells them apart.
    errno = 0;
    const dirent *next = ::readdir(listing.stream);
    if (next == nullptr) {
      error = errno;
      return false;
    }
    if (take_entry(*next, entry)) {
      error = 0;
      return true;
    }
  }
}

} // namespace vorn::platform
