// Helpers shared by the fuzz targets: choosing a source kind from the input and checking the
// invariants that every syntax tree must keep, whatever text it came from. A broken invariant
// aborts, so libFuzzer records the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "syntax/ast.h"
#include "support/arena.h"
#include "syntax/parser.h"
#include "syntax/source_kind.h"

namespace vorn::fuzz {

[[noreturn]] inline void fail(const char* what, const syntax::Node* node = nullptr) {
  if (node != nullptr) {
    std::fprintf(stderr, "invariant broken: %s (%.*s %u..%u)\n", what,
                 int(syntax::node_kind_name(node->kind).size()),
                 syntax::node_kind_name(node->kind).data(), node->start, node->end);
  } else {
    std::fprintf(stderr, "invariant broken: %s\n", what);
  }
  std::abort();
}

// The first input byte picks one of the eight extensions (low three bits) and, for the
// TypeScript ones that have declaration files, whether the file is one (bit 3).
inline syntax::SourceKind kind_from_byte(uint8_t byte) {
  using syntax::Extension;
  using syntax::Language;
  using syntax::ModuleKind;
  syntax::SourceKind kind;
  kind.extension = Extension(byte & 7);
  switch (kind.extension) {
    case Extension::Js: break;
    case Extension::Mjs: kind.module_kind = ModuleKind::Module; break;
    case Extension::Cjs: kind.module_kind = ModuleKind::CommonJS; break;
    case Extension::Jsx: kind.jsx = true; break;
    case Extension::Ts: kind.language = Language::TypeScript; break;
    case Extension::Mts:
      kind.language = Language::TypeScript;
      kind.module_kind = ModuleKind::Module;
      break;
    case Extension::Cts:
      kind.language = Language::TypeScript;
      kind.module_kind = ModuleKind::CommonJS;
      break;
    case Extension::Tsx:
      kind.language = Language::TypeScript;
      kind.jsx = true;
      break;
  }
  bool can_declare = kind.language == Language::TypeScript && !kind.jsx;
  if (can_declare && (byte & 8) != 0) kind.language = Language::TypeScriptDeclaration;
  return kind;
}

inline const char* extension_name(syntax::Extension extension) {
  static const char* const names[] = {"js", "mjs", "cjs", "jsx", "ts", "mts", "cts", "tsx"};
  return names[uint8_t(extension)];
}

// A node's span is well formed: inside the text and not reversed. Trees of files with errors
// are never used, so only their bounds are held to it.
inline void check_span(const syntax::Node* node, uint32_t text_size, bool clean) {
  if (node->start > text_size || node->end > text_size) fail("span outside the text", node);
  if (clean && node->start > node->end) fail("reversed span", node);
}

// Calls `visit` on every node of the tree, parents before children, without recursion (the
// tree may be as deep as the parser's nesting limit). Checks on the way every span and, for a
// clean parse, that each node's children come in source order.
template <class Visit>
void walk_checked(syntax::Node* root, uint32_t text_size, bool clean, Visit&& visit) {
  std::vector<syntax::Node*> pending{root};
  std::vector<syntax::Node*> children;
  while (!pending.empty()) {
    syntax::Node* node = pending.back();
    pending.pop_back();
    check_span(node, text_size, clean);
    visit(node);
    children.clear();
    syntax::for_each_child(node, [&](syntax::Node* child) {
      // Trees of files with errors may lack parts; nothing walks them.
      if (child == nullptr && clean) fail("null child", node);
      if (child != nullptr) children.push_back(child);
    });
    for (size_t i = 1; clean && i < children.size(); ++i) {
      if (children[i]->start < children[i - 1]->start) fail("children out of order", node);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

inline void check_comments(const syntax::ParseResult& parsed, uint32_t text_size) {
  uint32_t previous_end = 0;
  for (const syntax::Comment& comment : parsed.comments) {
    if (comment.start < previous_end) fail("comments overlap or are out of order");
    if (comment.end > text_size || comment.end < comment.start + 2) fail("bad comment span");
    previous_end = comment.end;
  }
}

inline bool parsed_cleanly(const syntax::ParseResult& parsed) {
  return !parsed.panicked && parsed.errors.empty();
}

}  // namespace vorn::fuzz
