// Strips what does not change a value: parentheses and TypeScript's type-only wrappers.
#pragma once

#include "syntax/ast.h"

namespace vorn::expr {

// Removes ParenthesizedExpression, `as`, `satisfies`, `<X>e`, `e!` and `f<X>` repeatedly.
const syntax::Node *inner_expression(const syntax::Node *node);

} // namespace vorn::expr
