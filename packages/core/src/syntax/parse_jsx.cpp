// JSX: elements and fragments with their names, attributes and children. The lexer has a
// scanning mode for the inside of a tag and one for children; every token is consumed in the
// mode that the token after it needs, so each rule says how the `>` that ends it is consumed.
// The expressions inside braces stand on their own: no restriction of an enclosing
// expression (`in` in a for head, typed arrows in a conditional's `?` branch) reaches them.
#include <string_view>

#include "syntax/parser_impl.h"
#include "syntax/ts_grammar.h"

namespace vorn::syntax {

using K = TokenKind;

namespace {

// Where an element stands, which decides how the token after its final `>` is scanned.
enum class After : uint8_t { Expression, Tag, Child };

// Consumes the last token of a construct, `>` or `}`, in the mode its surroundings need. In
// `<p><b/> hi</p>` the `>` of `<b/>` takes After::Child, so that ` hi` is scanned as text.
void consume_close(Parser &p, After after) {
  switch (after) {
  case After::Expression:
    p.advance();
    break;
  case After::Tag:
    p.advance_jsx_tag();
    break;
  case After::Child:
    p.advance_jsx_child();
    break;
  }
}

// Lower-case names and names with a dash are intrinsic elements (`div`, `my-el`); others name
// a binding (`Foo`, `_x`, `$y`).
bool is_intrinsic(std::string_view name) {
  // The emptiness test guards name[0]. `this` also passes as lower-case, so the caller has to
  // exclude it.
  return (!name.empty() && name[0] >= 'a' && name[0] <= 'z') ||
         name.find('-') != std::string_view::npos;
}

JSXIdentifier *parse_jsx_identifier(Parser &p) {
  auto *node = p.make<JSXIdentifier>(p.tok().start);
  if (!p.at(K::Identifier)) {
    p.error_expected("a JSX identifier");
    return node;
  }
  // The value is read before advancing, which replaces the current token. Tag mode follows because
  // `.`, `:`, `=` or another attribute may come next.
  node->name = p.tok().value;
  p.advance_jsx_tag();
  return p.finish(node);
}

// The object of a member name or a plain element name: `this`, or a reference to a binding.
Node *name_object(Parser &p, JSXIdentifier *id) {
  if (id->name == "this") {
    auto *self = p.make<ThisExpression>(id->start);
    self->end = id->end;
    return self;
  }
  auto *ref = p.make<IdentifierReference>(id->start);
  ref->end = id->end;
  ref->name = id->name;
  return ref;
}

Node *parse_element_name(Parser &p) {
  JSXIdentifier *first = parse_jsx_identifier(p);
  if (p.at(K::Colon)) {
    p.advance_jsx_tag();
    auto *node = p.make<JSXNamespacedName>(first->start);
    node->name_space = first;
    node->name = parse_jsx_identifier(p);
    return p.finish(node);
  }
  // `div` stays a JSXIdentifier, `Foo` becomes an IdentifierReference, and `this` becomes a
  // ThisExpression although it is lower-case.
  if (!p.at(K::Dot))
    return is_intrinsic(first->name) && first->name != "this" ? static_cast<Node *>(first)
                                                              : name_object(p, first);
  // Before a dot even a lower-case name is an object: in `<foo.bar>`, `foo` is a reference and not
  // an intrinsic element.
  Node *name = name_object(p, first);
  uint32_t links = 0;
  // Builds leftwards: `a.b.c` becomes a member `c` whose object is the member `a.b`, and both
  // start at `a`. The loop also ends when chain_link_ok() refuses another link.
  while (p.at(K::Dot) && ts::chain_link_ok(p, links)) {
    p.advance_jsx_tag();
    auto *member = p.make<JSXMemberExpression>(name->start);
    member->object = name;
    member->property = parse_jsx_identifier(p);
    name = p.finish(member);
  }
  return name;
}

// Whether a closing tag names the same element as its opening tag.
bool same_name(const Node *a, const Node *b) {
  for (;;) {
    // Must come before the switch, whose casts treat `b` as having the kind of `a`.
    if (a->kind != b->kind)
      return false;
    switch (a->kind) {
    case NodeKind::JSXIdentifier:
      return static_cast<const JSXIdentifier *>(a)->name ==
             static_cast<const JSXIdentifier *>(b)->name;
    case NodeKind::IdentifierReference:
      return static_cast<const IdentifierReference *>(a)->name ==
             static_cast<const IdentifierReference *>(b)->name;
    case NodeKind::ThisExpression:
      return true;
    case NodeKind::JSXNamespacedName: {
      auto *x = static_cast<const JSXNamespacedName *>(a);
      auto *y = static_cast<const JSXNamespacedName *>(b);
      return x->name_space->name == y->name_space->name && x->name->name == y->name->name;
    }
    case NodeKind::JSXMemberExpression: {
      auto *x = static_cast<const JSXMemberExpression *>(a);
      auto *y = static_cast<const JSXMemberExpression *>(b);
      if (x->property->name != y->property->name)
        return false;
      // Steps down both chains together, so `a.b.c` is compared as `c`, then `b`, then `a`,
      // without recursion.
      a = x->object;
      b = y->object;
      break;
    }
    default:
      return false;
    }
  }
}

std::string_view source_of(const Parser &p, const Node *node) {
  return p.source().substr(node->start, node->end - node->start);
}

// `{`: an expression container, the empty expression `{}` / `{/* comment */}`, or (among
// children) a spread child `{...xs}`. The current token is `{`.
Node *parse_expression_container(Parser &p, After after) {
  uint32_t start = p.tok().start;
  // A plain advance, since what follows the brace is ordinary expression code and not tag or child
  // content.
  p.advance(); // {
  Parser::ContextScope scope(p);
  p.ctx().allow_in = true;
  p.ctx().in_conditional_consequent = false;
  Node *node;
  // Only a child may be a spread here; the spread among attributes, `{...props}`, is read by
  // parse_attribute().
  if (after == After::Child && p.at(K::Ellipsis)) {
    p.advance();
    auto *spread = p.make<JSXSpreadChild>(start);
    spread->expression = p.parse_expression();
    node = spread;
  } else {
    auto *container = p.make<JSXExpressionContainer>(start);
    if (p.at(K::RBrace)) {
      auto *empty = p.make<JSXEmptyExpression>(p.prev_end());
      empty->end = p.tok().start;
      container->expression = empty;
    } else {
      container->expression = p.parse_expression();
    }
    node = container;
  }
  // Checked by hand instead of with expect(), because the mode for consuming `}` depends on
  // `after`.
  if (!p.at(K::RBrace)) {
    p.error_expected("'}'");
    return node;
  }
  consume_close(p, after);
  return p.finish(node);
}

Node *parse_element_after_less(Parser &p, uint32_t start, After after);

Node *parse_attribute_value(Parser &p) {
  switch (p.kind()) {
  case K::String: {
    auto *node = p.make<StringLiteral>(p.tok().start);
    node->value = p.tok().value;
    p.advance_jsx_tag();
    return p.finish(node);
  }
  case K::LBrace:
    return parse_expression_container(p, After::Tag);
  case K::Less: {
    // The offset is saved before `<` is consumed, since parse_element_after_less() starts past it.
    // After::Tag lets `d` in `<a b=<c/> d/>` be scanned as the next attribute's name.
    uint32_t start = p.tok().start;
    p.advance_jsx_tag();
    return parse_element_after_less(p, start, After::Tag);
  }
  default:
    p.error_expected("'{' or a JSX element as the attribute value");
    return p.error_node();
  }
}

Node *parse_attribute(Parser &p) {
  uint32_t start = p.tok().start;
  if (p.at(K::LBrace)) {
    p.advance();
    p.expect(K::Ellipsis);
    Parser::ContextScope scope(p);
    p.ctx().allow_in = true;
    p.ctx().in_conditional_consequent = false;
    auto *node = p.make<JSXSpreadAttribute>(start);
    node->argument = p.parse_expression();
    if (!p.at(K::RBrace)) {
      p.error_expected("'}'");
      return node;
    }
    // The braces switch modes: `{` and `...` lead into an expression, while `}` leads back to the
    // rest of the tag.
    p.advance_jsx_tag();
    return p.finish(node);
  }
  auto *node = p.make<JSXAttribute>(start);
  JSXIdentifier *name = parse_jsx_identifier(p);
  node->name = name;
  if (p.at(K::Colon)) {
    p.advance_jsx_tag();
    auto *namespaced = p.make<JSXNamespacedName>(start);
    namespaced->name_space = name;
    namespaced->name = parse_jsx_identifier(p);
    node->name = p.finish(namespaced);
  }
  // An attribute without `=`, as in `<input disabled/>`, is complete with its name alone and gets
  // no value node.
  if (p.at(K::Equal)) {
    p.advance_jsx_tag();
    node->value = parse_attribute_value(p);
  }
  return p.finish(node);
}

// Children up to `</`. Returns with the `<` of the closing tag consumed (its offset in
// `closing_start`) and the current token `/`.
NodeList parse_children(Parser &p, uint32_t &closing_start) {
  // Children gather above this mark on the parser's shared list. Nested elements use the same
  // list, so a child is pushed only after it has been parsed completely.
  size_t mark = p.list_mark();
  for (;;) {
    switch (p.kind()) {
    case K::JSXText: {
      auto *text = p.make<JSXText>(p.tok().start);
      text->value = p.tok().value;
      text->raw = p.source().substr(p.tok().start, p.tok().end - p.tok().start);
      p.advance_jsx_child();
      p.list_push(p.finish(text));
      break;
    }
    case K::LBrace:
      p.list_push(parse_expression_container(p, After::Child));
      break;
    case K::Less: {
      uint32_t start = p.tok().start;
      // One `<` may open a child or the closing tag, and only the token after it tells which.
      p.advance_jsx_tag();
      if (p.at(K::Slash)) {
        closing_start = start;
        return p.node_list_from(mark);
      }
      p.list_push(parse_element_after_less(p, start, After::Child));
      break;
    }
    default:
      // Reached for example at end of file in an unclosed `<a>`; `closing_start` then keeps the
      // caller's value.
      p.error_expected("a closing JSX tag");
      return p.node_list_from(mark);
    }
  }
}

// Starts at the `>` of `<>`. Only `>` may follow the closing `/`, so `<></a>` is an error.
Node *parse_fragment(Parser &p, uint32_t start, After after) {
  auto *node = p.make<JSXFragment>(start);
  p.advance_jsx_child(); // > of <>
  uint32_t closing_start = 0;
  node->children = parse_children(p, closing_start);
  p.advance_jsx_tag(); // /
  if (!p.at(K::Greater)) {
    p.error_expected("'>' closing the JSX fragment");
    return node;
  }
  consume_close(p, after);
  return p.finish(node);
}

Node *parse_element_after_less(Parser &p, uint32_t start, After after) {
  // Elements recurse through children and attribute values, so each level passes this guard, and a
  // refused level yields an error node.
  Parser::Nesting guard(p);
  if (!guard)
    return p.error_node();
  if (p.at(K::Greater))
    return parse_fragment(p, start, after);
  auto *element = p.make<JSXElement>(start);
  auto *opening = p.make<JSXOpeningElement>(start);
  element->opening = opening;
  opening->name = parse_element_name(p);
  if (p.typescript() && p.at(K::Less)) {
    opening->type_arguments = ts::parse_type_argument_list(p, true);
  }
  size_t mark = p.list_mark();
  while (!p.at(K::Greater) && !p.at(K::Slash) && !p.at(K::EndOfFile)) {
    p.list_push(parse_attribute(p));
  }
  // Taken off the shared list before the children are parsed, which use that list too.
  opening->attributes = p.node_list_from(mark);
  if (p.at(K::Slash)) {
    p.advance_jsx_tag();
    opening->self_closing = true;
    if (!p.at(K::Greater)) {
      p.error_expected("'>'");
      return element;
    }
    // Consumed before either node is finished, so that both end after the `>`: for `<a/>` at
    // offset 0 both cover 0 to 4.
    consume_close(p, after);
    p.finish(opening);
    return p.finish(element);
  }
  if (!p.at(K::Greater)) {
    p.error_expected("'>'");
    return element;
  }
  // Child mode whatever `after` says, because this `>` is followed by the element's own children;
  // `after` applies to the element's final `>`.
  p.advance_jsx_child();
  p.finish(opening);
  uint32_t closing_start = 0;
  element->children = parse_children(p, closing_start);
  auto *closing = p.make<JSXClosingElement>(closing_start);
  p.advance_jsx_tag(); // /
  closing->name = parse_element_name(p);
  // After a failure the closing name may be incomplete, so names are compared only while parsing
  // is still sound. `<a.b></a>` is reported at the closing `a`, quoting 'a.b'.
  if (!p.failed() && !same_name(opening->name, closing->name)) {
    std::string message = "Expected corresponding JSX closing tag for '";
    message += source_of(p, opening->name);
    message += "'";
    p.error_at(closing->name->start, message);
    return element;
  }
  if (!p.at(K::Greater)) {
    p.error_expected("'>'");
    return element;
  }
  consume_close(p, after);
  p.finish(closing);
  // Attached only once its `>` has been read; a self-closing element returns earlier and never
  // gets one.
  element->closing = closing;
  return p.finish(element);
}

} // namespace

void Parser::advance_jsx_tag() {
  if (failed_)
    return;
  // Recorded before the lexer moves on, as current() is then replaced; the start of an empty `{}`
  // expression relies on it.
  prev_end_ = lexer_.current().end;
  lexer_.next_jsx_tag();
  if (!errors_.empty())
    fail();
}

void Parser::advance_jsx_child() {
  if (failed_)
    return;
  prev_end_ = lexer_.current().end;
  lexer_.next_jsx_child();
  // A lexer error in this mode stops the parser at once, and later calls return without moving.
  if (!errors_.empty())
    fail();
}

Node *Parser::parse_jsx_element_or_fragment() {
  uint32_t start = tok().start;
  advance_jsx_tag(); // <
  // After::Expression, because ordinary code follows the outermost element, such as the `;` after
  // `x = <a/>`.
  return parse_element_after_less(*this, start, After::Expression);
}

} // namespace vorn::syntax
