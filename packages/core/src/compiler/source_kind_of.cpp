/*
 * Derives the parser's settings from the text of a path. The path is cut to its last component,
 * the part after that name's last dot is looked up in a constant table, and the rest of the name
 * then decides whether the language becomes a declaration file. A name that fails a step yields an
 * UnknownExtension carrying the message to show.
 */
#include "compiler/source_kind_of.h"

#include <array>

#include "platform/path.h"
#include "support/utf8.h"

namespace vorn::compiler {
namespace {

using syntax::Extension;
using syntax::Language;
using syntax::ModuleKind;
using syntax::SourceKind;

struct ExtensionRow {
  std::string_view text;
  SourceKind kind;
};

constexpr std::array<ExtensionRow, 8> kExtensions{{
    {"js", {Language::JavaScript, ModuleKind::Unambiguous, false, Extension::Js}},
    {"mjs", {Language::JavaScript, ModuleKind::Module, false, Extension::Mjs}},
    {"cjs", {Language::JavaScript, ModuleKind::CommonJS, false, Extension::Cjs}},
    {"jsx", {Language::JavaScript, ModuleKind::Unambiguous, true, Extension::Jsx}},
    {"ts", {Language::TypeScript, ModuleKind::Unambiguous, false, Extension::Ts}},
    {"mts", {Language::TypeScript, ModuleKind::Module, false, Extension::Mts}},
    {"cts", {Language::TypeScript, ModuleKind::CommonJS, false, Extension::Cts}},
    {"tsx", {Language::TypeScript, ModuleKind::Unambiguous, true, Extension::Tsx}},
}};

bool is_declaration_file(std::string_view name, Extension extension) {
  // The search starts at index 1, so "a.d.ts" and "a.d.css.ts" match, while ".d.ts" has nothing
  // before its ".d." and stays ordinary TypeScript.
  if (extension == Extension::Ts)
    return name.find(".d.", 1) != std::string_view::npos;
  if (extension == Extension::Mts || extension == Extension::Cts) {
    // Four bytes are ".mts" or ".cts". "a.d.mts" leaves "a.d" and matches; ".d.mts" leaves ".d",
    // which is too short.
    std::string_view stem = name.substr(0, name.size() - 4);
    return stem.size() >= 3 && stem.ends_with(".d");
  }
  return false;
}

} // namespace

std::string_view file_name_of(std::string_view path) {
  // Trailing separators and "." components do not name anything: "a/b/." ends in "b".
  while (true) {
    while (path.size() > 1 && platform::is_path_separator(path.back()))
      path.remove_suffix(1);
    if (path.size() >= 2 && path.back() == '.' &&
        platform::is_path_separator(path[path.size() - 2])) {
      // Dropping "/." can expose another separator, as in "b//.", so the loop starts over.
      path.remove_suffix(2);
      continue;
    }
    break;
  }
  size_t start = path.size();
  while (start > 0 && !platform::is_path_separator(path[start - 1]))
    --start;
  std::string_view name = path.substr(start);
  // A drive's prefix is no name: "C:" names nothing, "C:a.ts" names "a.ts".
  if (platform::kWindowsPaths && start == 0 && name.size() >= 2 && name[1] == ':')
    name.remove_prefix(2);
  if (name.empty() || name == "." || name == "..")
    return {};
  return name;
}

std::variant<SourceKind, UnknownExtension> source_kind_of(std::string_view path) {
  std::string_view name = file_name_of(path);
  if (name.empty() || !is_valid_utf8(name))
    return UnknownExtension{kInvalidFileName};
  size_t dot = name.rfind('.');
  // A leading dot starts a name, not an extension: ".ts" is refused.
  if (dot == std::string_view::npos || dot == 0)
    return UnknownExtension{kInvalidExtension};
  std::string_view extension = name.substr(dot + 1);
  for (const ExtensionRow &row : kExtensions) {
    // The comparison is exact, so "a.TS" matches no row.
    if (row.text != extension)
      continue;
    // Work on a copy: only the language changes, and "a.d.mts" keeps its Module kind.
    SourceKind kind = row.kind;
    if (is_declaration_file(name, kind.extension))
      kind.language = Language::TypeScriptDeclaration;
    return kind;
  }
  return UnknownExtension{kInvalidExtension};
}

} // namespace vorn::compiler
