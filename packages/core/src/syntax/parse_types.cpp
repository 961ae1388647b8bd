// TypeScript types: every type form, type parameters and arguments, and return types with
// type predicates; the members of object types are in parse_type_members.cpp. Decisions that
// need more than one token of lookahead follow TypeScript's own parser, speculating with a
// snapshot that is rewound afterwards; those probes live in functions of their own so that the
// recursive rules keep small stack frames.
#include <algorithm>
#include <string_view>

#include "syntax/parser_impl.h"
#include "syntax/ts_grammar.h"

namespace vorn::syntax {

using K = TokenKind;
using ts::is_greater_like;
using ts::is_modifier_kind;
using ts::look_ahead;
using ts::make_name;
using ts::modifier_applies;

namespace {

constexpr const char *kEscapedKeyword = "Keywords cannot contain escape characters";

// Before a type argument, a tuple element or an index type TypeScript's parser first asks
// whether a type can start: a reserved word that starts none is not a type name there
// (`A<for>`), though a plain annotation reads any word as one (`let x: for`).
bool starts_no_type(TokenKind k) {
  if (!is_reserved_word(k))
    return false;
  switch (k) {
  case K::Void:
  case K::Null:
  case K::This:
  case K::Typeof:
  case K::New:
  case K::True:
  case K::False:
  case K::Import:
  case K::Function:
    return false;
  default:
    return true;
  }
}

// Saves and restores whether a top-level `extends` is part of the current type (false) or ends
// it (true: we are in the extends clause of a conditional type, `A extends B ? C : D`).
class ConditionalExtends {
public:
  ConditionalExtends(Parser &p, bool in_extends) : p_(p), saved_(p.ctx().in_conditional_extends) {
    p.ctx().in_conditional_extends = in_extends;
  }
  ~ConditionalExtends() { p_.ctx().in_conditional_extends = saved_; }
  ConditionalExtends(const ConditionalExtends &) = delete;
  ConditionalExtends &operator=(const ConditionalExtends &) = delete;

private:
  Parser &p_;
  bool saved_;
};

bool keyword_type(TokenKind k, TSKeyword &out) {
  switch (k) {
  case K::Any:
    out = TSKeyword::Any;
    return true;
  case K::Unknown:
    out = TSKeyword::Unknown;
    return true;
  case K::NumberKw:
    out = TSKeyword::Number;
    return true;
  case K::Bigint:
    out = TSKeyword::BigInt;
    return true;
  case K::Boolean:
    out = TSKeyword::Boolean;
    return true;
  case K::StringKw:
    out = TSKeyword::String;
    return true;
  case K::SymbolKw:
    out = TSKeyword::Symbol;
    return true;
  case K::Undefined:
    out = TSKeyword::Undefined;
    return true;
  case K::Never:
    out = TSKeyword::Never;
    return true;
  case K::ObjectKw:
    out = TSKeyword::Object;
    return true;
  default:
    return false;
  }
}

// Whether the token after the current one is `.` (`string.x` names a namespace member). Most
// keyword types are followed by a space and a punctuator, so the source is looked at before a
// token is scanned; a comment, other whitespace or a non-ASCII byte is left to the lexer.
bool followed_by_dot(Parser &p) {
  std::string_view source = p.source();
  for (size_t i = p.tok().end; i < source.size(); ++i) {
    char c = source[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
      continue;
    if (c != '.' && c != '/' && c != '\v' && c != '\f' && static_cast<unsigned char>(c) < 0x80)
      return false;
    break;
  }
  return p.peek() == K::Dot;
}

Node *parse_union_type(Parser &p);
Node *parse_type_operator(Parser &p);
Node *parse_non_array_type(Parser &p);
Node *parse_type_or_predicate(Parser &p);

bool at_type_arguments_start(Parser &p) {
  return !p.tok().newline_before && (p.at(K::Less) || p.at(K::ShiftLeft));
}

// A type keyword written with escapes: TypeScript's parser reads the keyword and rejects the
// escapes. Only the primitive type names stay names before a `.` (`\u0061ny.X`).
bool escaped_type_keyword(Parser &p) {
  switch (p.spelled_kind()) {
  case K::Void:
  case K::Null:
  case K::This:
  case K::True:
  case K::False:
  case K::Typeof:
  case K::Keyof:
  case K::Unique:
  case K::Infer:
  case K::Readonly:
    return true;
  case K::Any:
  case K::Unknown:
  case K::Never:
  case K::Undefined:
  case K::StringKw:
  case K::NumberKw:
  case K::Bigint:
  case K::Boolean:
  case K::SymbolKw:
  case K::ObjectKw:
    return p.peek() != K::Dot;
  default:
    return false;
  }
}

Node *parse_type_reference(Parser &p) {
  auto *node = p.make<TSTypeReference>(p.tok().start);
  if (p.tok().escaped && escaped_type_keyword(p)) {
    p.error_at(p.tok().start, kEscapedKeyword);
    return p.finish(node);
  }
  node->type_name = ts::parse_entity_name(p, ts::EntityName::Type);
  if (at_type_arguments_start(p))
    node->type_arguments = ts::parse_type_argument_list(p, false);
  return p.finish(node);
}

// `function` as a type is a plain name to TypeScript's parser: it takes neither a qualified
// name (`function.X`) nor type arguments (`function<T>`), so whatever follows ends the type.
Node *parse_function_keyword_type(Parser &p) {
  auto *node = p.make<TSTypeReference>(p.tok().start);
  auto *name = make_name<IdentifierReference>(p);
  name->type_position = true;
  node->type_name = name;
  return p.finish(node);
}

// ---- lookahead probes -----------------------------------------------------------------------

// After `(`: whether this is a function type's parameter list rather than a parenthesized type.
bool probe_function_type_parens(Parser &p) {
  p.advance(); // (
  if (p.at(K::RParen) || p.at(K::Ellipsis))
    return true;
  while (is_modifier_kind(p.kind()) && modifier_applies(p))
    p.advance();
  if (p.at_identifier() || p.at(K::This)) {
    p.advance();
  } else if (p.at(K::LBracket) || p.at(K::LBrace)) {
    p.parse_binding_pattern();
    if (p.failed())
      return false;
  } else {
    return false;
  }
  switch (p.kind()) {
  case K::Colon:
  case K::Comma:
  case K::Question:
  case K::Equal:
    return true;
  case K::RParen:
    p.advance();
    return p.at(K::Arrow);
  default:
    return false;
  }
}

bool at_function_type_start(Parser &p) {
  switch (p.kind()) {
  case K::Less:
  case K::New:
    return true;
  case K::LParen:
    return look_ahead(p, [&] { return probe_function_type_parens(p); });
  case K::Abstract:
    return p.peek() == K::New;
  default:
    return false;
  }
}

// After `{`: `[K in`, optionally preceded by `readonly`, `+readonly` or `-readonly`.
bool probe_mapped_type(Parser &p) {
  p.advance(); // {
  if (p.at(K::Plus) || p.at(K::Minus)) {
    p.advance();
    return p.at(K::Readonly);
  }
  if (p.at(K::Readonly))
    p.advance();
  if (!p.at(K::LBracket))
    return false;
  p.advance();
  if (!p.at_identifier())
    return false;
  p.advance();
  return p.at(K::In);
}

// In a tuple: `name:`, `name?:`, `...name:` label an element.
bool probe_tuple_label(Parser &p) {
  if (p.at(K::Ellipsis))
    p.advance();
  if (!p.at_identifier_name())
    return false;
  p.advance();
  if (p.at(K::Question))
    p.advance();
  return p.at(K::Colon);
}

// ---- type forms -----------------------------------------------------------------------------

Node *parse_function_type(Parser &p) {
  uint32_t start = p.tok().start;
  bool is_abstract = p.eat(K::Abstract);
  bool is_constructor = p.eat(K::New);
  Node *type_parameters = p.parse_type_parameters_opt();
  if (!p.at(K::LParen)) {
    p.error_expected("'('");
    return p.error_node();
  }
  ParamList params = p.parse_formal_parameters();
  p.expect(K::Arrow);
  Node *return_type = parse_type_or_predicate(p);
  if (is_constructor) {
    auto *node = p.make<TSConstructorType>(start);
    node->type_parameters = type_parameters;
    node->params = params.params;
    node->return_type = return_type;
    node->is_abstract = is_abstract;
    return p.finish(node);
  }
  auto *node = p.make<TSFunctionType>(start);
  node->type_parameters = type_parameters;
  node->this_type = params.this_type;
  node->params = params.params;
  node->return_type = return_type;
  return p.finish(node);
}

// After `|` or `&`: TypeScript rejects a bare function type as a member.
Node *parse_constituent(Parser &p, Node *(*parse_member)(Parser &), bool in_union) {
  if (at_function_type_start(p)) {
    p.error_at(p.tok().start, in_union ? "Function type notation must be parenthesized when "
                                         "used in a union type"
                                       : "Function type notation must be parenthesized when "
                                         "used in an intersection type");
    return p.error_node();
  }
  return parse_member(p);
}

// `A | B | C` or `A & B & C`, with an optional leading operator.
template <class T> Node *parse_list_type(Parser &p, TokenKind op, Node *(*parse_member)(Parser &)) {
  const bool in_union = op == K::Pipe;
  uint32_t start = p.tok().start;
  bool leading = p.eat(op);
  Node *first = leading ? parse_constituent(p, parse_member, in_union) : parse_member(p);
  if (!p.at(op))
    return first;
  size_t mark = p.list_mark();
  p.list_push(first);
  while (p.eat(op))
    p.list_push(parse_constituent(p, parse_member, in_union));
  auto *node = p.make<T>(start);
  node->types = p.node_list_from(mark);
  return p.finish(node);
}

Node *parse_intersection_type(Parser &p) {
  return parse_list_type<TSIntersectionType>(p, K::Amp, parse_type_operator);
}

Node *parse_union_type(Parser &p) {
  return parse_list_type<TSUnionType>(p, K::Pipe, parse_intersection_type);
}

// `extends C` after `infer X`. In the check position of a conditional the `extends` belongs to
// the conditional instead (`infer U extends C ? A : B`): then nothing is consumed.
[[gnu::noinline]] Node *parse_infer_constraint(Parser &p) {
  Parser::Snapshot s = p.snapshot();
  p.advance(); // extends
  Node *constraint;
  {
    ConditionalExtends scope(p, true);
    constraint = p.parse_type();
  }
  if (p.ctx().in_conditional_extends || !p.at(K::Question))
    return constraint;
  p.rewind(s);
  return nullptr;
}

Node *parse_infer_type(Parser &p) {
  auto *node = p.make<TSInferType>(p.tok().start);
  p.advance(); // infer
  auto *param = p.make<TSTypeParameter>(p.tok().start);
  param->name = p.parse_binding_identifier();
  if (p.at(K::Extends))
    param->constraint = parse_infer_constraint(p);
  node->type_parameter = p.finish(param);
  return p.finish(node);
}

Node *parse_type_operator(Parser &p) {
  TSTypeOperatorKind op;
  switch (p.kind()) {
  case K::Keyof:
    op = TSTypeOperatorKind::Keyof;
    break;
  case K::Unique:
    op = TSTypeOperatorKind::Unique;
    break;
  case K::Readonly:
    op = TSTypeOperatorKind::Readonly;
    break;
  case K::Infer:
    return parse_infer_type(p);
  default: {
    ConditionalExtends scope(p, false);
    return parse_non_array_type(p);
  }
  }
  Parser::Nesting guard(p);
  if (!guard)
    return p.error_node();
  auto *node = p.make<TSTypeOperator>(p.tok().start);
  node->op = op;
  p.advance();
  node->type = parse_type_operator(p);
  return p.finish(node);
}

// Postfix `[]` and `[K]`, which never continue on a new line.
Node *parse_postfix(Parser &p, Node *type) {
  uint32_t links = 0;
  while (p.at(K::LBracket) && !p.tok().newline_before && ts::chain_link_ok(p, links)) {
    p.advance();
    if (p.eat(K::RBracket)) {
      auto *array = p.make<TSArrayType>(type->start);
      array->element_type = type;
      type = p.finish(array);
      continue;
    }
    if (starts_no_type(p.kind())) {
      p.error_expected("']'");
      return type;
    }
    auto *access = p.make<TSIndexedAccessType>(type->start);
    access->object_type = type;
    access->index_type = p.parse_type();
    p.expect(K::RBracket);
    type = p.finish(access);
  }
  return type;
}

Node *parse_literal_type(Parser &p) {
  auto *node = p.make<TSLiteralType>(p.tok().start);
  if (p.at(K::Minus)) {
    auto *negative = p.make<UnaryExpression>(p.tok().start);
    negative->op = UnaryOperator::Minus;
    p.advance();
    negative->argument = p.parse_literal();
    node->literal = p.finish(negative);
  } else if (p.at(K::NoSubstitutionTemplate)) {
    node->literal = p.parse_template_literal(false);
  } else {
    node->literal = p.parse_literal();
  }
  return p.finish(node);
}

// `asserts x`, `asserts x is T`, `asserts this is T`.
Node *parse_asserts_predicate(Parser &p) {
  auto *node = p.make<TSTypePredicate>(p.tok().start);
  node->asserts = true;
  p.advance(); // asserts
  if (p.at(K::This)) {
    auto *self = p.make<TSThisType>(p.tok().start);
    p.advance();
    node->parameter_name = p.finish(self);
  } else {
    node->parameter_name = make_name<IdentifierName>(p);
  }
  if (p.eat(K::Is))
    node->type = p.parse_type();
  return p.finish(node);
}

Node *parse_this_type(Parser &p) {
  auto *self = p.make<TSThisType>(p.tok().start);
  p.advance();
  p.finish(self);
  if (!p.at(K::Is) || p.tok().newline_before)
    return self;
  auto *node = p.make<TSTypePredicate>(self->start);
  p.advance(); // is
  node->parameter_name = self;
  node->type = p.parse_type();
  return p.finish(node);
}

// A plain `key: value` property whose key is a name or a string.
const Property *plain_property(const Node *node) {
  auto *property = node->as<Property>();
  if (property == nullptr || property->computed || property->shorthand || property->method ||
      property->property_kind != PropertyKind::Init) {
    return nullptr;
  }
  return property->key->is<IdentifierName>() || property->key->is<StringLiteral>() ? property
                                                                                   : nullptr;
}

// The options of an import type are `{ with: { name: value, ... } }` (or `assert:`) and
// nothing else, as TypeScript's parser reads them; it reads the keyword spelled with escapes
// too, and rejects them. Reports the first fault.
bool check_import_type_options(Parser &p, const Node *options, uint32_t start) {
  auto fail = [&](uint32_t at, const char *message) {
    p.error_at(at, message);
    return false;
  };
  constexpr const char *kShape = "Expected '{ with: { ... } }' as the options of an import type";
  auto *outer = options->as<ObjectExpression>();
  if (outer == nullptr || outer->properties.size != 1)
    return fail(start, kShape);
  const Property *clause = plain_property(outer->properties[0]);
  auto *keyword = clause != nullptr ? clause->key->as<IdentifierName>() : nullptr;
  if (keyword == nullptr || (keyword->name != "with" && keyword->name != "assert"))
    return fail(start, kShape);
  // A name whose text is longer than its value was written with an escape.
  if (keyword->end - keyword->start != keyword->name.size())
    return fail(keyword->start, kEscapedKeyword);
  auto *attributes = clause->value->as<ObjectExpression>();
  if (attributes == nullptr)
    return fail(start, kShape);
  for (const Node *attribute : attributes->properties) {
    if (plain_property(attribute) == nullptr)
      return fail(start, kShape);
  }
  return true;
}

Node *parse_import_type(Parser &p, uint32_t start, bool is_type_of) {
  auto *node = p.make<TSImportType>(start);
  node->is_type_of = is_type_of;
  p.expect(K::Import);
  p.expect(K::LParen);
  node->argument = p.parse_type();
  if (p.eat(K::Comma)) {
    uint32_t options_start = p.tok().start;
    node->options = p.at(K::LBrace) ? p.parse_object_literal() : p.error_node();
    if (!p.failed() && !check_import_type_options(p, node->options, options_start))
      return p.finish(node);
  }
  p.expect(K::RParen);
  if (p.eat(K::Dot)) {
    Node *qualifier = p.parse_identifier_name();
    uint32_t links = 0;
    while (p.at(K::Dot) && ts::chain_link_ok(p, links)) {
      p.advance();
      auto *qualified = p.make<TSQualifiedName>(qualifier->start);
      qualified->left = qualifier;
      qualified->right = p.parse_identifier_name();
      qualifier = p.finish(qualified);
    }
    node->qualifier = qualifier;
  }
  if (at_type_arguments_start(p))
    node->type_arguments = ts::parse_type_argument_list(p, false);
  return p.finish(node);
}

Node *parse_type_query(Parser &p) {
  uint32_t start = p.tok().start;
  p.advance(); // typeof
  if (p.at(K::Import))
    return parse_import_type(p, start, true);
  auto *node = p.make<TSTypeQuery>(start);
  node->expr_name = ts::parse_entity_name(p, ts::EntityName::Query);
  if (!p.tok().newline_before && p.at(K::Less)) {
    node->type_arguments = ts::parse_type_argument_list(p, false);
  }
  return p.finish(node);
}

// `` `a${T}b${U}c` ``: the current token is the template head.
Node *parse_template_literal_type(Parser &p) {
  auto *node = p.make<TSTemplateLiteralType>(p.tok().start);
  // Quasis and types alternate on the scratch stack; they are split into two lists after.
  size_t mark = p.list_mark();
  p.list_push(p.parse_template_element(false));
  for (;;) {
    Node *type = p.parse_type();
    if (!p.at(K::RBrace)) {
      p.error_expected("'}'");
      break;
    }
    p.rescan_template_continuation();
    bool tail = p.at(K::TemplateTail);
    p.list_push(type);
    p.list_push(p.parse_template_element(false));
    if (tail || p.failed())
      break;
  }
  NodeList all = p.node_list_from(mark);
  size_t quasis = p.list_mark();
  for (uint32_t i = 0; i < all.size; i += 2)
    p.list_push(all[i]);
  node->quasis = p.list_from<TemplateElement>(quasis);
  size_t types = p.list_mark();
  for (uint32_t i = 1; i < all.size; i += 2)
    p.list_push(all[i]);
  node->types = p.node_list_from(types);
  return p.finish(node);
}

Node *parse_parenthesized_type(Parser &p) {
  auto *node = p.make<TSParenthesizedType>(p.tok().start);
  p.advance(); // (
  node->type = p.parse_type();
  p.expect(K::RParen);
  return p.finish(node);
}

Node *parse_tuple_element(Parser &p) {
  uint32_t start = p.tok().start;
  if (look_ahead(p, [&] { return probe_tuple_label(p); })) {
    bool rest = p.eat(K::Ellipsis);
    auto *member = p.make<TSNamedTupleMember>(p.tok().start);
    member->label = make_name<IdentifierName>(p);
    member->optional = p.eat(K::Question);
    p.expect(K::Colon);
    member->element_type = p.parse_type();
    p.finish(member);
    if (!rest)
      return member;
    auto *node = p.make<TSRestType>(start);
    node->type = member;
    return p.finish(node);
  }
  if (p.eat(K::Ellipsis)) {
    auto *node = p.make<TSRestType>(start);
    node->type = p.parse_type();
    return p.finish(node);
  }
  Node *type = p.parse_type();
  if (!p.at(K::Question))
    return type;
  p.advance();
  auto *node = p.make<TSOptionalType>(start);
  node->type = type;
  return p.finish(node);
}

Node *parse_tuple_type(Parser &p) {
  auto *node = p.make<TSTupleType>(p.tok().start);
  p.advance(); // [
  size_t mark = p.list_mark();
  while (!p.at(K::RBracket) && !p.at(K::EndOfFile)) {
    if (starts_no_type(p.kind())) {
      p.error_expected("a type");
      break;
    }
    p.list_push(parse_tuple_element(p));
    if (!p.eat(K::Comma))
      break;
  }
  node->element_types = p.node_list_from(mark);
  p.expect(K::RBracket);
  return p.finish(node);
}

// `+`, `-` or nothing before `readonly` / `?` in a mapped type.
TSMappedModifier parse_mapped_modifier(Parser &p, TokenKind word) {
  TSMappedModifier modifier = TSMappedModifier::Present;
  if (p.eat(K::Plus)) {
    modifier = TSMappedModifier::Plus;
  } else if (p.eat(K::Minus)) {
    modifier = TSMappedModifier::Minus;
  } else if (!p.at(word)) {
    return TSMappedModifier::None;
  }
  p.expect(word);
  return modifier;
}

Node *parse_mapped_type(Parser &p) {
  auto *node = p.make<TSMappedType>(p.tok().start);
  p.advance(); // {
  node->readonly = parse_mapped_modifier(p, K::Readonly);
  p.expect(K::LBracket);
  auto *param = p.make<TSTypeParameter>(p.tok().start);
  param->name = p.parse_binding_identifier();
  p.expect(K::In);
  param->constraint = p.parse_type();
  node->type_parameter = p.finish(param);
  if (p.eat(K::As))
    node->name_type = p.parse_type();
  p.expect(K::RBracket);
  node->optional = parse_mapped_modifier(p, K::Question);
  node->type_annotation = p.parse_type_annotation_opt();
  p.semicolon();
  // TypeScript parses members after the mapping and leaves their rejection to the checker.
  while (!p.at(K::RBrace) && !p.at(K::EndOfFile))
    ts::parse_type_member(p);
  p.expect(K::RBrace);
  return p.finish(node);
}

Node *parse_type_literal(Parser &p) {
  auto *node = p.make<TSTypeLiteral>(p.tok().start);
  p.advance(); // {
  size_t mark = p.list_mark();
  while (!p.at(K::RBrace) && !p.at(K::EndOfFile))
    p.list_push(ts::parse_type_member(p));
  node->members = p.node_list_from(mark);
  p.expect(K::RBrace);
  return p.finish(node);
}

Node *parse_non_array_type(Parser &p) {
  return parse_postfix(p, [&]() -> Node * {
    uint32_t start = p.tok().start;
    TSKeyword keyword;
    if (keyword_type(p.kind(), keyword) && !followed_by_dot(p)) {
      auto *node = p.make<TSKeywordType>(start);
      node->keyword = keyword;
      p.advance();
      return p.finish(node);
    }
    switch (p.kind()) {
    case K::Void:
    case K::Null: {
      auto *node = p.make<TSKeywordType>(start);
      node->keyword = p.at(K::Void) ? TSKeyword::Void : TSKeyword::Null;
      p.advance();
      return p.finish(node);
    }
    case K::String:
    case K::Number:
    case K::BigInt:
    case K::True:
    case K::False:
    case K::NoSubstitutionTemplate:
      return parse_literal_type(p);
    case K::Minus:
      if (p.peek() == K::Number || p.peek() == K::BigInt)
        return parse_literal_type(p);
      return parse_type_reference(p);
    case K::This:
      return parse_this_type(p);
    case K::Typeof:
      return parse_type_query(p);
    case K::LBrace:
      if (look_ahead(p, [&] { return probe_mapped_type(p); }))
        return parse_mapped_type(p);
      return parse_type_literal(p);
    case K::LBracket:
      return parse_tuple_type(p);
    case K::LParen:
      return parse_parenthesized_type(p);
    case K::Import:
      return parse_import_type(p, start, false);
    case K::Asserts: {
      Token next = p.peek_token();
      if (!next.newline_before && is_identifier_name(next.kind)) {
        return parse_asserts_predicate(p);
      }
      return parse_type_reference(p);
    }
    case K::TemplateHead:
      return parse_template_literal_type(p);
    case K::Function:
      return parse_function_keyword_type(p);
    default:
      return parse_type_reference(p);
    }
  }());
}

// A return type: a type, or a predicate `x is T`.
Node *parse_type_or_predicate(Parser &p) {
  ConditionalExtends scope(p, false);
  if (p.at_identifier() && p.peek_is_on_same_line(K::Is)) {
    auto *node = p.make<TSTypePredicate>(p.tok().start);
    node->parameter_name = make_name<IdentifierName>(p);
    p.advance(); // is
    node->type = p.parse_type();
    return p.finish(node);
  }
  return p.parse_type();
}

// ---- type parameters ------------------------------------------------------------------------

TSTypeParameter *parse_type_parameter(Parser &p) {
  auto *node = p.make<TSTypeParameter>(p.tok().start);
  while ((p.at(K::In) || p.at(K::Out) || p.at(K::Const)) && modifier_applies(p)) {
    node->in |= p.at(K::In);
    node->out |= p.at(K::Out);
    node->is_const |= p.at(K::Const);
    p.advance();
  }
  // TypeScript reads `private` in `<private extends T>` as a modifier, which leaves the
  // parameter nameless; ambient code would otherwise take the reserved word as the name.
  if (p.ctx().ambient && is_modifier_kind(p.kind()) && is_strict_reserved_word(p.kind()) &&
      p.peek_is_on_same_line(K::Extends)) {
    p.advance();
  }
  node->name = p.parse_binding_identifier();
  if (p.eat(K::Extends))
    node->constraint = p.parse_type();
  if (p.eat(K::Equal))
    node->default_type = p.parse_type();
  return p.finish(node);
}

// Type argument lists nested in a speculative `<` of an expression. In `a < b < c < ...` every
// `<` would read the whole rest of the chain as nested types: a list that fails while
// speculating is remembered, so the speculation at its own `<` fails at once, and the nesting
// is bounded far below the parser's limit (real generic calls nest a few levels), so that a
// speculation does not give up a file that the chain itself does not.
constexpr uint32_t kMaxSpeculativeTypeArguments = 32;

bool known_to_fail(Parser &p, uint32_t start) {
  const std::vector<uint32_t> &failed = p.failed_type_arguments();
  return std::binary_search(failed.begin(), failed.end(), start);
}

void remember_failure(Parser &p, uint32_t start) {
  std::vector<uint32_t> &failed = p.failed_type_arguments();
  auto at = std::lower_bound(failed.begin(), failed.end(), start);
  if (at == failed.end() || *at != start)
    failed.insert(at, start);
}

class SpeculativeNesting {
public:
  // `open` opens a speculation; otherwise the list counts only inside one.
  SpeculativeNesting(Parser &p, uint32_t start, bool open = false)
      : p_(p), counter_(p.speculative_type_arguments()), start_(start),
        counted_(open || counter_ > 0) {
    if (counted_ && (++counter_ > kMaxSpeculativeTypeArguments || known_to_fail(p, start)))
      p.error_expected("type arguments");
  }
  ~SpeculativeNesting() {
    if (!counted_)
      return;
    --counter_;
    if (p_.failed())
      remember_failure(p_, start_);
  }
  SpeculativeNesting(const SpeculativeNesting &) = delete;
  SpeculativeNesting &operator=(const SpeculativeNesting &) = delete;
  bool ok() const { return !p_.failed(); }

private:
  Parser &p_;
  uint32_t &counter_;
  uint32_t start_;
  bool counted_;
};

// Tokens with a binary operator precedence in TypeScript's parser (assignments and `,` have
// none).
bool is_binary_operator(TokenKind k) {
  switch (k) {
  case K::QuestionQuestion:
  case K::PipePipe:
  case K::AmpAmp:
  case K::Pipe:
  case K::Caret:
  case K::Amp:
  case K::EqualEqual:
  case K::NotEqual:
  case K::StrictEqual:
  case K::StrictNotEqual:
  case K::Less:
  case K::Greater:
  case K::LessEqual:
  case K::GreaterEqual:
  case K::Instanceof:
  case K::In:
  case K::As:
  case K::Satisfies:
  case K::ShiftLeft:
  case K::ShiftRight:
  case K::ShiftRightUnsigned:
  case K::Plus:
  case K::Minus:
  case K::Star:
  case K::Slash:
  case K::Percent:
  case K::StarStar:
    return true;
  default:
    return false;
  }
}

bool is_start_of_expression(Parser &p) {
  switch (p.kind()) {
  case K::This:
  case K::Super:
  case K::Null:
  case K::True:
  case K::False:
  case K::Number:
  case K::BigInt:
  case K::String:
  case K::NoSubstitutionTemplate:
  case K::TemplateHead:
  case K::LParen:
  case K::LBracket:
  case K::LBrace:
  case K::Function:
  case K::Class:
  case K::New:
  case K::Slash:
  case K::SlashEqual:
  case K::Plus:
  case K::Minus:
  case K::Tilde:
  case K::Bang:
  case K::Delete:
  case K::Typeof:
  case K::Void:
  case K::PlusPlus:
  case K::MinusMinus:
  case K::Less:
  case K::PrivateName:
  case K::At:
    return true;
  case K::Import: {
    TokenKind next = p.peek();
    return next == K::LParen || next == K::Less || next == K::Dot;
  }
  default:
    return is_binary_operator(p.kind()) || is_identifier_like(p.kind());
  }
}

// `<` ... `>` in an expression: the closing `>` must stand alone (`f<T>>x` is a shift), and the
// token after it must be one that can follow type arguments there.
bool can_follow_type_arguments(Parser &p) {
  switch (p.kind()) {
  case K::LParen:
  case K::NoSubstitutionTemplate:
  case K::TemplateHead:
    return true;
  case K::Less:
  case K::Plus:
  case K::Minus:
    return false;
  default:
    break;
  }
  if (is_greater_like(p.kind()))
    return false;
  return p.tok().newline_before || is_binary_operator(p.kind()) || !is_start_of_expression(p);
}

[[gnu::noinline]] Node *speculate_type_arguments(Parser &p) {
  Parser::Snapshot s = p.snapshot();
  p.begin_speculation();
  SpeculativeNesting nesting(p, p.tok().start, true);
  auto *node = p.make<TSTypeParameterInstantiation>(p.tok().start);
  p.eat_less_split();
  size_t mark = p.list_mark();
  while (!is_greater_like(p.kind()) && !p.at(K::EndOfFile)) {
    if (starts_no_type(p.kind())) {
      p.error_expected("a type");
      break;
    }
    p.list_push(p.parse_type());
    if (!p.eat(K::Comma))
      break;
  }
  node->params = p.node_list_from(mark);
  bool ok = p.at(K::Greater);
  if (ok) {
    p.advance();
    p.finish(node);
    ok = !p.failed() && can_follow_type_arguments(p);
  }
  p.end_speculation();
  if (ok)
    return node;
  p.rewind(s);
  return nullptr;
}

} // namespace

// ---- shared rules -----------------------------------------------------------------------------

namespace ts {

Node *parse_entity_name(Parser &p, EntityName rules) {
  // TypeScript's parser leaves `await`, `yield` and the strict-mode words in these names to its
  // checker; only the reserved words are out where an expression or an alias is read.
  auto reserved = [&] { return p.at_identifier_name() && is_reserved_word(p.spelled_kind()); };
  // Heritage names refer to types (an interface extends types, never values).
  bool type_position = rules == EntityName::Type || rules == EntityName::Heritage;
  Node *name;
  if (p.at(K::This) && (rules == EntityName::Query || rules == EntityName::Heritage)) {
    auto *self = p.make<ThisExpression>(p.tok().start);
    p.advance();
    name = p.finish(self);
  } else if (p.at_identifier_name() &&
             (rules == EntityName::Type || rules == EntityName::Query || !reserved())) {
    auto *ref = make_name<IdentifierReference>(p);
    ref->type_position = type_position;
    name = ref;
  } else {
    p.error_expected(rules == EntityName::Type ? "a type" : "an identifier");
    return p.error_node();
  }
  uint32_t links = 0;
  while (p.at(K::Dot) && ts::chain_link_ok(p, links)) {
    p.advance();
    if (rules == EntityName::ImportAlias && reserved()) {
      p.error_expected("an identifier");
      return name;
    }
    auto *qualified = p.make<TSQualifiedName>(name->start);
    qualified->left = name;
    qualified->right = p.parse_identifier_name();
    name = p.finish(qualified);
  }
  return name;
}

TSTypeParameterInstantiation *parse_type_argument_list(Parser &p, bool jsx_tag) {
  auto *node = p.make<TSTypeParameterInstantiation>(p.tok().start);
  SpeculativeNesting nesting(p, node->start);
  if (!nesting.ok())
    return p.finish(node);
  p.eat_less_split();
  size_t mark = p.list_mark();
  while (!is_greater_like(p.kind()) && !p.at(K::EndOfFile)) {
    if (starts_no_type(p.kind())) {
      p.error_expected("a type");
      break;
    }
    p.list_push(p.parse_type());
    if (!p.eat(K::Comma))
      break;
  }
  node->params = p.node_list_from(mark);
  if (jsx_tag && p.at(K::Greater)) {
    p.advance_jsx_tag();
  } else if (!p.eat_greater_split()) {
    p.error_expected("'>'");
  }
  return p.finish(node);
}

} // namespace ts

// ---- cursor ---------------------------------------------------------------------------------

Token Parser::peek_token() {
  if (failed_)
    return eof_;
  return lexer_.peek();
}

bool Parser::eat_less_split() {
  if (at(K::Less)) {
    advance();
    return true;
  }
  if (!at(K::ShiftLeft) && !at(K::LessEqual) && !at(K::ShiftLeftEqual))
    return false;
  prev_end_ = tok().start + 1;
  lexer_.split_less();
  return true;
}

bool Parser::eat_greater_split() {
  if (at(K::Greater)) {
    advance();
    return true;
  }
  if (!is_greater_like(kind()))
    return false;
  prev_end_ = tok().start + 1;
  lexer_.split_greater();
  return true;
}

void Parser::rescan_template_continuation() {
  if (failed_)
    return;
  lexer_.rescan_template_continuation();
  if (!errors_.empty())
    fail();
}

// ---- entry points ---------------------------------------------------------------------------

Node *Parser::parse_type() {
  Nesting guard(*this);
  if (!guard)
    return error_node();
  if (at_function_type_start(*this))
    return parse_function_type(*this);
  uint32_t start = tok().start;
  Node *type = parse_union_type(*this);
  if (ctx().in_conditional_extends || tok().newline_before || !at(K::Extends))
    return type;
  advance(); // extends
  auto *node = make<TSConditionalType>(start);
  node->check_type = type;
  {
    ConditionalExtends scope(*this, true);
    node->extends_type = parse_type();
  }
  ConditionalExtends scope(*this, false);
  expect(K::Question);
  node->true_type = parse_type();
  expect(K::Colon);
  node->false_type = parse_type();
  return finish(node);
}

// JavaScript has no types: the hooks below find none there, and the `:` or `<` is left to the
// JavaScript grammar (which rejects it).
Node *Parser::parse_type_annotation_opt() {
  if (!typescript() || !at(K::Colon))
    return nullptr;
  advance();
  return parse_type();
}

Node *Parser::parse_return_type_opt() {
  if (!typescript() || !at(K::Colon))
    return nullptr;
  advance();
  return parse_type_or_predicate(*this);
}

Node *Parser::parse_type_parameters_opt() {
  if (!typescript() || !at(K::Less))
    return nullptr;
  auto *node = make<TSTypeParameterDeclaration>(tok().start);
  advance();
  size_t mark = list_mark();
  while (!is_greater_like(kind()) && !at(K::EndOfFile)) {
    list_push(parse_type_parameter(*this));
    if (!eat(K::Comma))
      break;
  }
  node->params = list_from<TSTypeParameter>(mark);
  if (!eat_greater_split())
    error_expected("'>'");
  return finish(node);
}

Node *Parser::parse_type_arguments_opt() {
  if (!typescript() || (!at(K::Less) && !at(K::ShiftLeft)))
    return nullptr;
  return ts::parse_type_argument_list(*this, false);
}

Node *Parser::try_parse_type_arguments_in_expression() {
  if (!typescript() || (!at(K::Less) && !at(K::ShiftLeft)))
    return nullptr;
  return speculate_type_arguments(*this);
}

} // namespace vorn::syntax
