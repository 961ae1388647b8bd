// Binding patterns of declarations and parameters, and the reinterpretation of object and array
// literals as assignment patterns (`[a, b] = [b, a]`, `for ({x} of list)`).
#include "syntax/parser_impl.h"

namespace vorn::syntax {

// The node is made before the token is tested, so a caller gets a BindingIdentifier even when the
// name is missing. On that path it stays unnamed and skips both finish() and the name check.
BindingIdentifier *Parser::parse_binding_identifier() {
  auto *id = make<BindingIdentifier>(tok().start);
  id->ambient = ctx_.ambient;
  if (!at_identifier()) {
    error_expected("an identifier");
    return id;
  }
  id->name = token_name();
  advance();
  finish(id);
  check_binding_name(id);
  return id;
}

// There is no error branch here: a token that opens no pattern goes to parse_binding_identifier,
// which reports it.
Node *Parser::parse_binding_pattern() {
  switch (kind()) {
  case TokenKind::LBrace:
    return parse_object_binding_pattern();
  case TokenKind::LBracket:
    return parse_array_binding_pattern();
  default:
    return parse_binding_identifier();
  }
}

// Reads a pattern with an optional default. `a` comes back as the bare pattern, while `a = 1` is
// wrapped in an AssignmentPattern that starts where `a` does. Property values and array elements
// both recurse through here, so defaults may nest at each level.
Node *Parser::parse_binding_element() {
  uint32_t start = tok().start;
  Node *pattern = parse_binding_pattern();
  if (!at(TokenKind::Equal))
    return pattern;
  advance();
  auto *assign = make<AssignmentPattern>(start);
  assign->left = pattern;
  {
    // parse_for clears allow_in for its head, but inside a pattern `in` is an ordinary operator
    // again: `for (let [a = b in c] of d)`. The scope confines the change to the default.
    ContextScope scope(*this);
    ctx_.allow_in = true;
    assign->right = parse_assignment_expression();
  }
  return finish(assign);
}

Node *Parser::parse_object_binding_pattern() {
  uint32_t start = tok().start;
  // One level per pattern bounds the recursion, so very deep input ends in an error node.
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  advance();
  auto *object = make<ObjectPattern>(start);
  // Properties gather on the parser's shared list from this mark on. A nested pattern marks and
  // collects its own run before control returns here.
  size_t mark = list_mark();
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    uint32_t item_start = tok().start;
    if (eat(TokenKind::Ellipsis)) {
      auto *rest = make<RestElement>(item_start);
      // An object rest binds a plain name only, whereas the array rest below takes a whole
      // pattern.
      rest->argument = parse_binding_identifier();
      list_push(finish(rest));
      // Only a comma gets this message. Another stray token is reported by the expect() after the
      // loop.
      if (at(TokenKind::Comma)) {
        error_at(tok().start, "A rest element must be last in a destructuring pattern");
        break;
      }
      break;
    }
    auto *prop = make<BindingProperty>(item_start);
    // This has to be read before the key is consumed. A key that is no identifier here, such as a
    // string or a number, can still name a property but then needs a colon.
    bool shorthand = at_identifier();
    bool computed = false;
    prop->key = parse_property_key(computed, false);
    prop->computed = computed;
    if (eat(TokenKind::Colon)) {
      prop->value = parse_binding_element();
    } else if (shorthand && prop->key->is<IdentifierName>()) {
      prop->shorthand = true;
      // In `{a}` one token is both key and binding, so a second node is made with the key's name
      // and range. It does not come from parse_binding_identifier, so the ambient flag and the
      // name check are repeated here.
      auto *key = static_cast<IdentifierName *>(prop->key);
      auto *binding = make<BindingIdentifier>(key->start);
      binding->name = key->name;
      binding->end = key->end;
      binding->ambient = ctx_.ambient;
      check_binding_name(binding);
      if (at(TokenKind::Equal)) {
        advance();
        auto *assign = make<AssignmentPattern>(key->start);
        assign->left = binding;
        ContextScope scope(*this);
        ctx_.allow_in = true;
        assign->right = parse_assignment_expression();
        prop->value = finish(assign);
      } else {
        prop->value = binding;
      }
    } else {
      error_expected("':'");
      break;
    }
    list_push(finish(prop));
    // The comma is demanded only when no `}` follows. After `{a,` the loop test sees the `}` and
    // ends, which is how a trailing comma is accepted.
    if (!at(TokenKind::RBrace))
      expect(TokenKind::Comma);
  }
  expect(TokenKind::RBrace);
  object->properties = node_list_from(mark);
  return finish(object);
}

