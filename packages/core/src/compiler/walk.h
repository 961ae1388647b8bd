// The one pass of the translation analysis: depth first, in source order, handing import
// declarations, variable declarators, calls and JSX elements to their handlers before walking
// inside them.
#pragma once

#include "compiler/compile_context.h"
#include "syntax/ast.h"

namespace vorn::compiler {

void walk_statements(CompileContext &context, const syntax::NodeList &statements);

} // namespace vorn::compiler
