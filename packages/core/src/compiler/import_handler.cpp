/*
 * Keeps the table from import symbols to binding kinds and answers questions about it.
 * handle_import fills the table as the walk meets import declarations; the classify functions read
 * it for plain references and for members of a namespace import. A use is therefore recognised
 * only once its import has been handled.
 */
#include "compiler/import_handler.h"

#include "expr/inner_expression.h"
#include "expr/static_values.h"

namespace vorn::compiler {

using namespace syntax;

std::optional<BindingKind> classify_export_name(std::string_view name) {
  if (name == "useTranslations")
    return BindingKind::UseTranslations;
  if (name == "fromTranslations")
    return BindingKind::FromTranslations;
  if (name == "T")
    return BindingKind::T;
  return std::nullopt;
}

// An identifier name or a string (`import { "useTranslations" as useT }`).
static std::string_view module_export_name(const Node *imported) {
  if (auto *name = imported->as<IdentifierName>())
    return name->name;
  if (auto *string = imported->as<StringLiteral>())
    return string->value;
  return {};
}

void handle_import(CompileContext &context, const ImportDeclaration &declaration) {
  if (declaration.source->value != kLibrarySource)
    return;
  for (const Node *item : declaration.specifiers) {
    if (auto *named = item->as<ImportSpecifier>()) {
      // Type-only imports bind no run-time value, so they stay out of the table, whether `type`
      // stands on the declaration or on the single specifier.
      if (declaration.is_type || named->is_type)
        continue;
      // The exported name picks the kind while the local symbol becomes the table key: `import { T
      // as X }` stores the symbol of X with kind T.
      if (auto kind = classify_export_name(module_export_name(named->imported))) {
        context.imports.insert(named->local->symbol, *kind);
      }
    } else if (auto *ns = item->as<ImportNamespaceSpecifier>()) {
      if (!declaration.is_type)
        context.imports.insert(ns->local->symbol, BindingKind::Namespace);
    }
  }
}

std::optional<BindingKind> classify_reference(const CompileContext &context,
                                              const IdentifierReference &reference) {
  const BindingKind *kind = context.imports.find(reference.symbol);
  if (kind == nullptr)
    return std::nullopt;
  return *kind;
}

std::optional<BindingKind> classify_callee(const CompileContext &context, const Node *callee) {
  const Node *c = expr::inner_expression(callee);
  if (auto *reference = c->as<IdentifierReference>())
    return classify_reference(context, *reference);
  auto name = expr::static_property_name(c);
  if (!name)
    return std::nullopt;
  // For `ns.useTranslations` the member name yields the kind here, but it counts only if `ns` then
  // proves to be a recorded namespace import.
  auto kind = classify_export_name(*name);
  if (!kind)
    return std::nullopt;
  auto *reference = expr::inner_expression(expr::member_object(c))->as<IdentifierReference>();
  if (reference == nullptr || classify_reference(context, *reference) != BindingKind::Namespace) {
    return std::nullopt;
  }
  return kind;
}

} // namespace vorn::compiler
