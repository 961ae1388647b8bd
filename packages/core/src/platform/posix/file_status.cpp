#include "platform/file_status.h"

#include <sys/stat.h>

#include <cerrno>

namespace vorn::platform {
namespace {

EntryType type_of_mode(mode_t mode) {
  if (S_ISREG(mode))
    return EntryType::File;
  if (S_ISDIR(mode))
    return EntryType::Directory;
  if (S_ISLNK(mode))
    return EntryType::Symlink;
  return EntryType::Other;
}

} // namespace

int entry_type(const std::string &path, EntryType &type) {
  // The empty path names nothing; wasi-libc would take it for the working directory.
  if (path.empty())
    return ENOENT;
  struct stat info;
  // lstat leaves a final link unresolved; with stat, type_of_mode could not return Symlink.
  if (::lstat(path.c_str(), &info) != 0)
    return errno;
  type = type_of_mode(info.st_mode);
  return 0;
}

bool leads_to_directory(const std::string &path) {
  struct stat info;
  // A dangling link makes stat fail, so it yields false.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace vorn::platform
