// T elements: `<T text="..." note="..." />` of the library's component, under any local name, as
// a namespace member, or after a marker comment.
#pragma once

#include <string_view>

#include "compiler/compile_context.h"
#include "syntax/ast.h"

namespace vorn::compiler {

inline constexpr std::string_view kElementSpread =
    "translation component cannot use spread attributes";
inline constexpr std::string_view kElementWithoutText =
    "translation component requires a static text prop";
inline constexpr std::string_view kTextNotStatic = "translation text must be a static string";

// Checks and records the element; the walk goes inside the element afterwards.
void handle_element(CompileContext &context, const syntax::JSXElement &element);

} // namespace vorn::compiler
