// The one walk that builds scopes and symbols and resolves references. Declarations enter
// their scope's table as the walk meets them (hoisted ones go straight to the var scope);
// references wait, unresolved, until their scope closes, by which time every declaration of
// that scope is known, whatever its position in the source. Closing a scope visits only its
// own bindings and the waiting references of the same names (chained per name), so the cost
// stays linear however deep the nesting and however many references wait.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "semantic/arena_vector.h"
#include "semantic/binding_table.h"
#include "semantic/name_table.h"
#include "semantic/semantic.h"

namespace vorn::semantic {

enum ScopeFlag : uint8_t {
  kScopeStrict = 1,
  kScopeVarBoundary = 2,  // function, program, namespace, module block, static block
  kScopeFunctionBody = 4, // a body's own var scope, beside a parameter scope with defaults
  kScopeVarMarks = 8,     // a block that a `var` is declared in (see pass_var_through_blocks)
};

// How a reference looks its name up: values, types, namespaces (the left of `A.B` in a type,
// which only namespaces, enums and imports can be), or any of them, value first (export lists,
// `export default A`, `export = A`, `import x = A`, where the name may stand for any).
enum class RefMeaning : uint8_t { Value, Type, Namespace, Any };

class ScopeBuilder {
public:
  // What the walk does with a node of each kind: most are walked through their children
  // (collected first if asked for); leaves without names are skipped before any call, which
  // spares the many literals and keywords a call each.
  enum class Action : uint8_t { Children, Collect, Skip, Reference, Special };

  // Tables start at the sizes the parser's counts of names suggest (a distinct name per five
  // occurrences, one or two table entries per binding name), so that most files never regrow
  // them; scopes, about one per 300 bytes of typical code, from the source length.
  ScopeBuilder(Arena &arena, const syntax::Program &program, std::string_view source,
               syntax::SourceKind kind, const NodeKindSet &collect);

  void run(syntax::Program &program);
  SemanticModel make_model() const;
  std::vector<std::string> take_errors() const;

private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Scope {
    uint32_t parent;
    uint32_t var_scope;
    uint32_t last_binding; // newest entry of scope_bindings_, kNone when empty
    uint32_t pending_mark; // references made from here on are inside the scope
    uint8_t flags;
  };
  // One name bound in one meaning in one scope; the binding table points here.
  struct ScopeBinding {
    uint32_t name;
    uint32_t symbol;
    uint32_t previous; // the scope's next older binding
    Meaning meaning;
    bool web_compat; // the var-scoped copy of a sloppy block function: any declaration replaces it
  };
  struct PendingRef {
    syntax::IdentifierReference *ref;
    uint32_t previous; // the next older unresolved reference of the same name
    RefMeaning meaning;
  };
  // A name declared twice, or (with `undefined_export`) exported but declared nowhere.
  struct Redeclaration {
    uint32_t offset;
    std::string_view name;
    bool undefined_export = false;
  };

  // scopes and resolution
  uint32_t push_scope(uint8_t flags);
  void pop_scope();
  void resolve_pending(uint32_t scope);
  void resolve_name(uint32_t scope, const ScopeBinding &binding);
  ScopeBinding *find_binding(uint32_t scope, uint32_t name, Meaning meaning);
  // The binding of the name in the scope, created for `symbol` if absent; `created` says which.
  ScopeBinding &bind(uint32_t scope, uint32_t name, Meaning meaning, uint32_t symbol,
                     bool &created);
  void add_reference(syntax::IdentifierReference *ref, RefMeaning meaning);
  void add_plain_reference(syntax::IdentifierReference *ref) {
    add_reference(ref, ref->type_position ? RefMeaning::Type : RefMeaning::Value);
  }
  void add_leftmost_reference(syntax::Node *name, RefMeaning meaning);
  bool strict() const { return (scopes_[current_].flags & kScopeStrict) != 0; }

  // declarations
  uint32_t declare(uint32_t scope, syntax::Node *name_node, std::string_view name, uint32_t flags);
  uint32_t declare(uint32_t scope, syntax::BindingIdentifier *id, uint32_t flags);
  bool claim_slot(uint32_t scope, uint32_t name, Meaning meaning, uint32_t flags, uint32_t symbol,
                  uint32_t offset, std::string_view text);
  uint32_t new_symbol(uint32_t scope, uint32_t offset, uint32_t flags);
  void declare_block_function(syntax::BindingIdentifier *id, bool plain);
  void pass_var_through_blocks(syntax::BindingIdentifier *id, uint32_t var_scope);
  bool lexical_clash(uint32_t scope, uint32_t existing, uint32_t added) const;
  bool var_declared_in(uint32_t scope, uint32_t name) const;
  void redeclared(const syntax::Node *name_node, std::string_view text) {
    redeclarations_.push_back(Redeclaration{name_node->start, text});
  }
  void declare_pattern(syntax::Node *pattern, uint32_t scope, uint32_t flags);
  void declare_parameters(const syntax::List<syntax::FormalParameter> &params);

