// Translation calls: calls of a translator, of its `jsx` member, or after a marker comment.
#pragma once

#include <string_view>

#include "compiler/compile_context.h"
#include "syntax/ast.h"

namespace vorn::compiler {

inline constexpr std::string_view kCallWithoutArguments =
    "translation call requires a static string argument";
inline constexpr std::string_view kCallTooManyArguments =
    "translation call accepts at most two arguments";

// Checks and records the call; the walk goes inside the call afterwards.
void handle_call(CompileContext &context, const syntax::CallExpression &call);

} // namespace vorn::compiler
