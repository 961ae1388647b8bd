// Helpers for scope tests: sources carry a marker "§" before the reference under test and
// "¤" before the name that should declare it (none: the reference is a global).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/semantic.h"
#include "syntax/parser.h"

namespace vorn::semantic::testing {

enum class Lang { Script, Module, Jsx, Ts, Tsx, Dts };

inline syntax::SourceKind source_kind(Lang lang) {
  using namespace syntax;
  switch (lang) {
  case Lang::Script:
    return {Language::JavaScript, ModuleKind::CommonJS, false, Extension::Cjs};
  case Lang::Module:
    return {Language::JavaScript, ModuleKind::Module, false, Extension::Mjs};
  case Lang::Jsx:
    return {Language::JavaScript, ModuleKind::Unambiguous, true, Extension::Jsx};
  case Lang::Ts:
    return {Language::TypeScript, ModuleKind::Unambiguous, false, Extension::Ts};
  case Lang::Tsx:
    return {Language::TypeScript, ModuleKind::Unambiguous, true, Extension::Tsx};
  case Lang::Dts:
    return {Language::TypeScriptDeclaration, ModuleKind::Unambiguous, false, Extension::Ts};
  }
  return {};
}

struct Marked {
  std::string text;
  uint32_t reference = UINT32_MAX;
  std::optional<uint32_t> declaration;
};

inline Marked strip_markers(std::string_view source) {
  constexpr std::string_view kRef = "§", kDecl = "¤";
  Marked out;
  for (size_t i = 0; i < source.size();) {
    if (source.substr(i, kRef.size()) == kRef) {
      out.reference = static_cast<uint32_t>(out.text.size());
      i += kRef.size();
    } else if (source.substr(i, kDecl.size()) == kDecl) {
      out.declaration = static_cast<uint32_t>(out.text.size());
      i += kDecl.size();
    } else {
      out.text += source[i++];
    }
  }
  return out;
}

// Iterative: the trees of long chains are far deeper than a test thread's stack.
template <class T> T *find_node_at(syntax::Node *root, uint32_t start) {
  std::vector<syntax::Node *> stack{root};
  while (!stack.empty()) {
    syntax::Node *node = stack.back();
    stack.pop_back();
    if (node->is<T>() && node->start == start)
      return static_cast<T *>(node);
    syntax::for_each_child(node, [&](syntax::Node *child) {
      if (child->start <= start && start <= child->end)
        stack.push_back(child);
    });
  }
  return nullptr;
}

// A parsed and analysed snippet; the text must outlive the tree, which views it.
struct Analyzed {
  explicit Analyzed(std::string source_text, Lang lang) : text(std::move(source_text)) {
    auto parsed = syntax::parse(arena, text, source_kind(lang));
    program = parsed.program;
    parse_errors = parsed.errors;
    result = analyze_scopes(arena, *program, text, source_kind(lang));
  }
  Arena arena;
  std::string text;
  syntax::Program *program = nullptr;
  std::vector<std::string> parse_errors;
  SemanticResult result;
};

} // namespace vorn::semantic::testing
