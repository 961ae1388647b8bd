// What stands at a path: the type of an entry without following links, and whether a link
// leads to a directory.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::platform {

enum class EntryType : uint8_t { File, Directory, Symlink, Other };

// The type of the entry at `path`, a link reported as a link. 0 or the error number.
int entry_type(const std::string &path, EntryType &type);

// Whether `path` is (or leads through links to) a directory; false when it cannot be found.
bool leads_to_directory(const std::string &path);

} // namespace vorn::platform
