// Rules of the TypeScript grammar shared by its files (types, declarations, JSX type
// arguments). Internal to the parser: everything here works on the Parser's cursor.
#pragma once

#include "syntax/parser_impl.h"

namespace vorn::syntax::ts {

// Runs `probe` on a snapshot and always rewinds: a lookahead of any length. Kept out of line so
// that the snapshot never sits in the frame of a recursive rule.
template <class Probe> [[gnu::noinline]] bool look_ahead(Parser &p, Probe &&probe) {
  Parser::Snapshot s = p.snapshot();
  p.begin_speculation();
  bool result = probe();
  p.end_speculation();
  p.rewind(s);
  return result;
}

// Chains built by a loop (`A.B.C`, `T[][]`, `<a.b.c>`) nest the tree one level per link, so
// they count against the nesting limit as recursion does: walkers of the tree stay bounded.
// Call once per link; false (and the parse given up) past the limit.
inline bool chain_link_ok(Parser &p, uint32_t &links) {
  if (++links <= kMaxNestingDepth)
    return true;
  p.error_too_deep();
  return false;
}

// `>` and the longer tokens that begin with it, which close a type list after a split.
inline bool is_greater_like(TokenKind k) {
  return k == TokenKind::Greater || k == TokenKind::ShiftRight ||
         k == TokenKind::ShiftRightUnsigned || k == TokenKind::GreaterEqual ||
         k == TokenKind::ShiftRightEqual || k == TokenKind::ShiftRightUnsignedEqual;
}

// The text of an identifier or keyword token (keywords cannot be escaped).
inline std::string_view name_of(const Parser &p) {
  const Token &t = p.tok();
  if (t.kind == TokenKind::Identifier)
    return t.value;
  return p.source().substr(t.start, t.end - t.start);
}

// A name node (IdentifierName, IdentifierReference, BindingIdentifier, JSXIdentifier) from the
// current identifier or keyword token.
template <class T> T *make_name(Parser &p) {
  T *node = p.make<T>(p.tok().start);
  node->name = name_of(p);
  p.advance();
  return p.finish(node);
}

// Modifier keywords that TypeScript's parser takes before members and parameters.
inline bool is_modifier_kind(TokenKind k) {
  switch (k) {
  case TokenKind::Abstract:
  case TokenKind::Accessor:
  case TokenKind::Async:
  case TokenKind::Const:
  case TokenKind::Declare:
  case TokenKind::Default:
  case TokenKind::Export:
  case TokenKind::In:
  case TokenKind::Out:
  case TokenKind::Override:
  case TokenKind::Private:
  case TokenKind::Protected:
  case TokenKind::Public:
  case TokenKind::Readonly:
  case TokenKind::Static:
    return true;
  default:
    return false;
  }
}

inline bool is_literal_property_name(TokenKind k) {
  return is_identifier_name(k) || k == TokenKind::String || k == TokenKind::Number ||
         k == TokenKind::BigInt;
}

// What may follow a modifier: a property name, `[`, `{`, `*` or `...`.
inline bool can_follow_modifier(TokenKind k) {
  return k == TokenKind::LBracket || k == TokenKind::LBrace || k == TokenKind::Star ||
         k == TokenKind::Ellipsis || is_literal_property_name(k);
}

// At a modifier keyword of a type member or type parameter: whether it acts as a modifier
// (the next token is on the same line and can follow one) rather than as a name.
inline bool modifier_applies(Parser &p) {
  if (p.at(TokenKind::Static))
    return can_follow_modifier(p.peek());
  Token next = p.peek_token();
  return !next.newline_before && can_follow_modifier(next.kind);
}

// Where an entity name stands, which decides the words it may hold.
enum class EntityName : uint8_t {
  Type,        // `T`, `A.B`: any IdentifierName (`if.X` is a name to TypeScript)
  Query,       // `typeof a.b`: the same, and `this` first
  Heritage,    // `interface I extends A.B`: an expression, `this` or a non-reserved name first
  ImportAlias, // `import x = A.B`: non-reserved names throughout
};

// `A.B.C`: an IdentifierReference qualified by IdentifierNames, as `rules` admit them.
Node *parse_entity_name(Parser &p, EntityName rules);

// `<T, U>`; the current token is `<`. With `jsx_tag`, the token after the `>` is scanned as
// part of a JSX tag (`<Foo<T> data-x="1" />`).
TSTypeParameterInstantiation *parse_type_argument_list(Parser &p, bool jsx_tag);

// One member of an object type or interface body, with its separator (parse_type_members.cpp).
Node *parse_type_member(Parser &p);

} // namespace vorn::syntax::ts
