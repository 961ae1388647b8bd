// Recognises translator variables: declarators initialised with a call of the library's
// useTranslations or fromTranslations, whose options give the translator's notes.
#pragma once

#include "compiler/compile_context.h"
#include "syntax/ast.h"

namespace vorn::compiler {

inline constexpr std::string_view kUseOptionsNotStatic =
    "useTranslations options must be a static object";
inline constexpr std::string_view kUseTooManyArguments =
    "useTranslations accepts at most one options argument";
inline constexpr std::string_view kFromWithoutTranslations =
    "fromTranslations requires a translations object";
inline constexpr std::string_view kFromTooManyArguments =
    "fromTranslations accepts at most two arguments";
inline constexpr std::string_view kFromOptionsNotStatic =
    "fromTranslations options must be a static object";

// Records the declarator's variable as a translator or reports the misuse. The walk reaches
// the declarators of a declaration in order and walks each one's binding, type annotation and
// initialiser before the next one is checked.
void handle_declarator(CompileContext &context, const syntax::VariableDeclarator &declarator);

} // namespace vorn::compiler
