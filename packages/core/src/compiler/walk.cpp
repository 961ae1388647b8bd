#include "compiler/walk.h"

#include <algorithm>
#include <array>
#include <vector>

#include "compiler/call_handler.h"
#include "compiler/declarator_handler.h"
#include "compiler/element_handler.h"
#include "compiler/import_handler.h"

namespace vorn::compiler {

using namespace syntax;

namespace {

// The parser bounds nesting, but not left-deep chains (`a + b + c ...`, `a.b.c ...`), which
// it builds in a loop. Below this depth the walk recurses and allocates nothing; a subtree
// deeper than that is walked with an explicit stack. At well under 200 bytes a frame, the
// recursion stays within a few MiB of the pool threads' stacks.
constexpr uint32_t kRecursionLimit = 16384;

// Runs the handler of the node's kind, if any; false when nothing inside it is to be walked.
bool handle(CompileContext &context, Node *node) {
  switch (node->kind) {
  case NodeKind::ImportDeclaration:
    handle_import(context, *static_cast<ImportDeclaration *>(node));
    return false;
  case NodeKind::VariableDeclarator:
    handle_declarator(context, *static_cast<VariableDeclarator *>(node));
    return true;
  case NodeKind::CallExpression:
    handle_call(context, *static_cast<CallExpression *>(node));
    return true;
  case NodeKind::JSXElement:
    handle_element(context, *static_cast<JSXElement *>(node));
    return true;
  default:
    return true;
  }
}

// The same visits in the same order as `walk`: children are pushed in reverse so that the
// first child is handled first, and each declarator is checked only after the previous one's
// subtree is done.
void walk_with_stack(CompileContext &context, Node *root) {
  std::vector<Node *> stack{root};
  while (!stack.empty()) {
    Node *node = stack.back();
    stack.pop_back();
    if (!handle(context, node))
      continue;
    size_t first = stack.size();
    for_each_child(node, [&stack](Node *child) { stack.push_back(child); });
    std::reverse(stack.begin() + first, stack.end());
  }
}

// Kinds without children. Skipping them before the call saves two dispatches for what is
// about half of all nodes (names and literals); a table read is cheaper than a switch here.
constexpr NodeKind kLeafKinds[] = {
    NodeKind::IdentifierReference, NodeKind::BindingIdentifier,  NodeKind::IdentifierName,
    NodeKind::PrivateIdentifier,   NodeKind::ThisExpression,     NodeKind::Super,
    NodeKind::StringLiteral,       NodeKind::NumericLiteral,     NodeKind::BigIntLiteral,
    NodeKind::BooleanLiteral,      NodeKind::NullLiteral,        NodeKind::RegExpLiteral,
    NodeKind::TemplateElement,     NodeKind::Elision,            NodeKind::JSXText,
    NodeKind::JSXIdentifier,       NodeKind::JSXEmptyExpression, NodeKind::TSKeywordType,
    NodeKind::TSThisType,          NodeKind::EmptyStatement,     NodeKind::DebuggerStatement,
};

constexpr std::array<bool, 256> kIsLeaf = [] {
  std::array<bool, 256> table{};
  for (NodeKind kind : kLeafKinds)
    table[size_t(kind)] = true;
  return table;
}();

void walk(CompileContext &context, Node *node, uint32_t depth) {
  if (!handle(context, node))
    return;
  if (depth == kRecursionLimit) {
    for_each_child(node, [&context](Node *child) { walk_with_stack(context, child); });
    return;
  }
  for_each_child(node, [&context, depth](Node *child) {
    if (!kIsLeaf[size_t(child->kind)])
      walk(context, child, depth + 1);
  });
}

} // namespace

void walk_statements(CompileContext &context, const NodeList &statements) {
  for (Node *statement : statements)
    walk(context, statement, 0);
}

void walk_collected(CompileContext &context, std::span<Node *const> nodes) {
  for (Node *node : nodes)
    handle(context, node);
}

} // namespace vorn::compiler
