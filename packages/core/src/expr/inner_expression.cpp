/*
 * Peels wrappers off an expression one layer at a time: one function finds the operand directly
 * inside a node, the other repeats that until null marks the innermost node.
 */
#include "expr/inner_expression.h"

namespace vorn::expr {

using namespace syntax;

static const Node *wrapped(const Node *node) {
  switch (node->kind) {
  case NodeKind::ParenthesizedExpression:
    return static_cast<const ParenthesizedExpression *>(node)->expression;
  case NodeKind::TSAsExpression:
    return static_cast<const TSAsExpression *>(node)->expression;
  case NodeKind::TSSatisfiesExpression:
    return static_cast<const TSSatisfiesExpression *>(node)->expression;
  case NodeKind::TSTypeAssertion:
    return static_cast<const TSTypeAssertion *>(node)->expression;
  case NodeKind::TSNonNullExpression:
    return static_cast<const TSNonNullExpression *>(node)->expression;
  case NodeKind::TSInstantiationExpression:
    return static_cast<const TSInstantiationExpression *>(node)->expression;
  default:
    return nullptr;
  }
}

// The node must not be null. `(x as T)!` passes through three wrappers to `x`; an unwrapped node
// is returned itself.
const Node *inner_expression(const Node *node) {
  while (const Node *inner = wrapped(node))
    node = inner;
  return node;
}

} // namespace vorn::expr