  // the walk
  void visit(syntax::Node *node);
  void visit_opt(syntax::Node *node) {
    if (node != nullptr)
      visit(node);
  }
  void visit_children(syntax::Node *node);
  void walk_children(syntax::Node *node);
  // Names and literals, about half of all children, are settled here without a call.
  void visit_child(syntax::Node *child) {
    Action action = actions_[static_cast<uint8_t>(child->kind)];
    if (action == Action::Reference) {
      add_plain_reference(static_cast<syntax::IdentifierReference *>(child));
    } else if (action != Action::Skip) {
      visit(child);
    }
  }
  void collect(syntax::Node *node) {
    if (collect_.contains(node->kind))
      collected_.push_back(node);
  }
  void push_children(syntax::Node *node);
  void drain_work(size_t base);
  void visit_statements(const syntax::NodeList &body);
  void visit_special(syntax::Node *node);
  void visit_block(syntax::BlockStatement *block);
  void visit_for_head(syntax::Node *node, syntax::Node *head);
  void visit_if(syntax::IfStatement *node);
  void visit_switch(syntax::SwitchStatement *node);
  void visit_catch(syntax::CatchClause *node);
  void visit_variable_declaration(syntax::VariableDeclaration *node);
  void visit_function(syntax::Function *node);
  void visit_function_scope(syntax::Function *node);
  void visit_arrow(syntax::ArrowFunctionExpression *node);
  void visit_class(syntax::Class *node);
  void visit_static_block(syntax::StaticBlock *node);
  void visit_import(syntax::ImportDeclaration *node);
  void visit_export_named(syntax::ExportNamedDeclaration *node);
  void visit_import_equals(syntax::TSImportEqualsDeclaration *node);
  void visit_qualified_name(syntax::TSQualifiedName *node);

  // TypeScript declarations and type-level scopes
  void visit_type_alias(syntax::TSTypeAliasDeclaration *node);
  void visit_interface(syntax::TSInterfaceDeclaration *node);
  void visit_enum(syntax::TSEnumDeclaration *node);
  void visit_module(syntax::TSModuleDeclaration *node);
  void visit_signature(syntax::Node *type_parameters, syntax::Node *this_type,
                       const syntax::List<syntax::FormalParameter> &params,
                       syntax::Node *return_type);
  void visit_index_signature(syntax::TSIndexSignature *node);
  void visit_conditional_type(syntax::TSConditionalType *node);
  void visit_infer_type(syntax::TSInferType *node);
  void visit_mapped_type(syntax::TSMappedType *node);
  void visit_type_parameter(syntax::TSTypeParameter *node, uint32_t scope);

  Arena &arena_;
  std::string_view source_;
  syntax::SourceKind kind_;
  NodeKindSet collect_;
  std::array<Action, 256> actions_;
  bool plain_members_ = true; // member accesses are neither collected nor handled apart
  ArenaVector<syntax::Node *> collected_;
  NameTable names_;
  BindingTable bindings_;
  ArenaVector<Scope> scopes_;
  ArenaVector<ScopeBinding> scope_bindings_;
  ArenaVector<PendingRef> pending_;
  ArenaVector<syntax::Node *> work_; // nodes still to walk, innermost last
  // Plain nodes walked by recursion at the moment; a few hundred bytes of stack each.
  static constexpr uint32_t kRecursionBudget = 8192;
  uint32_t recursion_ = 0;
  ArenaVector<uint32_t> symbol_flags_;
  ArenaVector<uint32_t> symbol_offset_;
  ArenaVector<uint32_t> symbol_scope_;
  std::vector<Redeclaration> redeclarations_;
  std::vector<syntax::IdentifierReference *> exported_locals_; // `export { a }` of a module
  uint32_t current_ = kNoScope;
  uint32_t module_scope_ = kNoScope; // the top scope of a module, whose functions are lexical
  uint32_t block_lexical_ = 0;       // the symbol kinds that a block binds lexically
  uint32_t infer_scope_ = kNoScope;  // where `infer X` declares: the innermost conditional type
};

} // namespace vorn::semantic
