/*
 * Recognises translation elements and records key entries for the texts and notes their attributes
 * can stand for. An element qualifies through the resolved symbol of its name or through a marker
 * comment before it, and the same attribute checks then apply in both cases. Text is evaluated
 * before note, and the first problem is reported and ends the check, so keys are registered only
 * once both have succeeded.
 */
#include "compiler/element_handler.h"

#include <optional>

#include "compiler/import_handler.h"
#include "compiler/marker_comment.h"
#include "expr/static_values.h"

namespace vorn::compiler {

using namespace syntax;

static bool has_binding_kind(const CompileContext &context, const Node *name, BindingKind kind) {
  auto *reference = name->as<IdentifierReference>();
  // A symbol that is no recorded import gives an empty optional, which equals no kind.
  return reference != nullptr && classify_reference(context, *reference) == kind;
}

static bool is_t_element(const CompileContext &context, const JSXElement &element) {
  const Node *name = element.opening->name;
  if (has_binding_kind(context, name, BindingKind::T))
    return true;
  if (auto *member = name->as<JSXMemberExpression>()) {
    if (member->property->name == "T" &&
        has_binding_kind(context, member->object, BindingKind::Namespace)) {
      return true;
    }
  }
  return has_marker_comment(context, element.start) ||
         has_jsx_marker_comment(context, element.start);
}

// The first attribute named exactly `name`; namespaced names never match.
static const JSXAttribute *find_attribute(const JSXOpeningElement &opening, std::string_view name) {
  for (const Node *item : opening.attributes) {
    auto *attribute = item->as<JSXAttribute>();
    if (attribute == nullptr)
      continue;
    auto *id = attribute->name->as<JSXIdentifier>();
    if (id != nullptr && id->name == name)
      return attribute;
  }
  return nullptr;
}

// Where a value is reported that can never be static: none, an empty container, an element.
static std::optional<uint32_t> non_expression_value(const JSXAttribute &attribute) {
  const Node *value = attribute.value;
  if (value == nullptr)
    return attribute.start;
  if (value->is<JSXElement>() || value->is<JSXFragment>())
    return value->start;
  auto *container = value->as<JSXExpressionContainer>();
  // A container holding a real expression passes here, as does a string literal; whether the
  // expression is static is settled later by evaluate_static_string.
  if (container != nullptr && container->expression->is<JSXEmptyExpression>()) {
    return container->start;
  }
  return std::nullopt;
}

// The strings an attribute's value stands for; reports and returns false when it has none.
static bool attribute_strings(CompileContext &context, const JSXAttribute &attribute,
                              std::string_view invalid, expr::SmallList<std::string_view> &out) {
  if (auto offset = non_expression_value(attribute)) {
    report(context, *offset, invalid);
    return false;
  }
  if (auto *string = attribute.value->as<StringLiteral>()) {
    out.push_back(string->value);
    return true;
  }
  // The cast is unchecked and relies on the steps above: a missing value, an element and a
  // fragment were rejected, and a string literal has returned, which leaves the expression
  // container as the only remaining form of a JSX attribute value.
  auto *container = static_cast<const JSXExpressionContainer *>(attribute.value);
  expr::StaticStrings strings = expr::evaluate_static_string(container->expression);
  if (!strings.ok()) {
    report(context, strings.findings);
    return false;
  }
  out = std::move(strings.values);
  return true;
}

static void check_t_element(CompileContext &context, const JSXOpeningElement &opening) {
  // Spreads are ruled out before any attribute is read, wherever they stand, because a spread
  // could supply or override text and note at run time.
  for (const Node *item : opening.attributes) {
    if (item->is<JSXSpreadAttribute>())
      return report(context, item->start, kElementSpread);
  }
  const JSXAttribute *text = find_attribute(opening, "text");
  if (text == nullptr)
    return report(context, opening.start, kElementWithoutText);
  expr::SmallList<std::string_view> texts;
  if (!attribute_strings(context, *text, kTextNotStatic, texts))
    return;
  expr::NoteList notes;
  if (const JSXAttribute *note = find_attribute(opening, "note")) {
    expr::SmallList<std::string_view> strings;
    if (!attribute_strings(context, *note, expr::kNoteNotStatic, strings))
      return;
    for (uint32_t i = 0; i < strings.size(); ++i)
      notes.push_back(strings[i]);
  } else {
    // register_key loops over the call's notes, so a list without elements would record no key for
    // the texts.
    notes = expr::no_note();
  }
  // Each text is combined with each note: two possible texts and two possible notes give four
  // combinations.
  for (uint32_t i = 0; i < texts.size(); ++i) {
    register_key(context.keys, context.translators, kNoSymbol, texts[i], notes);
  }
}

void handle_element(CompileContext &context, const JSXElement &element) {
  if (is_t_element(context, element))
    check_t_element(context, *element.opening);
}

} // namespace vorn::compiler
