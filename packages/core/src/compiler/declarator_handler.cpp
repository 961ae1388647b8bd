#include "compiler/declarator_handler.h"

#include "compiler/import_handler.h"
#include "expr/inner_expression.h"
#include "expr/static_values.h"

namespace vorn::compiler {

using namespace syntax;

// The notes of a translator's options argument, or the reason it is rejected.
static bool options_notes(CompileContext &context, const Node *options,
                          std::string_view spread_message, expr::NoteList &notes) {
  if (options != nullptr && options->is<SpreadElement>()) {
    report(context, options->start, spread_message);
    return false;
  }
  expr::StaticNotes evaluated = expr::evaluate_options(options);
  if (!evaluated.ok()) {
    report(context, evaluated.findings);
    return false;
  }
  notes = std::move(evaluated.notes);
  return true;
}

// Fills `notes` when the call is a valid translator initialiser; reports a misuse.
static bool translator_notes(CompileContext &context, const CallExpression &call, BindingKind kind,
                             expr::NoteList &notes) {
  const NodeList &args = call.arguments;
  if (kind == BindingKind::UseTranslations) {
    if (args.size >= 2) {
      report(context, call.start, kUseTooManyArguments);
      return false;
    }
    return options_notes(context, args.empty() ? nullptr : args[0], kUseOptionsNotStatic, notes);
  }
  if (args.empty()) {
    report(context, call.start, kFromWithoutTranslations);
    return false;
  }
  if (args.size >= 3) {
    report(context, call.start, kFromTooManyArguments);
    return false;
  }
  return options_notes(context, args.size == 2 ? args[1] : nullptr, kFromOptionsNotStatic, notes);
}

void handle_declarator(CompileContext &context, const VariableDeclarator &declarator) {
  if (declarator.init == nullptr)
    return;
  auto *call = expr::inner_expression(declarator.init)->as<CallExpression>();
  if (call == nullptr)
    return;
  auto kind = classify_callee(context, call->callee);
  if (kind != BindingKind::UseTranslations && kind != BindingKind::FromTranslations)
    return;
  expr::NoteList notes;
  if (!translator_notes(context, *call, *kind, notes))
    return;
  // Destructured translators are dropped silently: only a plain name can be looked up later.
  if (auto *id = declarator.id->as<BindingIdentifier>()) {
    context.translators.insert(id->symbol, std::move(notes));
  }
}

} // namespace vorn::compiler
