// Picks the parser's SourceKind from a file's name: the extension table and the rules that make
// a TypeScript file a declaration file.
#pragma once

#include <string_view>
#include <variant>

#include "syntax/source_kind.h"

namespace vorn::compiler {

// A file whose name cannot be compiled: the message that follows "Unknown file extension: ".
struct UnknownExtension {
  std::string_view message;
};

inline constexpr std::string_view kInvalidFileName = "Please provide a valid file name.";
inline constexpr std::string_view kInvalidExtension =
    "Please provide a valid file extension: .js, .mjs, .jsx or .cjs for JavaScript, or .ts, "
    ".d.ts, .mts, .cts or .tsx for TypeScript";

// The name alone decides; the file is not touched.
std::variant<syntax::SourceKind, UnknownExtension> source_kind_of(std::string_view path);

// The last component of a path, or nothing when the path ends in "..", a root or ".".
std::string_view file_name_of(std::string_view path);

} // namespace vorn::compiler
