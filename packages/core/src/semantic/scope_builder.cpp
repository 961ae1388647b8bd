// The walk over JavaScript constructs: scopes of programs, blocks, loops, switches, catch
// clauses, functions and classes, and the resolution of references when a scope closes.
#include "semantic/scope_builder.h"

#include <algorithm>
#include <array>

namespace vorn::semantic {

using namespace syntax;

namespace {

using Action = ScopeBuilder::Action;

constexpr std::array<Action, 256> make_actions() {
  std::array<Action, 256> actions{};
  for (NodeKind kind : {NodeKind::BindingIdentifier,
                        NodeKind::BlockStatement,
                        NodeKind::ForStatement,
                        NodeKind::ForInStatement,
                        NodeKind::ForOfStatement,
                        NodeKind::SwitchStatement,
                        NodeKind::CatchClause,
                        NodeKind::VariableDeclaration,
                        NodeKind::Function,
                        NodeKind::ArrowFunctionExpression,
                        NodeKind::Class,
                        NodeKind::StaticBlock,
                        NodeKind::ImportDeclaration,
                        NodeKind::ExportNamedDeclaration,
                        NodeKind::ExportDefaultDeclaration,
                        NodeKind::TSExportAssignment,
                        NodeKind::TSImportEqualsDeclaration,
                        NodeKind::TSTypeAliasDeclaration,
                        NodeKind::TSInterfaceDeclaration,
                        NodeKind::TSEnumDeclaration,
                        NodeKind::TSModuleDeclaration,
                        NodeKind::TSFunctionType,
                        NodeKind::TSConstructorType,
                        NodeKind::TSMethodSignature,
                        NodeKind::TSCallSignature,
                        NodeKind::TSConstructSignature,
                        NodeKind::TSIndexSignature,
                        NodeKind::TSConditionalType,
                        NodeKind::TSInferType,
                        NodeKind::TSMappedType,
                        NodeKind::TSTypeParameter,
                        NodeKind::TSQualifiedName,
                        NodeKind::IfStatement}) {
    actions[static_cast<uint8_t>(kind)] = Action::Special;
  }
  for (NodeKind kind :
       {NodeKind::IdentifierName, NodeKind::PrivateIdentifier, NodeKind::ThisExpression,
        NodeKind::Super, NodeKind::StringLiteral, NodeKind::NumericLiteral, NodeKind::BigIntLiteral,
        NodeKind::BooleanLiteral, NodeKind::NullLiteral, NodeKind::RegExpLiteral,
        NodeKind::TemplateElement, NodeKind::Elision, NodeKind::EmptyStatement,
        NodeKind::DebuggerStatement, NodeKind::JSXText, NodeKind::JSXIdentifier,
        NodeKind::JSXEmptyExpression, NodeKind::TSKeywordType, NodeKind::TSThisType}) {
    actions[static_cast<uint8_t>(kind)] = Action::Skip;
  }
  actions[static_cast<uint8_t>(NodeKind::IdentifierReference)] = Action::Reference;
  return actions;
}
constexpr std::array<Action, 256> kActions = make_actions();

bool is_use_strict(std::string_view source, Node *statement) {
  auto *expression = statement->as<ExpressionStatement>();
  if (expression == nullptr || !expression->is_directive)
    return false;
  Node *literal = expression->expression;
  // The raw text decides: a directive spelled with escapes does not switch on strict mode.
  std::string_view raw = source.substr(literal->start, literal->end - literal->start);
  return raw == "\"use strict\"" || raw == "'use strict'";
}

bool has_use_strict(std::string_view source, const NodeList &body) {
  for (Node *statement : body) {
    auto *expression = statement->as<ExpressionStatement>();
    if (expression == nullptr || !expression->is_directive)
      return false;
    if (is_use_strict(source, statement))
      return true;
  }
  return false;
}

// Defaults and computed keys in parameters give the body a var scope of its own, so that
// body `var`s stay invisible to the parameter expressions.
bool pattern_has_expression(Node *pattern) {
  switch (pattern->kind) {
  case NodeKind::AssignmentPattern:
    return true;
  case NodeKind::RestElement:
    return pattern_has_expression(static_cast<RestElement *>(pattern)->argument);
  case NodeKind::ObjectPattern:
    for (Node *property : static_cast<ObjectPattern *>(pattern)->properties) {
      if (auto *p = property->as<BindingProperty>()) {
        if (p->computed || pattern_has_expression(p->value))
          return true;
      } else if (pattern_has_expression(property)) {
        return true;
      }
    }
    return false;
  case NodeKind::ArrayPattern:
    for (Node *element : static_cast<ArrayPattern *>(pattern)->elements) {
      if (pattern_has_expression(element))
        return true;
    }
    return false;
  default:
    return false;
  }
}

bool has_parameter_expressions(const List<FormalParameter> &params) {
  for (FormalParameter *param : params) {
    if (param->initializer != nullptr || pattern_has_expression(param->pattern))
      return true;
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Scopes and resolution

// Beyond a few hundred KiB a file is mostly generated data (one huge string or table), whose
// scopes the source length no longer predicts.
static size_t expected_scopes(std::string_view source) {
  constexpr size_t kLargestSizing = 256 * 1024;
  return std::min(source.size(), kLargestSizing) / 256 + 4;
}

ScopeBuilder::ScopeBuilder(Arena &arena, const Program &program, std::string_view source,
                           SourceKind kind, const NodeKindSet &collect)
    : arena_(arena), source_(source), kind_(kind), collect_(collect), actions_(kActions),
      collected_(arena, 64),
      names_(arena, (size_t(program.references_made) + program.bindings_made) / 4 + 16),
      bindings_(arena, size_t(program.bindings_made) * 3 / 2 + 16),
      scopes_(arena, expected_scopes(source)),
      scope_bindings_(arena, size_t(program.bindings_made) * 2 + 16),
      pending_(arena, size_t(program.references_made) + 16), work_(arena, 256),
      symbol_flags_(arena, size_t(program.bindings_made) + 16),
      symbol_offset_(arena, size_t(program.bindings_made) + 16),
      symbol_scope_(arena, size_t(program.bindings_made) + 16) {
  collect.for_each([this](NodeKind kind) {
    Action &action = actions_[static_cast<uint8_t>(kind)];
    if (action == Action::Children)
      action = Action::Collect;
  });
  plain_members_ =
      actions_[static_cast<uint8_t>(NodeKind::StaticMemberExpression)] == Action::Children;
}

uint32_t ScopeBuilder::push_scope(uint8_t flags) {
  uint32_t id = static_cast<uint32_t>(scopes_.size());
  uint32_t var_scope = id;
  if (current_ != kNoScope) {
    flags |= scopes_[current_].flags & kScopeStrict;
    if (!(flags & kScopeVarBoundary))
      var_scope = scopes_[current_].var_scope;
  }
  scopes_.push_back(
      Scope{current_, var_scope, kNone, static_cast<uint32_t>(pending_.size()), flags});
  current_ = id;
  return id;
}

void ScopeBuilder::pop_scope() {
  resolve_pending(current_);
  current_ = scopes_[current_].parent;
}

// A reference of one meaning takes a binding of the same (the two enums share their numbers);
// one of any meaning takes the value, else the type, else the namespace, when the scope binds
// the name in several. Waiting references made before `mark`, and the chain's end (kNone),
// both fall outside [mark, size) in one unsigned comparison.
[[gnu::always_inline]] inline void ScopeBuilder::resolve_name(uint32_t scope,
                                                              const ScopeBinding &binding) {
  static_assert(uint8_t(RefMeaning::Value) == uint8_t(Meaning::Value) &&
                uint8_t(RefMeaning::Type) == uint8_t(Meaning::Type) &&
                uint8_t(RefMeaning::Namespace) == uint8_t(Meaning::Namespace));
  uint32_t mark = scopes_[scope].pending_mark;
  uint32_t span = static_cast<uint32_t>(pending_.size()) - mark;
  uint32_t *link = &names_.newest_pending(binding.name);
  while (*link - mark < span) {
    PendingRef &pending = pending_[*link];
    bool match = uint8_t(pending.meaning) == uint8_t(binding.meaning);
    if (!match && pending.meaning == RefMeaning::Any) {
      match = binding.meaning == Meaning::Value ||
              (find_binding(scope, binding.name, Meaning::Value) == nullptr &&
               (binding.meaning == Meaning::Type ||
                find_binding(scope, binding.name, Meaning::Type) == nullptr));
    }
    if (match) {
      pending.ref->symbol = binding.symbol;
      *link = pending.previous;
    } else {
      link = &pending.previous;
    }
  }
}

// Each binding of the closing scope takes the waiting references of its name that were made
// inside the scope; the others keep waiting for an enclosing scope.
void ScopeBuilder::resolve_pending(uint32_t scope) {
  for (uint32_t b = scopes_[scope].last_binding; b != kNone; b = scope_bindings_[b].previous) {
    resolve_name(scope, scope_bindings_[b]);
  }
}

void ScopeBuilder::add_reference(IdentifierReference *ref, RefMeaning meaning) {
  ref->symbol = kNoSymbol;
  uint32_t &newest = names_.newest_pending(names_.intern(ref->name));
  pending_.push_back(PendingRef{ref, newest, meaning});
  newest = static_cast<uint32_t>(pending_.size() - 1);
}

void ScopeBuilder::add_leftmost_reference(Node *name, RefMeaning meaning) {
  if (auto *ref = name->as<IdentifierReference>()) {
    add_reference(ref, meaning);
  } else {
    visit(name);
  }
}

// `A.B.C`: only the leftmost name refers to anything; the chain may be long.
void ScopeBuilder::visit_qualified_name(TSQualifiedName *node) {
  Node *left = node->left;
  while (auto *qualified = left->as<TSQualifiedName>())
    left = qualified->left;
  auto *ref = left->as<IdentifierReference>();
  if (ref != nullptr && ref->type_position) {
    add_reference(ref, RefMeaning::Namespace);
  } else {
    visit(left); // a value inside `typeof`, or an import type
  }
}

void ScopeBuilder::run(Program &program) {
  uint8_t flags = kScopeVarBoundary;
  if (program.is_module || kind_.module_kind == ModuleKind::Module ||
      has_use_strict(source_, program.body)) {
    flags |= kScopeStrict;
  }
  block_lexical_ = kSymbolLet | kSymbolConst | kSymbolUsing | kSymbolClass |
                   (kind_.is_typescript() ? 0u : uint32_t(kSymbolFunction));
  uint32_t top = push_scope(flags);
  if (program.is_module || kind_.module_kind == ModuleKind::Module)
    module_scope_ = top;
  visit_statements(program.body);
  pop_scope();
  // What is left are globals, whose slot already says kNoSymbol. A module exports only what it
  // declares (TypeScript may export what an ambient declaration elsewhere describes).
  for (IdentifierReference *ref : exported_locals_) {
    if (ref->symbol == kNoSymbol)
      redeclarations_.push_back(Redeclaration{ref->start, ref->name, true});
  }
}

// ---------------------------------------------------------------------------------------------
// The walk

// Plain nodes recurse while the recursion is shallow, and beyond that go through an explicit
// stack: the parser bounds nesting today, but a walk must survive any tree, such as a chain
// built with a loop (`a + b + c ...`), whose depth only the file's size would bound. Only
// nodes with their own handler always recurse, and those the parser nests by recursion, under
// its depth limit. Children on the stack are pushed in reverse so the walk keeps source order.
void ScopeBuilder::visit(Node *node) {
  switch (actions_[static_cast<uint8_t>(node->kind)]) {
  case Action::Collect:
    collected_.push_back(node);
    [[fallthrough]];
  case Action::Children:
    walk_children(node);
    break;
  case Action::Skip:
    break;
  case Action::Reference:
    add_plain_reference(static_cast<IdentifierReference *>(node));
    break;
  case Action::Special:
    visit_special(node);
    break;
  }
}

void ScopeBuilder::visit_children(Node *node) { walk_children(node); }

// Inlined into `visit`, so that a plain node costs one call of the recursion, not two.
[[gnu::always_inline]] inline void ScopeBuilder::walk_children(Node *node) {
  if (node->kind == NodeKind::StaticMemberExpression && plain_members_) {
    // `a.b.c`, the commonest node kind: the properties are names, so the walk only goes down
    // the objects, in a loop.
    do
      node = static_cast<StaticMemberExpression *>(node)->object;
    while (node->kind == NodeKind::StaticMemberExpression);
    visit(node);
    return;
  }
  if (recursion_ >= kRecursionBudget) {
    size_t base = work_.size();
    push_children(node);
    drain_work(base);
    return;
  }
  ++recursion_;
  // The commonest kinds, walked without the generic switch of every kind.
  switch (node->kind) {
  case NodeKind::CallExpression: {
    auto *call = static_cast<CallExpression *>(node);
    visit_child(call->callee);
    if (call->type_arguments != nullptr)
      visit(call->type_arguments);
    for (Node *argument : call->arguments)
      visit_child(argument);
    break;
  }
  case NodeKind::Property: {
    auto *property = static_cast<Property *>(node);
    if (!property->shorthand)
      visit_child(property->key);
    visit_child(property->value);
    break;
  }
  case NodeKind::ExpressionStatement:
    visit_child(static_cast<ExpressionStatement *>(node)->expression);
    break;
  case NodeKind::TSTypeReference: {
    auto *reference = static_cast<TSTypeReference *>(node);
    visit_child(reference->type_name);
    if (reference->type_arguments != nullptr)
      visit(reference->type_arguments);
    break;
  }
  default:
    for_each_child(node, [this](Node *child) { visit_child(child); });
    break;
  }
  --recursion_;
}

// References are taken at once: their order within the open scope does not matter.
void ScopeBuilder::push_children(Node *node) {
  size_t first = work_.size();
  for_each_child(node, [this](Node *child) {
    switch (actions_[static_cast<uint8_t>(child->kind)]) {
    case Action::Skip:
      break;
    case Action::Reference:
      add_plain_reference(static_cast<IdentifierReference *>(child));
      break;
    default:
      work_.push_back(child);
      break;
    }
  });
  std::reverse(work_.begin() + first, work_.end());
}

void ScopeBuilder::drain_work(size_t base) {
  while (work_.size() > base) {
    Node *node = work_.back();
    work_.pop_back();
    switch (actions_[static_cast<uint8_t>(node->kind)]) {
    case Action::Collect:
      collected_.push_back(node);
      [[fallthrough]];
    case Action::Children:
      push_children(node);
      break;
    case Action::Skip:
      break;
    case Action::Reference:
      add_plain_reference(static_cast<IdentifierReference *>(node));
      break;
    case Action::Special:
      visit_special(node);
      break;
    }
  }
}

void ScopeBuilder::visit_statements(const NodeList &body) {
  for (Node *statement : body)
    visit(statement);
}

// Kept out of line so that the frame of the recursive `visit` stays small.
[[gnu::noinline]] void ScopeBuilder::visit_special(Node *node) {
  collect(node);
  switch (node->kind) {
  case NodeKind::BindingIdentifier:
    // A binding site without a rule of its own binds in the scope where it stands.
    declare(current_, static_cast<BindingIdentifier *>(node), kSymbolValue);
    break;
  case NodeKind::BlockStatement:
    visit_block(static_cast<BlockStatement *>(node));
    break;
  case NodeKind::ForStatement:
    visit_for_head(node, static_cast<ForStatement *>(node)->init);
    break;
  case NodeKind::ForInStatement:
    visit_for_head(node, static_cast<ForInStatement *>(node)->left);
    break;
  case NodeKind::ForOfStatement:
    visit_for_head(node, static_cast<ForOfStatement *>(node)->left);
    break;
  case NodeKind::SwitchStatement:
    visit_switch(static_cast<SwitchStatement *>(node));
    break;
  case NodeKind::IfStatement:
    visit_if(static_cast<IfStatement *>(node));
    break;
  case NodeKind::CatchClause:
    visit_catch(static_cast<CatchClause *>(node));
    break;
  case NodeKind::VariableDeclaration:
    visit_variable_declaration(static_cast<VariableDeclaration *>(node));
    break;
  case NodeKind::Function:
    visit_function(static_cast<Function *>(node));
    break;
  case NodeKind::ArrowFunctionExpression:
    visit_arrow(static_cast<ArrowFunctionExpression *>(node));
    break;
  case NodeKind::Class:
    visit_class(static_cast<Class *>(node));
    break;
  case NodeKind::StaticBlock:
    visit_static_block(static_cast<StaticBlock *>(node));
    break;
  case NodeKind::ImportDeclaration:
    visit_import(static_cast<ImportDeclaration *>(node));
    break;
  case NodeKind::ExportNamedDeclaration:
    visit_export_named(static_cast<ExportNamedDeclaration *>(node));
    break;
  case NodeKind::ExportDefaultDeclaration:
    add_leftmost_reference(static_cast<ExportDefaultDeclaration *>(node)->declaration,
                           RefMeaning::Any);
    break;
  case NodeKind::TSExportAssignment:
    add_leftmost_reference(static_cast<TSExportAssignment *>(node)->expression, RefMeaning::Any);
    break;
  case NodeKind::TSImportEqualsDeclaration:
    visit_import_equals(static_cast<TSImportEqualsDeclaration *>(node));
    break;
  case NodeKind::TSTypeAliasDeclaration:
    visit_type_alias(static_cast<TSTypeAliasDeclaration *>(node));
    break;
  case NodeKind::TSInterfaceDeclaration:
    visit_interface(static_cast<TSInterfaceDeclaration *>(node));
    break;
  case NodeKind::TSEnumDeclaration:
    visit_enum(static_cast<TSEnumDeclaration *>(node));
    break;
  case NodeKind::TSModuleDeclaration:
    visit_module(static_cast<TSModuleDeclaration *>(node));
    break;
  case NodeKind::TSFunctionType: {
    auto *n = static_cast<TSFunctionType *>(node);
    visit_signature(n->type_parameters, n->this_type, n->params, n->return_type);
    break;
  }
  case NodeKind::TSConstructorType: {
    auto *n = static_cast<TSConstructorType *>(node);
    visit_signature(n->type_parameters, nullptr, n->params, n->return_type);
    break;
  }
  case NodeKind::TSMethodSignature: {
    auto *n = static_cast<TSMethodSignature *>(node);
    visit(n->key);
    visit_signature(n->type_parameters, n->this_type, n->params, n->return_type);
    break;
  }
  case NodeKind::TSCallSignature: {
    auto *n = static_cast<TSCallSignature *>(node);
    visit_signature(n->type_parameters, n->this_type, n->params, n->return_type);
    break;
  }
  case NodeKind::TSConstructSignature: {
    auto *n = static_cast<TSConstructSignature *>(node);
    visit_signature(n->type_parameters, nullptr, n->params, n->return_type);
    break;
  }
  case NodeKind::TSIndexSignature:
    visit_index_signature(static_cast<TSIndexSignature *>(node));
    break;
  case NodeKind::TSConditionalType:
    visit_conditional_type(static_cast<TSConditionalType *>(node));
    break;
  case NodeKind::TSInferType:
    visit_infer_type(static_cast<TSInferType *>(node));
    break;
  case NodeKind::TSMappedType:
    visit_mapped_type(static_cast<TSMappedType *>(node));
    break;
  case NodeKind::TSTypeParameter:
    visit_type_parameter(static_cast<TSTypeParameter *>(node), current_);
    break;
  case NodeKind::TSQualifiedName:
    visit_qualified_name(static_cast<TSQualifiedName *>(node));
    break;
  default:
    visit_children(node);
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Statements

void ScopeBuilder::visit_block(BlockStatement *block) {
  push_scope(0);
  visit_statements(block->body);
  pop_scope();
}

// `for (let i ...)` gets a scope for its head; loops over `var` or plain targets need none.
void ScopeBuilder::visit_for_head(Node *node, Node *head) {
  auto *declaration = head != nullptr ? head->as<VariableDeclaration>() : nullptr;
  if (declaration == nullptr || declaration->variable_kind == VariableKind::Var) {
    visit_children(node);
    return;
  }
  push_scope(0);
  visit_children(node);
  pop_scope();
}

// A function that is the body of `if` (sloppy code's legacy grammar) stands in a block of its
// own, so it clashes with no declaration of the enclosing block.
void ScopeBuilder::visit_if(IfStatement *node) {
  visit(node->test);
  for (Node *branch : {node->consequent, node->alternate}) {
    if (branch == nullptr)
      continue;
    if (!branch->is<Function>()) {
      visit(branch);
      continue;
    }
    push_scope(0);
    visit(branch);
    pop_scope();
  }
}

void ScopeBuilder::visit_switch(SwitchStatement *node) {
  visit(node->discriminant);
  push_scope(0); // all cases share one block
  for (SwitchCase *switch_case : node->cases)
    visit_children(switch_case);
  pop_scope();
}

// The parameter and the body share one scope: the body may not declare a parameter's name
// lexically (`catch (e) { let e; }`), though `var e` may stand there.
void ScopeBuilder::visit_catch(CatchClause *node) {
  push_scope(0);
  if (node->param != nullptr) {
    declare_pattern(node->param, current_, kSymbolCatchParameter | kSymbolValue);
  }
  visit_opt(node->param_type);
  visit_statements(node->body->body);
  pop_scope();
}

void ScopeBuilder::visit_variable_declaration(VariableDeclaration *node) {
  uint32_t flags = kSymbolValue;
  uint32_t scope = current_;
  switch (node->variable_kind) {
  case VariableKind::Var:
    flags |= kSymbolVar;
    scope = scopes_[current_].var_scope;
    break;
  case VariableKind::Let:
    flags |= kSymbolLet;
    break;
  case VariableKind::Const:
    flags |= kSymbolConst;
    break;
  case VariableKind::Using:
  case VariableKind::AwaitUsing:
    flags |= kSymbolUsing;
    break;
  }
  for (VariableDeclarator *declarator : node->declarations) {
    collect(declarator);
    declare_pattern(declarator->id, scope, flags);
    visit_opt(declarator->type_annotation);
    visit_opt(declarator->init);
  }
}

// ---------------------------------------------------------------------------------------------
// Functions and classes

void ScopeBuilder::visit_function(Function *node) {
  if (node->id == nullptr) {
    visit_function_scope(node);
    return;
  }
  if (node->function_kind == FunctionKind::Declaration) {
    if (scopes_[current_].flags & kScopeVarBoundary) {
      declare(current_, node->id, kSymbolFunction | kSymbolValue);
    } else {
      declare_block_function(node->id, !node->is_async && !node->is_generator);
    }
    visit_function_scope(node);
    return;
  }
  // A function expression's own name lives in a scope between the outer code and the
  // function, so that the body may redeclare it.
  push_scope(0);
  declare(current_, node->id, kSymbolFunctionName | kSymbolValue);
  visit_function_scope(node);
  pop_scope();
}

void ScopeBuilder::visit_function_scope(Function *node) {
  uint8_t flags = kScopeVarBoundary;
  if (node->body != nullptr && has_use_strict(source_, node->body->body))
    flags |= kScopeStrict;
  push_scope(flags);
  visit_opt(node->type_parameters);
  visit_opt(node->this_type);
  declare_parameters(node->params);
  visit_opt(node->return_type);
  if (node->body != nullptr) {
    bool own_body_scope = has_parameter_expressions(node->params);
    if (own_body_scope)
      push_scope(kScopeVarBoundary | kScopeFunctionBody);
    visit_statements(node->body->body);
    if (own_body_scope)
      pop_scope();
  }
  pop_scope();
}

void ScopeBuilder::visit_arrow(ArrowFunctionExpression *node) {
  auto *block = node->expression ? nullptr : node->body->as<BlockStatement>();
  uint8_t flags = kScopeVarBoundary;
  if (block != nullptr && has_use_strict(source_, block->body))
    flags |= kScopeStrict;
  push_scope(flags);
  visit_opt(node->type_parameters);
  declare_parameters(node->params);
  visit_opt(node->return_type);
  if (block == nullptr) {
    visit(node->body);
  } else {
    bool own_body_scope = has_parameter_expressions(node->params);
    if (own_body_scope)
      push_scope(kScopeVarBoundary | kScopeFunctionBody);
    visit_statements(block->body);
    if (own_body_scope)
      pop_scope();
  }
  pop_scope();
}

// A class declaration binds its name where it stands, and its body sees that binding; a class
// expression's name is visible only inside. Decorators of the class are outside its scope.
void ScopeBuilder::visit_class(Class *node) {
  for (Decorator *decorator : node->decorators)
    visit(decorator);
  if (node->id != nullptr && !node->is_expression) {
    declare(current_, node->id, kSymbolClass | kSymbolValue | kSymbolType);
  }
  push_scope(kScopeStrict);
  if (node->id != nullptr && node->is_expression) {
    declare(current_, node->id, kSymbolClassName | kSymbolValue | kSymbolType);
  }
  visit_opt(node->type_parameters);
  visit_opt(node->super_class);
  visit_opt(node->super_type_arguments);
  for (Node *heritage : node->implements)
    visit(heritage);
  for (Node *member : node->body)
    visit(member);
  pop_scope();
}

void ScopeBuilder::visit_static_block(StaticBlock *node) {
  push_scope(kScopeVarBoundary);
  visit_statements(node->body);
  pop_scope();
}

// ---------------------------------------------------------------------------------------------
// Modules

void ScopeBuilder::visit_import(ImportDeclaration *node) {
  uint32_t flags = kSymbolImport | kSymbolValue | kSymbolType | kSymbolNamespaceMeaning;
  if (node->is_type)
    flags |= kSymbolTypeOnlyImport;
  for (Node *specifier : node->specifiers) {
    BindingIdentifier *local = nullptr;
    uint32_t specifier_flags = flags;
    if (auto *named = specifier->as<ImportSpecifier>()) {
      local = named->local;
      if (named->is_type)
        specifier_flags |= kSymbolTypeOnlyImport;
    } else if (auto *default_specifier = specifier->as<ImportDefaultSpecifier>()) {
      local = default_specifier->local;
    } else if (auto *namespace_specifier = specifier->as<ImportNamespaceSpecifier>()) {
      // A module object is a value and a namespace, never a type: `ns: Request` with
      // `import * as Request` names a type declared elsewhere.
      local = namespace_specifier->local;
      specifier_flags &= ~uint32_t(kSymbolType);
    }
    if (local != nullptr)
      declare(current_, local, specifier_flags);
  }
}

// `export { a as b }` without a source refers to local bindings of any meaning.
void ScopeBuilder::visit_export_named(ExportNamedDeclaration *node) {
  visit_opt(node->declaration);
  if (node->source != nullptr)
    return;
  for (ExportSpecifier *specifier : node->specifiers) {
    if (auto *ref = specifier->local->as<IdentifierReference>()) {
      add_reference(ref, RefMeaning::Any);
      if (current_ == module_scope_ && !kind_.is_typescript())
        exported_locals_.push_back(ref);
    }
  }
}

void ScopeBuilder::visit_import_equals(TSImportEqualsDeclaration *node) {
  uint32_t flags = kSymbolImportEquals | kSymbolValue | kSymbolType | kSymbolNamespaceMeaning;
  if (node->is_type)
    flags |= kSymbolTypeOnlyImport;
  Node *name = node->module_reference;
  // `import fs = require("fs")` names a module object, which is no type.
  if (name->is<TSExternalModuleReference>())
    flags &= ~uint32_t(kSymbolType);
  declare(current_, node->id, flags);
  if (name->is<TSExternalModuleReference>())
    return;
  // `import x = A.B.C`: A is a namespace; `import x = A` may alias anything named A.
  RefMeaning meaning = name->is<TSQualifiedName>() ? RefMeaning::Namespace : RefMeaning::Any;
  while (auto *qualified = name->as<TSQualifiedName>())
    name = qualified->left;
  add_leftmost_reference(name, meaning);
}

} // namespace vorn::semantic
