// Scopes, symbols and reference resolution over a parsed program. After `analyze_scopes`,
// every BindingIdentifier carries the symbol it declares and every IdentifierReference the
// symbol it resolves to (kNoSymbol for globals). Symbols are dense numbers from 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/source_kind.h"

namespace vorn::semantic {

struct SemanticModel {
  uint32_t symbol_count = 0;
};

struct SemanticResult {
  SemanticModel model;
  std::vector<std::string> errors;  // only errors that no valid program has
};

SemanticResult analyze_scopes(Arena& arena, syntax::Program& program, std::string_view source,
                              syntax::SourceKind kind);

}  // namespace vorn::semantic