Node *Parser::parse_array_binding_pattern() {
  uint32_t start = tok().start;
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  advance();
  auto *array = make<ArrayPattern>(start);
  size_t mark = list_mark();
  while (!at(TokenKind::RBracket) && !at(TokenKind::EndOfFile)) {
    // A comma where an element could start is a hole. The comma after an element is taken at the
    // end of the loop, so `[a,]` has one element, while `[a,,b]` has three: `a`, an Elision and
    // `b`.
    if (at(TokenKind::Comma)) {
      list_push(finish(make<Elision>(tok().start)));
      advance();
      continue;
    }
    uint32_t item_start = tok().start;
    if (eat(TokenKind::Ellipsis)) {
      auto *rest = make<RestElement>(item_start);
      // This calls parse_binding_pattern, not parse_binding_element, so `[...[a, b]]` is accepted
      // but a default after the rest is not.
      rest->argument = parse_binding_pattern();
      list_push(finish(rest));
      if (!at(TokenKind::RBracket)) {
        error_at(tok().start, "A rest element must be last in a destructuring pattern");
      }
      break;
    }
    list_push(parse_binding_element());
    if (!at(TokenKind::RBracket))
      expect(TokenKind::Comma);
  }
  expect(TokenKind::RBracket);
  array->elements = node_list_from(mark);
  return finish(array);
}

// ---- literals reinterpreted as assignment targets -------------------------------------------

bool Parser::spread_before_comma(const Node *spread) const {
  // Nodes are compared by identity. Element counts cannot help, because `[...a]` and `[...a,]`
  // both hold one element.
  for (const Node *s : spreads_before_comma_) {
    if (s == spread)
      return true;
  }
  return false;
}

// `expr` stands where an assignment target is required. With `allow_pattern`, object and array
// literals become patterns (only for `=`, for-in/of heads and nested elements).
Node *Parser::to_assignment_target(Node *expr, bool allow_pattern, bool allow_call) {
  if (failed_)
    return expr;
  if (allow_pattern) {
    if (auto *object = expr->as<ObjectExpression>()) {
      auto *pattern = make<ObjectPattern>(object->start);
      // The parser is already past this text, so ends are copied from the literal's nodes instead
      // of being set by finish().
      pattern->end = object->end;
      size_t mark = list_mark();
      for (uint32_t i = 0; i < object->properties.size; ++i) {
        Node *item = object->properties[i];
        if (auto *spread = item->as<SpreadElement>()) {
          // A rest is misplaced if another item follows it or if just a comma does.
          if (i + 1 != object->properties.size || spread_before_comma(spread)) {
            error_at(spread->start, "A rest element must be last in a destructuring pattern");
            break;
          }
          auto *rest = make<RestElement>(spread->start);
          rest->end = spread->end;
          // Patterns are refused here, so `({...{a}} = b)` is an error; the array branch passes
          // true and accepts `[...[a]] = b`.
          rest->argument = to_assignment_target(spread->argument, false);
          list_push(rest);
          continue;
        }
        // The cast is unchecked: it relies on an object literal holding nothing but SpreadElement
        // and Property nodes.
        auto *prop = static_cast<Property *>(item);
        if (prop->method || prop->property_kind != PropertyKind::Init) {
          error_at(prop->start, "Invalid destructuring assignment target");
          break;
        }
        auto *binding = make<BindingProperty>(prop->start);
        binding->end = prop->end;
        binding->key = prop->key;
        binding->computed = prop->computed;
        binding->shorthand = prop->shorthand;
        binding->value = to_assignment_pattern_element(prop->value);
        list_push(binding);
      }
      pattern->properties = node_list_from(mark);
      return pattern;
    }
    if (auto *array = expr->as<ArrayExpression>()) {
      auto *pattern = make<ArrayPattern>(array->start);
      pattern->end = array->end;
      size_t mark = list_mark();
      for (uint32_t i = 0; i < array->elements.size; ++i) {
        Node *item = array->elements[i];
        if (auto *spread = item->as<SpreadElement>()) {
          if (i + 1 != array->elements.size || spread_before_comma(spread)) {
            error_at(spread->start, "A rest element must be last in a destructuring pattern");
            break;
          }
          auto *rest = make<RestElement>(spread->start);
          rest->end = spread->end;
          rest->argument = to_assignment_target(spread->argument, true);
          list_push(rest);
          continue;
        }
        // A hole means the same in a literal and in a pattern, so its node is reused.
        list_push(item->is<Elision>() ? item : to_assignment_pattern_element(item));
      }
      pattern->elements = node_list_from(mark);
      return pattern;
    }
  }
  if (is_simple_target(expr, allow_call))
    return expr;
  error_at(expr->start, "Invalid assignment target");
  return expr;
}

// An element of a pattern: a target, or a target with a default (`a = 1`).
Node *Parser::to_assignment_pattern_element(Node *expr) {
  if (auto *assign = expr->as<AssignmentExpression>()) {
    // Only a plain `=` introduces a default. For `[a += 1] = b` the whole element falls through
    // and is judged as a target itself.
    if (assign->op == AssignmentOperator::Assign) {
      auto *pattern = make<AssignmentPattern>(assign->start);
      pattern->end = assign->end;
      pattern->left = assign->left; // already a target: checked when the `=` was parsed,
      pattern->right = assign->right;
      // but for a shorthand's name (`{eval = 1}`), which was no target until now.
      if (assign->left->is<IdentifierReference>() && !is_simple_target(assign->left, false))
        error_at(assign->left->start, "Invalid assignment target");
      return pattern;
    }
  }
  return to_assignment_target(expr, true);
}

} // namespace vorn::syntax
