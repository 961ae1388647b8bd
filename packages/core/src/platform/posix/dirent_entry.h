// What a directory entry of the POSIX listings says: its type from d_type, where the system
// has one, and the names "." and ".." that every listing holds.
#pragma once

#include <dirent.h>

#include <optional>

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

inline bool is_dot_or_dot_dot(const char *name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace vorn::platform
