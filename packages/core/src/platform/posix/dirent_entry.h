// Shared by the POSIX listings: opening a directory for them, what an entry says of its type
// (d_type, where the system has one), and the names "." and ".." that every listing holds.
#pragma once

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/directory.h"
#include "platform/file_status.h"

namespace vorn::platform {

// The type that d_type tells, or nullopt when only a look at the entry can tell it.
template <class Dirent>
std::optional<EntryType> type_of_dirent([[maybe_unused]] const Dirent &entry) {
#if defined(DT_UNKNOWN)
  switch (entry.d_type) {
  case DT_REG:
    return EntryType::File;
  case DT_DIR:
    return EntryType::Directory;
  case DT_LNK:
    return EntryType::Symlink;
  case DT_UNKNOWN:
    return std::nullopt;
  default:
    return EntryType::Other;
  }
#else
  return std::nullopt;
#endif
}

// A descriptor of the directory `name`, relative to the directory open as `directory` (AT_FDCWD:
// the working directory), or -1 with `error` set. O_NONBLOCK: something swapped in for the
// directory since it was seen must not block the open.
inline int open_directory_descriptor(int directory, const char *name, int &error) {
  int fd = ::openat(directory, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  error = fd < 0 ? errno : 0;
  return fd;
}

inline int open_directory_descriptor(const std::string &path, int &error) {
  return open_directory_descriptor(AT_FDCWD, path.c_str(), error);
}

inline bool is_dot_or_dot_dot(const char *name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Hands out a listed entry, unless it is "." or "..".
template <class Dirent> bool take_entry(const Dirent &listed, DirectoryEntry &entry) {
  if (is_dot_or_dot_dot(listed.d_name))
    return false;
  entry.name = listed.d_name;
  entry.type = type_of_dirent(listed);
  return true;
}

} // namespace vorn::platform
