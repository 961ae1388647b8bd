// The members of object types and interface bodies: properties, methods, call and construct
// signatures, accessors and index signatures (also used by class bodies), with TypeScript's
// rules for when a modifier keyword is a modifier and when it is a member's name.
#include "syntax/parser_impl.h"
#include "syntax/ts_grammar.h"

namespace vorn::syntax {

using K = TokenKind;
using ts::is_literal_property_name;
using ts::is_modifier_kind;
using ts::look_ahead;
using ts::modifier_applies;

namespace {

// At `[` in an object type or class body: an index signature `[key: T]` rather than a computed
// property name.
bool probe_index_signature(Parser &p) {
  p.advance(); // [
  if (p.at(K::Ellipsis) || p.at(K::RBracket))
    return true;
  // A modifier followed by a name is a parameter property (`[public x]`); otherwise the
  // modifier keyword is itself the parameter's name (`[async: string]`).
  if (is_modifier_kind(p.kind())) {
    p.advance();
    if (p.at_identifier())
      return true;
  } else if (!p.at_identifier()) {
    return false;
  } else {
    p.advance();
  }
  if (p.at(K::Colon) || p.at(K::Comma))
    return true;
  if (!p.at(K::Question))
    return false;
  p.advance();
  return p.at(K::Colon) || p.at(K::Comma) || p.at(K::RBracket);
}

// TypeScript takes `const` as a modifier only before `enum`, and `default` only before what
// may be exported by default; elsewhere in a type member each is the member's name
// (`{ const: string }`), so `const a: string` lacks a separator.
bool type_member_modifier_applies(Parser &p) {
  if (p.at(K::Const))
    return p.peek() == K::Enum;
  if (p.at(K::Default)) {
    K next = p.peek();
    return next == K::Class || next == K::Function || next == K::Interface || next == K::Abstract ||
           next == K::Async;
  }
  return modifier_applies(p);
}

// `,` or `;` between members, or a line break / `}` standing for one.
void parse_member_separator(Parser &p) {
  if (!p.eat(K::Comma))
    p.semicolon();
}

template <class T> T *parse_signature(Parser &p, T *node) {
  node->type_parameters = p.parse_type_parameters_opt();
  if (!p.at(K::LParen)) {
    p.error_expected("'('");
    return node;
  }
  ParamList params = p.parse_formal_parameters();
  if constexpr (requires { node->this_type; })
    node->this_type = params.this_type;
  node->params = params.params;
  node->return_type = p.parse_return_type_opt();
  return node;
}

TSIndexSignature *parse_index_signature_body(Parser &p, uint32_t start, bool is_static,
                                             bool readonly) {
  auto *node = p.make<TSIndexSignature>(start);
  node->is_static = is_static;
  node->readonly = readonly;
  p.advance(); // [
  size_t mark = p.list_mark();
  while (!p.at(K::RBracket) && !p.at(K::EndOfFile)) {
    p.list_push(p.parse_formal_parameter(true));
    if (!p.eat(K::Comma))
      break;
  }
  node->parameters = p.list_from<FormalParameter>(mark);
  p.expect(K::RBracket);
  node->type_annotation = p.parse_type_annotation_opt();
  return node;
}

bool at_get_or_set_accessor(Parser &p) {
  if (!p.at(K::Get) && !p.at(K::Set))
    return false;
  TokenKind next = p.peek();
  return next == K::LBracket || is_literal_property_name(next);
}

Node *parse_method_signature(Parser &p, uint32_t start, MethodKind kind) {
  auto *node = p.make<TSMethodSignature>(start);
  node->method_kind = kind;
  node->key = p.parse_property_key(node->computed, true);
  node->optional = p.eat(K::Question);
  parse_signature(p, node);
  // TypeScript parses an accessor body in an object type and leaves it to the checker.
  if (kind != MethodKind::Method && p.at(K::LBrace)) {
    Parser::ContextScope scope(p);
    p.ctx().in_function = true;
    p.ctx().allow_return = true;
    p.parse_block();
  } else {
    parse_member_separator(p);
  }
  return p.finish(node);
}

} // namespace

namespace ts {

Node *parse_type_member(Parser &p) {
  Parser::Nesting guard(p);
  if (!guard)
    return p.error_node();
  uint32_t start = p.tok().start;
  if (p.at(K::LParen) || p.at(K::Less)) {
    auto *node = parse_signature(p, p.make<TSCallSignature>(start));
    parse_member_separator(p);
    return p.finish(node);
  }
  if (p.at(K::New) && (p.peek() == K::LParen || p.peek() == K::Less)) {
    p.advance();
    auto *node = parse_signature(p, p.make<TSConstructSignature>(start));
    parse_member_separator(p);
    return p.finish(node);
  }
  bool readonly = false;
  bool is_static = false;
  while (is_modifier_kind(p.kind()) && type_member_modifier_applies(p)) {
    readonly |= p.at(K::Readonly);
    is_static |= p.at(K::Static);
    p.advance();
  }
  if (at_get_or_set_accessor(p)) {
    MethodKind kind = p.at(K::Get) ? MethodKind::Getter : MethodKind::Setter;
    p.advance();
    return parse_method_signature(p, start, kind);
  }
  if (p.at(K::LBracket) && p.at_ts_index_signature()) {
    auto *node = parse_index_signature_body(p, start, is_static, readonly);
    parse_member_separator(p);
    return p.finish(node);
  }
  auto *property = p.make<TSPropertySignature>(start);
  property->readonly = readonly;
  property->key = p.parse_property_key(property->computed, true);
  property->optional = p.eat(K::Question);
  if (p.at(K::LParen) || p.at(K::Less)) {
    auto *node = p.make<TSMethodSignature>(start);
    node->key = property->key;
    node->computed = property->computed;
    node->optional = property->optional;
    parse_signature(p, node);
    parse_member_separator(p);
    return p.finish(node);
  }
  property->type_annotation = p.parse_type_annotation_opt();
  // An initialiser is the checker's error, not the parser's.
  if (p.eat(K::Equal))
    p.parse_assignment_expression();
  parse_member_separator(p);
  return p.finish(property);
}

} // namespace ts

bool Parser::at_ts_index_signature() {
  return at(K::LBracket) && look_ahead(*this, [&] { return probe_index_signature(*this); });
}

Node *Parser::parse_ts_index_signature(uint32_t start, const Modifiers &modifiers) {
  auto *node = parse_index_signature_body(*this, start, modifiers.is_static, modifiers.readonly);
  parse_member_separator(*this);
  return finish(node);
}

} // namespace vorn::syntax
