// The one pass of the translation analysis: depth first, in source order, handing import
// declarations, variable declarators, calls and JSX elements to their handlers before walking
// inside them.
#pragma once

#include <span>

#include "compiler/compile_context.h"
#include "semantic/semantic.h"
#include "syntax/ast.h"

namespace vorn::compiler {

// The kinds the handlers act on. Every other node is only passed through.
inline constexpr semantic::NodeKindSet kHandledKinds{
    syntax::NodeKind::ImportDeclaration, syntax::NodeKind::VariableDeclarator,
    syntax::NodeKind::CallExpression, syntax::NodeKind::JSXElement};

void walk_statements(CompileContext &context, const syntax::NodeList &statements);

// The same visits as `walk_statements`, given the nodes of the handled kinds in source order as
// the scope walk collected them: handlers see nothing of the nodes in between, so the tree
// need not be walked a second time.
void walk_collected(CompileContext &context, std::span<syntax::Node *const> nodes);

} // namespace vorn::compiler
