// The walk over TypeScript declarations and types: type aliases, interfaces, enums,
// namespaces and ambient modules, and the type-level scopes of type parameters, signatures,
// conditional types (`infer`) and mapped types.
#include "semantic/scope_builder.h"

namespace vorn::semantic {

using namespace syntax;

void ScopeBuilder::visit_type_alias(TSTypeAliasDeclaration *node) {
  declare(current_, node->id, kSymbolTypeAlias | kSymbolType);
  if (node->type_parameters == nullptr) {
    visit(node->type);
    return;
  }
  push_scope(0);
  visit(node->type_parameters);
  visit(node->type);
  pop_scope();
}

void ScopeBuilder::visit_interface(TSInterfaceDeclaration *node) {
  declare(current_, node->id, kSymbolInterface | kSymbolType);
  bool own_scope = node->type_parameters != nullptr;
  if (own_scope) {
    push_scope(0);
    visit(node->type_parameters);
  }
  for (TSHeritage *heritage : node->extends)
    visit(heritage);
  for (Node *member : node->body)
    visit(member);
  if (own_scope)
    pop_scope();
}

// Members are visible to the initialisers of the enum (`B = A + 1`).
void ScopeBuilder::visit_enum(TSEnumDeclaration *node) {
  declare(current_, node->id, kSymbolEnum | kSymbolValue | kSymbolType | kSymbolNamespaceMeaning);
  push_scope(0);
  for (TSEnumMember *member : node->members) {
    if (auto *name = member->id->as<IdentifierName>()) {
      declare(current_, name, name->name, kSymbolEnumMember | kSymbolValue);
    } else if (auto *text = member->id->as<StringLiteral>()) {
      declare(current_, text, text->value, kSymbolEnumMember | kSymbolValue);
    } else {
      visit(member->id);
    }
    visit_opt(member->initializer);
  }
  pop_scope();
}

// `namespace A.B {}` nests: A's body is the declaration of B, which binds inside A.
// Ambient modules (`declare module "m"`) and `declare global` bind no name.
void ScopeBuilder::visit_module(TSModuleDeclaration *node) {
  if (auto *id = node->id->as<BindingIdentifier>()) {
    declare(current_, id, kSymbolNamespace | kSymbolValue | kSymbolNamespaceMeaning);
  }
  if (node->body == nullptr)
    return;
  push_scope(kScopeVarBoundary);
  if (auto *block = node->body->as<TSModuleBlock>()) {
    visit_statements(block->body);
  } else {
    visit(node->body);
  }
  pop_scope();
}

void ScopeBuilder::visit_signature(Node *type_parameters, Node *this_type,
                                   const List<FormalParameter> &params, Node *return_type) {
  push_scope(0);
  visit_opt(type_parameters);
  visit_opt(this_type);
  declare_parameters(params);
  visit_opt(return_type);
  pop_scope();
}

void ScopeBuilder::visit_index_signature(TSIndexSignature *node) {
  push_scope(0);
  declare_parameters(node->parameters);
  visit_opt(node->type_annotation);
  pop_scope();
}

// `A extends infer U ? X : Y`: U is visible in the extends clause and in X, not in Y.
void ScopeBuilder::visit_conditional_type(TSConditionalType *node) {
  visit(node->check_type);
  uint32_t outer_infer_scope = infer_scope_;
  push_scope(0);
  infer_scope_ = current_;
  visit(node->extends_type);
  infer_scope_ = outer_infer_scope;
  visit(node->true_type);
  pop_scope();
  visit(node->false_type);
}

void ScopeBuilder::visit_infer_type(TSInferType *node) {
  visit_type_parameter(node->type_parameter, infer_scope_ != kNoScope ? infer_scope_ : current_);
}

void ScopeBuilder::visit_mapped_type(TSMappedType *node) {
  push_scope(0);
  visit_type_parameter(node->type_parameter, current_);
  visit_opt(node->name_type);
  visit_opt(node->type_annotation);
  pop_scope();
}

void ScopeBuilder::visit_type_parameter(TSTypeParameter *node, uint32_t scope) {
  declare(scope, node->name, kSymbolTypeParameter | kSymbolType);
  visit_opt(node->constraint);
  visit_opt(node->default_type);
}

} // namespace vorn::semantic
