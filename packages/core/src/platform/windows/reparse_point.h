// Which entries Windows counts as links: symbolic links and junctions (mount points), both of
// them "name surrogates" among the kinds of reparse point. Other reparse points (cloud files,
// deduplicated files) stand for the entry itself.
#pragma once

#include <windows.h>

#include "platform/file_status.h"

namespace vorn::platform {

// Anything that is neither a directory nor a link counts as a regular file.
inline EntryType entry_type_of(DWORD attributes, DWORD reparse_tag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag))
    return EntryType::Symlink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return EntryType::Directory;
  return EntryType::File;
}

} // namespace vorn::platform
