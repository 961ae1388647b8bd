/*
 * Reads strings and options objects straight from the syntax tree. Wrappers are stripped first,
 * then literals give values, and conditionals recurse into both branches, whose results are
 * joined. Options evaluation hands the value of a note property to the string evaluator, so a note
 * may be conditional too. Failures travel upward as findings and are not reported here.
 */
#include "expr/static_values.h"

#include "expr/inner_expression.h"

namespace vorn::expr {

using namespace syntax;

std::optional<std::string_view> literal_text(const Node *node) {
  if (auto *string = node->as<StringLiteral>())
    return string->value;
  if (auto *tpl = node->as<TemplateLiteral>()) {
    // Without substitutions a template consists of exactly one quasi, which holds its entire text.
    if (!tpl->expressions.empty() || tpl->quasis.size != 1)
      return std::nullopt;
    const TemplateElement *quasi = tpl->quasis[0];
    return quasi->has_cooked ? quasi->cooked : quasi->raw;
  }
  return std::nullopt;
}

std::optional<std::string_view> static_property_name(const Node *member) {
  if (auto *s = member->as<StaticMemberExpression>())
    return s->property->name;
  // The key is not unwrapped, so `x[("a")]` yields nothing, unlike `x["a"]`.
  if (auto *c = member->as<ComputedMemberExpression>())
    return literal_text(c->expression);
  return std::nullopt;
}

const Node *member_object(const Node *member) {
  if (auto *s = member->as<StaticMemberExpression>())
    return s->object;
  if (auto *c = member->as<ComputedMemberExpression>())
    return c->object;
  return nullptr;
}

// A conditional stands for the values of both branches, first branch first. Both branches are
// evaluated even when the first fails, so that one entry names every branch that is not static.
template <typename Result, typename Values>
static Result join_branches(Result a, Result b, Values Result::*values) {
  // One failing branch fails the whole conditional, and the values of the other are dropped.
  if (a.ok() && b.ok()) {
    (a.*values).append(b.*values);
    return a;
  }
  Result failed;
  failed.findings.append(a.findings);
  failed.findings.append(b.findings);
  return failed;
}

// `c ? "a" : (d ? "b" : "e")` yields a, b, e in that order; with `x` and `y` as the branches it
// yields two findings, one at each name.
StaticStrings evaluate_static_string(const Node *expression) {
  const Node *e = inner_expression(expression);
  StaticStrings result;
  if (auto text = literal_text(e)) {
    result.values.push_back(*text);
    return result;
  }
  auto *conditional = e->as<ConditionalExpression>();
  if (conditional == nullptr) {
    result.findings.push_back({e->start, kKeyNotStatic});
    return result;
  }
  return join_branches(evaluate_static_string(conditional->consequent),
                       evaluate_static_string(conditional->alternate), &StaticStrings::values);
}

static bool is_note_key(const Property *property) {
  const Node *key = property->key;
  if (!property->computed) {
    if (auto *name = key->as<IdentifierName>())
      return name->name == "note";
    if (auto *string = key->as<StringLiteral>())
      return string->value == "note";
    return false;
  }
  // A computed key counts only when its text is literal: `["note"]` does, while `[note]` reads a
  // variable and does not.
  auto text = literal_text(key);
  return text && *text == "note";
}

static StaticNotes notes_of_object(const ObjectExpression *object) {
  StaticNotes result;
  // This pass runs to the end before any note is read, because a spread after the note could
  // override it. It also guarantees that the next loop meets no SpreadElement, which its cast to
  // Property relies on.
  for (const Node *item : object->properties) {
    if (item->is<SpreadElement>()) {
      result.findings.push_back({item->start, kOptionsSpread});
      return result;
    }
  }
  for (const Node *item : object->properties) {
    auto *property = static_cast<const Property *>(item);
    if (!is_note_key(property))
      continue;
    // Accessors, methods and the shorthand `{ note }` are refused before their value is looked at.
    if (property->property_kind != PropertyKind::Init || property->method || property->shorthand) {
      result.findings.push_back({property->start, kNoteNotStatic});
      return result;
    }
    StaticStrings texts = evaluate_static_string(property->value);
    if (!texts.ok()) {
      result.findings = std::move(texts.findings);
      return result;
    }
    for (uint32_t i = 0; i < texts.values.size(); ++i)
      result.notes.push_back(texts.values[i]);
    return result;
  }
  // An absent note is still one list entry, so `c ? { note: "a" } : {}` joins to "a" followed by
  // an absent note.
  result.notes = no_note();
  return result;
}

StaticNotes evaluate_options(const Node *expression) {
  StaticNotes result;
  // Null has to be handled before unwrapping, which dereferences its argument.
  if (expression == nullptr) {
    result.notes = no_note();
    return result;
  }
  const Node *e = inner_expression(expression);
  if (auto *object = e->as<ObjectExpression>())
    return notes_of_object(object);
  auto *conditional = e->as<ConditionalExpression>();
  if (conditional == nullptr) {
    result.findings.push_back({e->start, kOptionsNotStatic});
    return result;
  }
  return join_branches(evaluate_options(conditional->consequent),
                       evaluate_options(conditional->alternate), &StaticNotes::notes);
}

} // namespace vorn::expr
