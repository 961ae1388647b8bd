// Recognises the imports of the library's React package and answers which of its exports a name
// or a callee stands for. Every answer goes through the resolved symbol, never the name.
#pragma once

#include <optional>
#include <string_view>

#include "compiler/binding_kind.h"
#include "compiler/compile_context.h"
#include "syntax/ast.h"

namespace vorn::compiler {

inline constexpr std::string_view kLibrarySource = "@vorn-translate/react";

// Records the symbols an import of the library declares; ignores every other import.
void handle_import(CompileContext &context, const syntax::ImportDeclaration &declaration);

std::optional<BindingKind> classify_export_name(std::string_view name);

std::optional<BindingKind> classify_reference(const CompileContext &context,
                                              const syntax::IdentifierReference &reference);

// `f`, `ns.f`, `ns["f"]`, wrappers allowed; nothing for chains and deeper member accesses.
std::optional<BindingKind> classify_callee(const CompileContext &context,
                                           const syntax::Node *callee);

} // namespace vorn::compiler
