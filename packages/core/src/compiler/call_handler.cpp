/*
 * Decides whether a call is a translation call and, if so, turns its static arguments into key
 * entries. The callee is looked up among the translators recorded so far, and failing that the
 * call's start offset is compared with the marker comments. A call accepted either way goes
 * through the same argument checks, which stop at the first problem, so a rejected call records no
 * key.
 */
#include "compiler/call_handler.h"

#include "compiler/marker_comment.h"
#include "expr/inner_expression.h"
#include "expr/static_values.h"

namespace vorn::compiler {

using namespace syntax;

static uint32_t translator_symbol(const CompileContext &context, const Node *expression) {
  auto *reference = expr::inner_expression(expression)->as<IdentifierReference>();
  if (reference == nullptr || !context.translators.contains(reference->symbol))
    return kNoSymbol;
  return reference->symbol;
}

// The translator a callee calls, directly or through its `jsx` member; kNoSymbol if none.
static uint32_t called_translator(const CompileContext &context, const Node *callee) {
  if (context.translators.size() == 0)
    return kNoSymbol;
  const Node *c = expr::inner_expression(callee);
  if (c->is<IdentifierReference>())
    return translator_symbol(context, c);
  // An empty optional compares unequal to "jsx", so a callee without a static property name is
  // turned away before member_object is asked for its object.
  if (expr::static_property_name(c) != "jsx")
    return kNoSymbol;
  return translator_symbol(context, expr::member_object(c));
}

static void check_translation_call(CompileContext &context, const CallExpression &call,
                                   uint32_t translator) {
  const NodeList &args = call.arguments;
  if (args.empty())
    return report(context, call.start, kCallWithoutArguments);
  if (args.size > 2)
    return report(context, call.start, kCallTooManyArguments);
  if (args[0]->is<SpreadElement>())
    return report(context, args[0]->start, expr::kKeyNotStatic);
  expr::StaticStrings keys = expr::evaluate_static_string(args[0]);
  if (!keys.ok())
    return report(context, keys.findings);
  const Node *options = args.size == 2 ? args[1] : nullptr;
  if (options != nullptr && options->is<SpreadElement>()) {
    return report(context, options->start, expr::kOptionsNotStatic);
  }
  expr::StaticNotes notes = expr::evaluate_options(options);
  if (!notes.ok())
    return report(context, notes.findings);
  // Two possible key strings, a translator with one note and a call with two notes ask for 2 x 1 x
  // 2 = 4 insertions; equal entries are kept once.
  for (uint32_t i = 0; i < keys.values.size(); ++i) {
    register_key(context.keys, context.translators, translator, keys.values[i], notes.notes);
  }
}

void handle_call(CompileContext &context, const CallExpression &call) {
  uint32_t translator = called_translator(context, call.callee);
  if (translator == kNoSymbol && !has_marker_comment(context, call.start))
    return;
  check_translation_call(context, call, translator);
}

} // namespace vorn::compiler
