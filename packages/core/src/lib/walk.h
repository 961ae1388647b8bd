// A depth-first directory walk that never follows links (except a base directory that is a
// link to a directory) and keeps at most ten directory handles open however deep it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_status.h"

namespace vorn::lib {

using platform::EntryType;

struct WalkError {
  std::optional<std::string> path; // absent when reading an open directory failed
  int error_number = 0;
};

inline constexpr size_t kMaxOpenDirectories = 10;

using WalkVisitor = std::function<void(const std::string &path, EntryType type)>;

// Visits the root first, then every entry below it; a directory's entry comes before its
// contents, siblings in the order the system lists them. Stops at the first error.
std::optional<WalkError> walk(const std::string &root, const WalkVisitor &visit);

// "IO error for operation on <path>: <system text>", or the system text alone.
std::string walk_error_text(const WalkError &error);

} // namespace vorn::lib
