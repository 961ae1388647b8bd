// What the parser is told about a file, derived from its name alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::syntax {

enum class Language : uint8_t { JavaScript, TypeScript, TypeScriptDeclaration };
// Unambiguous: the parser decides between module and script from import/export syntax.
enum class ModuleKind : uint8_t { Module, CommonJS, Unambiguous };
enum class Extension : uint8_t { Js, Mjs, Cjs, Jsx, Ts, Mts, Cts, Tsx };

struct SourceKind {
  Language language = Language::JavaScript;
  ModuleKind module_kind = ModuleKind::Unambiguous;
  bool jsx = false;
  Extension extension = Extension::Js;

  bool is_typescript() const { return language != Language::JavaScript; }
  bool is_declaration() const { return language == Language::TypeScriptDeclaration; }
};

}  // namespace vorn::syntax
