// Scopes, symbols and reference resolution over a parsed program. After `analyze_scopes`,
// every BindingIdentifier carries the symbol it declares and every IdentifierReference the
// symbol it resolves to (kNoSymbol for globals). Symbols are dense numbers from 0.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/source_kind.h"

namespace vorn::semantic {

inline constexpr uint32_t kNoScope = UINT32_MAX;

// What declared a symbol, and which meanings it has. A symbol merged from several
// declarations (`var a; var a;`, interface + interface, namespace + function) has the bits of
// all of them.
enum SymbolFlag : uint32_t {
  kSymbolVar = 1u << 0,
  kSymbolLet = 1u << 1,
  kSymbolConst = 1u << 2,
  kSymbolUsing = 1u << 3, // `using` and `await using`
  kSymbolFunction = 1u << 4,
  kSymbolClass = 1u << 5,
  kSymbolParameter = 1u << 6,
  kSymbolCatchParameter = 1u << 7,
  kSymbolImport = 1u << 8,
  kSymbolImportEquals = 1u << 9, // `import x = ...`
  kSymbolEnum = 1u << 10,
  kSymbolEnumMember = 1u << 11,
  kSymbolNamespace = 1u << 12, // namespaces and modules with an identifier name
  kSymbolTypeAlias = 1u << 13,
  kSymbolInterface = 1u << 14,
  kSymbolTypeParameter = 1u << 15,  // type parameters, `infer X`, mapped type keys
  kSymbolFunctionName = 1u << 16,   // the own name of a function expression
  kSymbolClassName = 1u << 17,      // the own name of a class expression
  kSymbolTypeOnlyImport = 1u << 18, // `import type`, `import { type x }`
  kSymbolAmbient = 1u << 19,        // a .d.ts file or `declare`: only describes a value
  // A plain function declared in a block of sloppy code, which another such may redeclare.
  kSymbolSloppyBlockFunction = 1u << 20,
  // Meanings: a value reference only resolves to value symbols, a type reference only to
  // type symbols, the left of a dotted type name (`N.T`) only to namespace symbols
  // (namespaces, enums, imports).
  kSymbolValue = 1u << 24,
  kSymbolType = 1u << 25,
  kSymbolNamespaceMeaning = 1u << 26,
};

// Node kinds for the scope walk to collect on its way, so that a later pass over nodes of those
// kinds needs no walk of the whole tree. Collectable: expressions, JSX elements, declarations
// and the statements of statement lists, and variable declarators; never leaves (names,
// literals), nor the parts that the walk takes apart itself (bodies of functions, parameters,
// patterns, switch cases, enum members).
class NodeKindSet {
public:
  constexpr NodeKindSet() = default;
  constexpr NodeKindSet(std::initializer_list<syntax::NodeKind> kinds) {
    for (syntax::NodeKind kind : kinds)
      bits_[index(kind) / 64] |= uint64_t(1) << (index(kind) % 64);
  }
  constexpr bool contains(syntax::NodeKind kind) const {
    return (bits_[index(kind) / 64] >> (index(kind) % 64)) & 1;
  }
  template <class Visit> void for_each(Visit &&visit) const {
    for (unsigned word = 0; word < 4; ++word) {
      for (uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1)
        visit(static_cast<syntax::NodeKind>(word * 64 + std::countr_zero(bits)));
    }
  }
  constexpr bool covers(const NodeKindSet &other) const {
    for (int i = 0; i < 4; ++i) {
      if ((bits_[i] & other.bits_[i]) != other.bits_[i])
        return false;
    }
    return true;
  }

private:
  static constexpr unsigned index(syntax::NodeKind kind) { return static_cast<uint8_t>(kind); }
  uint64_t bits_[4] = {};
};

// Per-symbol and per-scope facts as flat arrays in the file's arena, indexed by number.
// Scope 0 is the program.
struct SemanticModel {
  uint32_t symbol_count = 0;
  uint32_t scope_count = 0;
  std::span<const uint32_t> symbol_flags;  // SymbolFlag bits
  std::span<const uint32_t> symbol_offset; // start of the first declaring name
  std::span<const uint32_t> symbol_scope;  // the scope whose table holds the symbol
  std::span<const uint32_t> scope_parent;  // kNoScope for the program
  // The nodes of the kinds asked for, in source order: a node before the nodes inside it.
  NodeKindSet collected_kinds;
  std::span<syntax::Node *const> collected;

  bool has_flag(uint32_t symbol, uint32_t flag) const {
    return symbol < symbol_count && (symbol_flags[symbol] & flag) != 0;
  }
};

struct SemanticResult {
  SemanticModel model;
  std::vector<std::string> errors; // only errors that no valid program has
};

SemanticResult analyze_scopes(Arena &arena, syntax::Program &program, std::string_view source,
                              syntax::SourceKind kind, const NodeKindSet &collect = {});

} // namespace vorn::semantic
