// Declaring names: which symbol a declaration gets, how declarations of one name merge, the
// redeclarations no valid program has, and the var-scoped copy of sloppy block functions.
#include "semantic/scope_builder.h"

namespace vorn::semantic {

namespace {

constexpr uint32_t kVarLike =
    kSymbolVar | kSymbolFunction | kSymbolParameter | kSymbolCatchParameter;
constexpr uint32_t kLexical = kSymbolLet | kSymbolConst | kSymbolUsing | kSymbolClass;

// Whether a new declaration joins the symbol already bound to its name in the same scope:
// the language's own merging (`var a; var a;`, a parameter redeclared by `var`) and
// TypeScript's declaration merging (overloads, interfaces, namespaces with functions,
// classes and enums).
bool merges(uint32_t existing, uint32_t added) {
  if (added & (kSymbolVar | kSymbolParameter | kSymbolCatchParameter))
    return existing & kVarLike;
  if (added & kSymbolFunction)
    return existing & (kVarLike | kSymbolNamespace);
  if (added & kSymbolClass)
    return existing & (kSymbolNamespace | kSymbolInterface);
  if (added & kSymbolEnum)
    return existing & (kSymbolEnum | kSymbolNamespace);
  if (added & kSymbolNamespace) {
    return existing &
           (kSymbolNamespace | kSymbolFunction | kSymbolClass | kSymbolEnum | kSymbolInterface);
  }
  if (added & kSymbolInterface) {
    return existing & (kSymbolInterface | kSymbolClass | kSymbolNamespace);
  }
  return false;
}

constexpr uint32_t kMeaningMask = kSymbolValue | kSymbolType | kSymbolNamespaceMeaning;
constexpr Meaning kMeanings[] = {Meaning::Value, Meaning::Type, Meaning::Namespace};

uint32_t meaning_flag(Meaning meaning) {
  switch (meaning) {
  case Meaning::Value:
    return kSymbolValue;
  case Meaning::Type:
    return kSymbolType;
  case Meaning::Namespace:
    return kSymbolNamespaceMeaning;
  case Meaning::VarDeclared:
    break;
  }
  return 0;
}

} // namespace

uint32_t ScopeBuilder::new_symbol(uint32_t scope, uint32_t offset, uint32_t flags) {
  uint32_t symbol = static_cast<uint32_t>(symbol_flags_.size());
  symbol_flags_.push_back(flags);
  symbol_offset_.push_back(offset);
  symbol_scope_.push_back(scope);
  return symbol;
}

ScopeBuilder::ScopeBinding *ScopeBuilder::find_binding(uint32_t scope, uint32_t name,
                                                       Meaning meaning) {
  uint32_t index = bindings_.find(BindingTable::key(scope, name, meaning));
  return index == BindingTable::kAbsent ? nullptr : &scope_bindings_[index];
}

ScopeBuilder::ScopeBinding &ScopeBuilder::bind(uint32_t scope, uint32_t name, Meaning meaning,
                                               uint32_t symbol, bool &created) {
  uint32_t fresh = static_cast<uint32_t>(scope_bindings_.size());
  uint32_t index = bindings_.insert(BindingTable::key(scope, name, meaning), fresh);
  created = index == fresh;
  if (created) {
    scope_bindings_.push_back(
        ScopeBinding{name, symbol, scopes_[scope].last_binding, meaning, false});
    scopes_[scope].last_binding = fresh;
  }
  return scope_bindings_[index];
}

uint32_t ScopeBuilder::declare(uint32_t scope, syntax::BindingIdentifier *id, uint32_t flags) {
  if (id->ambient)
    flags |= kSymbolAmbient;
  id->symbol = declare(scope, id, id->name, flags);
  return id->symbol;
}

bool ScopeBuilder::var_declared_in(uint32_t scope, uint32_t name) const {
  return bindings_.find(BindingTable::key(scope, name, Meaning::VarDeclared)) !=
         BindingTable::kAbsent;
}

uint32_t ScopeBuilder::declare(uint32_t scope, syntax::Node *name_node, std::string_view text,
                               uint32_t flags) {
  uint32_t name = names_.intern(text);
  // A block that a `var` of the name is declared in may not declare the name lexically too
  // (`{ var a; let a; }`); block functions are lexical there (in JavaScript: TypeScript's
  // overload signatures repeat a name).
  if ((flags & block_lexical_) && !(flags & kSymbolAmbient) &&
      (scopes_[scope].flags & (kScopeVarBoundary | kScopeVarMarks)) == kScopeVarMarks &&
      var_declared_in(scope, name)) {
    redeclared(name_node, text);
  }
  // Most declarations bind a name in one meaning that is new in its scope: one probe settles
  // them.
  uint32_t meanings = flags & kMeaningMask;
  if (meanings == kSymbolValue || meanings == kSymbolType) {
    Meaning meaning = meanings == kSymbolValue ? Meaning::Value : Meaning::Type;
    uint32_t fresh = static_cast<uint32_t>(scope_bindings_.size());
    if (bindings_.insert(BindingTable::key(scope, name, meaning), fresh) == fresh) {
      uint32_t symbol = new_symbol(scope, name_node->start, flags);
      scope_bindings_.push_back(
          ScopeBinding{name, symbol, scopes_[scope].last_binding, meaning, false});
      scopes_[scope].last_binding = fresh;
      return symbol;
    }
  }
  uint32_t symbol = syntax::kNoSymbol;
  for (Meaning meaning : kMeanings) {
    if (!(flags & meaning_flag(meaning)))
      continue;
    ScopeBinding *binding = find_binding(scope, name, meaning);
    if (binding == nullptr || binding->web_compat)
      continue;
    uint32_t existing = symbol_flags_[binding->symbol];
    // The value meaning comes first: its clash is reported before a merge ends the search.
    if (meaning == Meaning::Value && lexical_clash(scope, existing, flags))
      redeclared(name_node, text);
    if (merges(existing, flags)) {
      symbol = binding->symbol;
      break;
    }
  }
  if (symbol == syntax::kNoSymbol)
    symbol = new_symbol(scope, name_node->start, 0);
  for (Meaning meaning : kMeanings) {
    if (flags & meaning_flag(meaning)) {
      claim_slot(scope, name, meaning, flags, symbol, name_node->start, text);
    }
  }
  symbol_flags_[symbol] |= flags;
  return symbol;
}

// Binds `symbol` to the name in one meaning unless a declaration that must stay holds it.
// Returns whether the slot now holds `symbol`.
bool ScopeBuilder::claim_slot(uint32_t scope, uint32_t name, Meaning meaning, uint32_t flags,
                              uint32_t symbol, uint32_t offset, std::string_view text) {
  bool created = false;
  ScopeBinding &binding = bind(scope, name, meaning, symbol, created);
  if (created || binding.symbol == symbol)
    return true;
  if (binding.web_compat) {
    binding.symbol = symbol;
    binding.web_compat = false;
    return true;
  }
  uint32_t existing = symbol_flags_[binding.symbol];
  if (meaning == Meaning::Value) {
    // Imports are lexical bindings in JavaScript; TypeScript lets some of them coexist with
    // local declarations, so they never count as a redeclaration there.
    uint32_t lexical = kLexical | (kind_.is_typescript() ? 0u : uint32_t(kSymbolImport));
    bool clash = (flags & lexical) ? (existing & (lexical | kVarLike)) != 0
                                   : (flags & kVarLike) && (existing & lexical);
    // Ambient declarations may describe one value as both a class and a function. Any other
    // pair with an ambient side is left to TypeScript's checker, whose rules there (merges,
    // export agreement) are not ours to guess: a wrong error here would break a valid build.
    if (kind_.is_typescript() && ((flags | existing) & kSymbolClass) &&
        ((flags | existing) & kSymbolFunction)) {
      clash = false;
    }
    if ((flags | existing) & kSymbolAmbient)
      clash = false;
    if (clash) {
      redeclarations_.push_back(Redeclaration{offset, text});
      return false;
    }
  }
  // A namespace yields its value slot to any other holder: a non-instantiated one only has
  // its namespace meaning.
  if (flags & kSymbolNamespace)
    return false;
  binding.symbol = symbol;
  return true;
}

// Redeclarations that declare() merges for the language's var-like kinds but the language
// forbids where they stand: a catch parameter named twice; in JavaScript, a block function
// beside a catch parameter or another function (only two plain functions of sloppy code may
// share a block), and at a module's top level, where functions are lexical, a function beside
// a var or another function. TypeScript's overloads and ambient declarations repeat names.
bool ScopeBuilder::lexical_clash(uint32_t scope, uint32_t existing, uint32_t added) const {
  if (added & existing & kSymbolCatchParameter)
    return true;
  if (kind_.is_typescript() || ((existing | added) & kSymbolAmbient))
    return false;
  bool block = !(scopes_[scope].flags & kScopeVarBoundary);
  if (block && (added & kSymbolFunction)) {
    bool shared = added & existing & kSymbolSloppyBlockFunction;
    return !shared && (existing & (kSymbolFunction | kSymbolCatchParameter));
  }
  if (scope == module_scope_) {
    return ((added & kSymbolFunction) && (existing & kVarLike)) ||
           ((added & kVarLike) && (existing & kSymbolFunction));
  }
  return false;
}

// A `var` inside blocks is bound in the function, but each block it is declared in keeps a
// mark of the name, which no lexical declaration of that block may share.
void ScopeBuilder::pass_var_through_blocks(syntax::BindingIdentifier *id, uint32_t var_scope) {
  uint32_t name = names_.intern(id->name);
  for (uint32_t s = current_; s != var_scope && s != kNoScope; s = scopes_[s].parent) {
    ScopeBinding *binding = find_binding(s, name, Meaning::Value);
    if (binding != nullptr && !id->ambient) {
      uint32_t existing = symbol_flags_[binding->symbol];
      if ((existing & block_lexical_) && !(existing & kSymbolAmbient)) {
        redeclared(id, id->name);
        return;
      }
    }
    bindings_.insert(BindingTable::key(s, name, Meaning::VarDeclared), 0);
    scopes_[s].flags |= kScopeVarMarks;
  }
}

// A function declared in a block of sloppy code is also var-bound in the enclosing function
// when that cannot clash with a lexical declaration, so calls after the block reach it.
void ScopeBuilder::declare_block_function(syntax::BindingIdentifier *id, bool plain) {
  uint32_t sloppy_plain = plain && !strict() ? kSymbolSloppyBlockFunction : 0u;
  uint32_t symbol = declare(current_, id, kSymbolFunction | kSymbolValue | sloppy_plain);
  if (strict())
    return;
  uint32_t name = names_.intern(id->name);
  uint32_t var_scope = scopes_[current_].var_scope;
  for (uint32_t s = scopes_[current_].parent; s != var_scope; s = scopes_[s].parent) {
    if (find_binding(s, name, Meaning::Value) != nullptr)
      return;
  }
  if (scopes_[var_scope].flags & kScopeFunctionBody) {
    uint32_t params = scopes_[var_scope].parent;
    if (find_binding(params, name, Meaning::Value) != nullptr)
      return;
  }
  bool created = false;
  ScopeBinding &binding = bind(var_scope, name, Meaning::Value, symbol, created);
  if (created)
    binding.web_compat = true;
}

void ScopeBuilder::declare_pattern(syntax::Node *pattern, uint32_t scope, uint32_t flags) {
  using namespace syntax;
  switch (pattern->kind) {
  case NodeKind::BindingIdentifier:
    if ((flags & kSymbolVar) && scope != current_)
      pass_var_through_blocks(static_cast<BindingIdentifier *>(pattern), scope);
    declare(scope, static_cast<BindingIdentifier *>(pattern), flags);
    break;
  case NodeKind::ObjectPattern:
    for (Node *property : static_cast<ObjectPattern *>(pattern)->properties) {
      if (auto *p = property->as<BindingProperty>()) {
        if (p->computed)
          visit(p->key);
        declare_pattern(p->value, scope, flags);
      } else {
        declare_pattern(property, scope, flags);
      }
    }
    break;
  case NodeKind::ArrayPattern:
    for (Node *element : static_cast<ArrayPattern *>(pattern)->elements) {
      if (!element->is<Elision>())
        declare_pattern(element, scope, flags);
    }
    break;
  case NodeKind::AssignmentPattern: {
    auto *p = static_cast<AssignmentPattern *>(pattern);
    declare_pattern(p->left, scope, flags);
    visit(p->right);
    break;
  }
  case NodeKind::RestElement:
    declare_pattern(static_cast<RestElement *>(pattern)->argument, scope, flags);
    break;
  default:
    visit(pattern); // an assignment target where a binding was expected
    break;
  }
}

void ScopeBuilder::declare_parameters(const syntax::List<syntax::FormalParameter> &params) {
  for (syntax::FormalParameter *param : params) {
    for (syntax::Decorator *decorator : param->decorators)
      visit(decorator);
    declare_pattern(param->pattern, current_, kSymbolParameter | kSymbolValue);
    visit_opt(param->type_annotation);
    visit_opt(param->initializer);
  }
}

} // namespace vorn::semantic
