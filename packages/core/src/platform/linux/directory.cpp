// Directory listing on Linux with getdents64 into a buffer of the listing's own. opendir would
// add an fstat of every directory, a system call that costs as much as listing a small one.
#include "platform/directory.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dirent_entry.h"

namespace vorn::platform {

struct DirectoryListing {
  static constexpr size_t kBufferBytes = 32 * 1024;
  explicit DirectoryListing(int descriptor) : fd(descriptor) {}
  int fd;
  size_t position = 0;
  size_t end = 0;
  alignas(dirent64) char buffer[kBufferBytes];
};

namespace {

// Listings closed on this thread, kept for its next opens: a walk opens and closes one per
// directory, and its 32 KiB buffer is the costliest allocation of the walk. At most as many
// as a walk holds open at once.
struct SpareListings {
  static constexpr size_t kMax = 10;
  DirectoryListing *listings[kMax];
  size_t count = 0;
  ~SpareListings() {
    while (count > 0)
      delete listings[--count];
  }
};
thread_local SpareListings spare_listings;

} // namespace

void DirectoryListingCloser::operator()(DirectoryListing *listing) const {
  ::close(listing->fd);
  if (spare_listings.count < SpareListings::kMax)
    spare_listings.listings[spare_listings.count++] = listing;
  else
    delete listing;
}

Directory open_directory(const std::string &path, int &error, DirectoryListing *parent,
                         size_t name_at) {
  int fd = parent != nullptr ? open_directory_descriptor(parent->fd, path.c_str() + name_at, error)
                             : open_directory_descriptor(path, error);
  if (fd < 0)
    return nullptr;
  // The buffer is left uninitialised: every byte read is written by getdents64 first.
  if (spare_listings.count == 0)
    return Directory(new DirectoryListing(fd));
  DirectoryListing *listing = spare_listings.listings[--spare_listings.count];
  listing->fd = fd;
  listing->position = listing->end = 0;
  return Directory(listing);
}

bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error) {
  while (true) {
    if (listing.position == listing.end) {
      ssize_t read = ::getdents64(listing.fd, listing.buffer, DirectoryListing::kBufferBytes);
      if (read <= 0) {
        error = read < 0 ? errno : 0;
        return false;
      }
      listing.position = 0;
      listing.end = size_t(read);
    }
    const auto *next = reinterpret_cast<const dirent64 *>(listing.buffer + listing.position);
    listing.position += next->d_reclen;
    if (take_entry(*next, entry)) {
      error = 0;
      return true;
    }
  }
}

} // namespace vorn::platform
