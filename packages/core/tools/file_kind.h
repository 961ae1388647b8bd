// The source kind a tool parses a file with, derived from its name the way the compiler does it:
// the eight extensions compared exactly, and declaration files recognised by name. The tools
// keep their own copy so that they measure the parser without depending on the driver.
#pragma once

#include <optional>
#include <string_view>

#include "syntax/source_kind.h"

namespace vorn::tools {

inline std::string_view file_name_of(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// `a.d.ts` and `a.d.css.ts` are declarations; `.d.ts` is not (its ".d." starts the name).
inline bool is_declaration_ts(std::string_view name) {
  size_t at = name.find(".d.", 1);
  return at != std::string_view::npos;
}

// `a.d.mts` / `a.d.cts`: the name less its last four bytes ends with ".d" and is >= 3 bytes.
inline bool is_declaration_mts_cts(std::string_view name) {
  std::string_view stem = name.substr(0, name.size() - 4);
  return stem.size() >= 3 && stem.ends_with(".d");
}

inline std::optional<syntax::SourceKind> source_kind_of(std::string_view path) {
  using syntax::Extension;
  using syntax::Language;
  using syntax::ModuleKind;
  std::string_view name = file_name_of(path);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0)
    return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  struct Row {
    std::string_view ext;
    Extension extension;
    Language language;
    ModuleKind module_kind;
    bool jsx;
  };
  static constexpr Row kRows[] = {
      {"js", Extension::Js, Language::JavaScript, ModuleKind::Unambiguous, false},
      {"mjs", Extension::Mjs, Language::JavaScript, ModuleKind::Module, false},
      {"cjs", Extension::Cjs, Language::JavaScript, ModuleKind::CommonJS, false},
      {"jsx", Extension::Jsx, Language::JavaScript, ModuleKind::Unambiguous, true},
      {"ts", Extension::Ts, Language::TypeScript, ModuleKind::Unambiguous, false},
      {"mts", Extension::Mts, Language::TypeScript, ModuleKind::Module, false},
      {"cts", Extension::Cts, Language::TypeScript, ModuleKind::CommonJS, false},
      {"tsx", Extension::Tsx, Language::TypeScript, ModuleKind::Unambiguous, true},
  };
  for (const Row &row : kRows) {
    if (row.ext != ext)
      continue;
    syntax::SourceKind kind{row.language, row.module_kind, row.jsx, row.extension};
    bool declaration = row.extension == Extension::Ts         ? is_declaration_ts(name)
                       : row.extension == Extension::Tsx      ? false
                       : row.language == Language::TypeScript ? is_declaration_mts_cts(name)
                                                              : false;
    if (declaration)
      kind.language = Language::TypeScriptDeclaration;
    return kind;
  }
  return std::nullopt;
}

} // namespace vorn::tools
