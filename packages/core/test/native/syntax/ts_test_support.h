// Helpers of the TypeScript and JSX parser suites: parse a snippet as a given kind of file, and
// print a tree compactly so that expected shapes read as one line of text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/parser.h"
#include "syntax/source_kind.h"

namespace vorn::syntax::ts_testing {

// The source kind of a file name's extension: "ts", "tsx", "mts", "cts", "js", "jsx", or a
// declaration file's "d.ts", "d.mts", "d.cts".
inline SourceKind kind_of(std::string_view extension) {
  // Fields not assigned below keep SourceKind's defaults: the language for js and jsx, and the
  // module kind for everything but mts and cts.
  SourceKind kind;
  // substr shortens the count for short input, so an extension of one character or none is fine.
  // Once the prefix is removed, "d.mts" goes through the rest of the function as "mts".
  bool declaration = extension.substr(0, 2) == "d.";
  if (declaration) extension.remove_prefix(2);
  if (extension == "ts" || extension == "tsx" || extension == "mts" || extension == "cts") {
    kind.language = declaration ? Language::TypeScriptDeclaration : Language::TypeScript;
    // A declaration file gets the same Extension as its plain counterpart; "d.ts" gives Ts, and
    // only the language tells the two apart.
    kind.extension = extension == "ts"    ? Extension::Ts
                     : extension == "tsx" ? Extension::Tsx
                     : extension == "mts" ? Extension::Mts
                                          : Extension::Cts;
  } else {
    // Also the fallback: an unrecognised extension is parsed as Js without complaint.
    kind.extension = extension == "jsx" ? Extension::Jsx : Extension::Js;
  }
  kind.jsx = extension == "tsx" || extension == "jsx";
  if (extension == "mts") kind.module_kind = ModuleKind::Module;
  if (extension == "cts") kind.module_kind = ModuleKind::CommonJS;
  return kind;
}

// The arena is held by pointer, so its address stays the same when a Parsed is moved. Keep the
// Parsed alive while using nodes taken from it.
struct Parsed {
  std::unique_ptr<Arena> arena = std::make_unique<Arena>();
  std::string source;
  ParseResult result;

  // Both conditions count: a parse that panicked without recording an error is still a failure,
  // though first_error() is then empty.
  bool ok() const { return result.errors.empty() && !result.panicked; }
  std::string first_error() const { return result.errors.empty() ? "" : result.errors[0]; }
  // An index past the last statement gives nullptr, which dump() prints as "null", so a missing
  // statement shows up as a text mismatch.
  Node *statement(uint32_t i = 0) const {
    return i < result.program->body.size ? result.program->body[i] : nullptr;
  }
};

// The text is copied into the result before parsing, and the parser is given that copy, not the
// caller's view.
inline Parsed parse_as(std::string_view source, std::string_view extension) {
  Parsed parsed;
  parsed.source = std::string(source);
  parsed.result = parse(*parsed.arena, parsed.source, kind_of(extension));
  return parsed;
}

// The table is indexed by the enumerator's value, so its order must follow TSKeyword exactly. A
// new keyword needs its name at the matching position.
inline std::string_view keyword_name(TSKeyword keyword) {
  static constexpr std::string_view kNames[] = {
      "any",  "unknown",   "number", "bigint", "boolean", "string",   "symbol",
      "void", "undefined", "null",   "never",  "object",  "intrinsic"};
  return kNames[static_cast<int>(keyword)];
}

// `Kind(child child ...)`, with names, string values and keywords after a colon.
inline void dump_into(std::string &out, Node *node) {
  out += node_kind_name(node->kind);
  auto label = [&](std::string_view text) {
    out += ':';
    out += text;
  };
  // Kinds not listed contribute just their name and children, so differences in flags or operators
  // do not show in the dump.
  switch (node->kind) {
  case NodeKind::IdentifierReference:
    label(node->as<IdentifierReference>()->name);
    break;
  case NodeKind::BindingIdentifier:
    label(node->as<BindingIdentifier>()->name);
    break;
  case NodeKind::IdentifierName:
    label(node->as<IdentifierName>()->name);
    break;
  case NodeKind::JSXIdentifier:
    label(node->as<JSXIdentifier>()->name);
    break;
  case NodeKind::StringLiteral:
    label(node->as<StringLiteral>()->value);
    break;
  case NodeKind::NumericLiteral:
    label(node->as<NumericLiteral>()->raw);
    break;
  case NodeKind::JSXText:
    label(node->as<JSXText>()->value);
    break;
  case NodeKind::TemplateElement:
    label(node->as<TemplateElement>()->raw);
    break;
  case NodeKind::TSKeywordType:
    label(keyword_name(node->as<TSKeywordType>()->keyword));
    break;
  default:
    break;
  }
  // The opening parenthesis is written with the first child, so a leaf has none: a node K with
  // leaves A and B gives `K(A B)`, and A alone gives `A`.
  bool first = true;
  for_each_child(node, [&](Node *child) {
    out += first ? '(' : ' ';
    first = false;
    dump_into(out, child);
  });
  if (!first)
    out += ')';
}

inline std::string dump(Node *node) {
  if (node == nullptr)
    return "null";
  std::string out;
  dump_into(out, node);
  return out;
}

} // namespace vorn::syntax::ts_testing
