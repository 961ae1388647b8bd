// TypeScript declarations: type aliases, interfaces, enums, namespaces and ambient modules,
// `declare` and `abstract` before declarations, `import x = ...`, `export =`, `export as
// namespace`, and `<T>expr` assertions. Which words start a declaration follows TypeScript's
// parser: `type`, `interface`, `namespace`, `module` and `declare` are identifiers unless the
// right token follows on the same line.
#include "syntax/parser_impl.h"
#include "syntax/ts_grammar.h"

namespace vorn::syntax {

using K = TokenKind;
using ts::look_ahead;
using ts::make_name;

namespace {

// Only peeks, so the current token stays put. `type Foo = 1` passes, while `type = 5` and `type`
// with `Foo` on the next line do not, and at_ts_declaration_start then reports no declaration.
bool next_is_identifier_on_same_line(Parser &p) {
  Token next = p.peek_token();
  return !next.newline_before && is_identifier_like(next.kind);
}

// Like next_is_identifier_on_same_line, but a string also passes, because `module "name"` names an
// ambient module with one.
bool next_is_module_name_on_same_line(Parser &p) {
  Token next = p.peek_token();
  return !next.newline_before && (is_identifier_like(next.kind) || next.kind == K::String);
}

// After `declare` (consumed by the caller of the probe): a declaration on the same line.
bool probe_after_declare(Parser &p) {
  // The probe steps over `declare` itself and does not step back, so it has to run inside
  // look_ahead, as at_ts_declaration_start runs it.
  p.advance(); // declare
  if (p.tok().newline_before)
    return false;
  switch (p.kind()) {
  case K::Var:
  case K::Let:
  case K::Const:
  case K::Function:
  case K::Class:
  case K::Enum:
    return true;
  case K::Type:
  case K::Interface:
    return !p.peek_token().newline_before; // `declare type\nM = 1` is no declaration
  case K::Abstract:
    return p.peek_is_on_same_line(K::Class);
  case K::Async:
    return p.peek_is_on_same_line(K::Function);
  case K::Namespace:
  case K::Module:
    return next_is_module_name_on_same_line(p);
  // No line-break test here: `global` counts as a declaration whenever `{` is the next token, even
  // on a later line.
  case K::Global:
    return p.peek() == K::LBrace;
  default:
    return false;
  }
}

// `{ ... }` of a namespace or ambient module: statements, import and export declarations
// included, outside of any function.
TSModuleBlock *parse_module_block(Parser &p) {
  // Without a `{` the block is returned empty and unfinished, after expect has dealt with the
  // missing token.
  auto *block = p.make<TSModuleBlock>(p.tok().start);
  if (!p.expect(K::LBrace))
    return block;
  {
    Parser::ContextScope scope(p);
    ParseContext &ctx = p.ctx();
    // The block starts afresh, so a `return` or `break` in it cannot attach to a function, loop or
    // switch around the namespace. `ambient` is deliberately absent from this list: it carries
    // over from parse_ts_declaration or parse_ambient_module into the body.
    ctx.in_function = false;
    ctx.in_async = false;
    ctx.in_generator = false;
    ctx.allow_return = false;
    ctx.in_loop = false;
    ctx.in_switch = false;
    block->body = p.parse_ts_module_items();
  }
  p.expect(K::RBrace);
  return p.finish(block);
}

// `namespace A.B.C { }` / `module A.B { }`: each dotted part declares a namespace nested in the
// one before, so the body of A is the declaration of B. The current token is the name.
Node *parse_namespace_rest(Parser &p, uint32_t start, BindingIdentifier *id, TSModuleKind kind,
                           bool declare) {
  // Each dotted part is one more recursive call, so the guard bounds the stack depth for a very
  // long `A.B.C...` name.
  Parser::Nesting guard(p);
  if (!guard)
    return p.error_node();
  auto *node = p.make<TSModuleDeclaration>(start);
  node->id = id;
  node->module_kind = kind;
  node->declare = declare;
  if (p.eat(K::Dot)) {
    if (!p.at_identifier_name()) {
      p.error_expected("an identifier");
      return node;
    }
    auto *inner = make_name<BindingIdentifier>(p);
    // For `namespace A.B { }`, A's node starts at the keyword and has B's declaration as its body;
    // B's node starts at its own name and holds the block. Both carry the same kind and `declare`
    // flag.
    node->body = parse_namespace_rest(p, inner->start, inner, kind, declare);
  } else {
    node->body = parse_module_block(p);
  }
  return p.finish(node);
}

// The first name must be a binding identifier, whereas parse_namespace_rest accepts any identifier
// name, reserved words included, after a dot.
Node *parse_namespace(Parser &p, uint32_t start, TSModuleKind kind, bool declare) {
  p.advance(); // namespace / module
  return parse_namespace_rest(p, start, p.parse_binding_identifier(), kind, declare);
}

// `module "name" { }`, `module "name";`, `global { }`.
Node *parse_ambient_module(Parser &p, uint32_t start, bool declare) {
  auto *node = p.make<TSModuleDeclaration>(start);
  node->declare = declare;
  // `global` is keyword and name at once, so it is not skipped first: make_name reads that same
  // token as the id.
  if (p.at(K::Global)) {
    node->module_kind = TSModuleKind::Global;
    node->id = make_name<IdentifierName>(p);
  } else {
    node->module_kind = TSModuleKind::Module;
    p.advance(); // module
    node->id = p.parse_string_literal();
  }
  if (p.at(K::LBrace)) {
    Parser::ContextScope scope(p);
    // Set even when `declare` was not written, so the body of a plain `module "name" { }` is
    // ambient too. The scope ends with this branch, which keeps the flag from leaking into later
    // statements.
    p.ctx().ambient = true;
    node->body = parse_module_block(p);
  } else {
    p.semicolon();
  }
  return p.finish(node);
}

// Parses one member without its comma, which parse_enum consumes. A bracketed key is stored as its
// inner expression, and the node gets no separate mark for the brackets.
Node *parse_enum_member(Parser &p) {
  auto *node = p.make<TSEnumMember>(p.tok().start);
  switch (p.kind()) {
  case K::LBracket:
    p.advance();
    node->id = p.parse_assignment_expression();
    p.expect(K::RBracket);
    break;
  case K::String:
    node->id = p.parse_string_literal();
    break;
  case K::Number:
  case K::BigInt:
    node->id = p.parse_literal();
    break;
  default:
    if (!p.at_identifier_name()) {
      p.error_expected("an enum member name");
      return node;
    }
    node->id = p.parse_identifier_name();
  }
  if (p.eat(K::Equal))
    node->initializer = p.parse_assignment_expression();
  return p.finish(node);
}

Node *parse_enum(Parser &p, uint32_t start, bool declare) {
  auto *node = p.make<TSEnumDeclaration>(start);
  node->declare = declare;
  // Serves both spellings: `const enum E` sets the flag and moves on to `enum`, while a plain
  // `enum E` leaves it false and consumes nothing.
  node->is_const = p.eat(K::Const);
  p.expect(K::Enum);
  node->id = p.parse_binding_identifier();
  p.expect(K::LBrace);
  {
    Parser::ContextScope scope(p);
    // Initialisers stand inside braces, so `in` is an operator in them even if the surrounding
    // context had turned it off.
    p.ctx().allow_in = true;
    size_t mark = p.list_mark();
    // A trailing comma is fine: after `A, B,` the loop sees `}` and ends. A missing comma breaks
    // out and leaves the expect below to deal with whatever stands there. The end-of-file test
    // stops an unclosed enum from looping.
    while (!p.at(K::RBrace) && !p.at(K::EndOfFile)) {
      p.list_push(parse_enum_member(p));
      if (!p.eat(K::Comma))
        break;
    }
    node->members = p.list_from<TSEnumMember>(mark);
  }
  p.expect(K::RBrace);
  return p.finish(node);
}

Node *parse_type_alias(Parser &p, uint32_t start, bool declare) {
  auto *node = p.make<TSTypeAliasDeclaration>(start);
  node->declare = declare;
  p.advance(); // type
  node->id = p.parse_binding_identifier();
  node->type_parameters = p.parse_type_parameters_opt();
  p.expect(K::Equal);
  // `intrinsic` is a keyword only as the first token after the `=` of an alias; keyword_type does
  // not know it, so elsewhere it is read as a type name. With a dot after it, as in `intrinsic.X`,
  // it is a qualified name and goes to parse_type.
  if (p.at(K::Intrinsic) && p.peek() != K::Dot) {
    auto *intrinsic = p.make<TSKeywordType>(p.tok().start);
    intrinsic->keyword = TSKeyword::Intrinsic;
    p.advance();
    node->type = p.finish(intrinsic);
  } else {
    node->type = p.parse_type();
  }
  p.semicolon();
  return p.finish(node);
}

// `A.B<C>` after `extends` (or `implements`, which TypeScript's checker rejects).
void parse_heritage_list(Parser &p) {
  // Runs at least once, so an `extends` with nothing after it ends in parse_entity_name's error.
  // Entries are pushed onto the list the caller has marked, and nothing is returned.
  do {
    auto *entry = p.make<TSHeritage>(p.tok().start);
    entry->expression = ts::parse_entity_name(p, ts::EntityName::Heritage);
    if (p.at(K::Less))
      entry->type_arguments = ts::parse_type_argument_list(p, false);
    p.list_push(p.finish(entry));
  } while (p.eat(K::Comma));
}

Node *parse_interface(Parser &p, uint32_t start, bool declare) {
  auto *node = p.make<TSInterfaceDeclaration>(start);
  node->declare = declare;
  p.advance(); // interface
  node->id = p.parse_binding_identifier();
  node->type_parameters = p.parse_type_parameters_opt();
  // Marked once before all the clauses, so repeated ones add up: `extends B, C extends D` gives
  // the single list B, C, D. That list has to be taken off before the mark for the members is set.
  size_t heritage = p.list_mark();
  while (p.at(K::Extends) || p.at(K::Implements)) {
    p.advance();
    parse_heritage_list(p);
  }
  node->extends = p.list_from<TSHeritage>(heritage);
  p.expect(K::LBrace);
  size_t mark = p.list_mark();
  // No separator is handled here, since parse_type_member consumes the `,` or `;` after each
  // member.
  while (!p.at(K::RBrace) && !p.at(K::EndOfFile))
    p.list_push(ts::parse_type_member(p));
  node->body = p.node_list_from(mark);
  p.expect(K::RBrace);
  return p.finish(node);
}

// The declaration after the optional `declare`; `start` is where the statement begins.
Node *parse_declaration_body(Parser &p, uint32_t start, List<Decorator> decorators, bool declare) {
  switch (p.kind()) {
  case K::Const:
    // Only `const enum` is split off. Any other `const` falls through to the variable declaration
    // with its keyword still unread.
    if (p.peek() == K::Enum)
      return parse_enum(p, start, declare);
    [[fallthrough]];
  case K::Var:
  case K::Let:
    return p.parse_variable_declaration(start, true, declare);
  case K::Function:
    return p.parse_function(start, FunctionKind::Declaration, false, declare);
  case K::Async:
    p.advance();
    return p.parse_function(start, FunctionKind::Declaration, true, declare);
  // TypeScript's parser lets these classes go unnamed (`export default abstract class {}`);
  // its checker asks for the name elsewhere.
  case K::Class:
    return p.parse_class(start, decorators, false, false, declare, true);
  case K::Abstract:
    p.advance();
    // After `abstract` only a class is possible; anything else leaves the switch and gets the "a
    // declaration" error.
    if (!p.at(K::Class))
      break;
    return p.parse_class(start, decorators, false, true, declare, true);
  case K::Enum:
    return parse_enum(p, start, declare);
  case K::Type:
    return parse_type_alias(p, start, declare);
  case K::Interface:
    return parse_interface(p, start, declare);
  case K::Namespace:
    return parse_namespace(p, start, TSModuleKind::Namespace, declare);
  case K::Module:
    // A string name selects the ambient form. `module A.B { }` has an identifier next and is
    // parsed as a namespace.
    if (p.peek() == K::String)
      return parse_ambient_module(p, start, declare);
    return parse_namespace(p, start, TSModuleKind::Module, declare);
  case K::Global:
    return parse_ambient_module(p, start, declare);
  default:
    break;
  }
  p.error_expected("a declaration");
  return p.error_node();
}

} // namespace

// Restores the flag after the block, so an `export` inside `namespace N { export const x = 1 }`
// does not by itself mark the whole file as having module syntax. If the flag was already set, it
// stays set.
NodeList Parser::parse_ts_module_items() {
  bool saw_module_syntax = saw_module_syntax_;
  NodeList items = parse_statement_list(true);
  saw_module_syntax_ = saw_module_syntax;
  return items;
}

// Decides without consuming anything; parse_ts_declaration then starts from the same token.
bool Parser::at_ts_declaration_start() {
  if (!typescript())
    return false;
  switch (kind()) {
  case K::Type:
  case K::Interface:
    return next_is_identifier_on_same_line(*this);
  case K::Enum:
    return true;
  case K::Const:
    // Asked at every `const` statement: the bytes rule most out without lexing ahead.
    return lexer_.next_may_be_word("enum") && peek() == K::Enum;
  case K::Namespace:
  case K::Module:
    return next_is_module_name_on_same_line(*this);
  case K::Global:
    return peek() == K::LBrace;
  case K::Abstract:
    return peek_is_on_same_line(K::Class);
  case K::Declare:
    // One peeked token is not enough here: `declare abstract class` is settled only by the third
    // word, hence the full lookahead.
    return look_ahead(*this, [&] { return probe_after_declare(*this); });
  default:
    return false;
  }
}

Node *Parser::parse_ts_declaration(uint32_t start, List<Decorator> decorators) {
  // Without its own `declare` the declaration inherits the context, so a class inside `declare
  // namespace N { }` is still parsed as ambient although its own `declare` flag is false.
  if (!at(K::Declare))
    return parse_declaration_body(*this, start, decorators, false);
  advance();
  // The scope lasts until the declaration has been parsed, then the flags return to what they were
  // for the next statement.
  ContextScope scope(*this);
  ctx().ambient = ctx().declared = true;
  return parse_declaration_body(*this, start, decorators, true);
}

// Entered at the `=`, with the name already parsed by the caller.
Node *Parser::parse_ts_import_equals(uint32_t start, BindingIdentifier *id, bool is_export,
                                     bool is_type) {
  auto *node = make<TSImportEqualsDeclaration>(start);
  node->id = id;
  node->is_export = is_export;
  node->is_type = is_type;
  expect(K::Equal);
  // `require` is special only before `(`. In `import x = require.y` it is the first part of an
  // ordinary entity name.
  if (at(K::Require) && peek() == K::LParen) {
    auto *reference = make<TSExternalModuleReference>(tok().start);
    advance(); // require
    advance(); // (
    if (at(K::String)) {
      reference->expression = parse_string_literal();
    } else {
      error_expected("a string literal");
    }
    expect(K::RParen);
    node->module_reference = finish(reference);
  } else {
    node->module_reference = ts::parse_entity_name(*this, ts::EntityName::ImportAlias);
  }
  semicolon();
  return finish(node);
}

// Entered at the `=`; `start` lets the node reach back to the beginning of the statement.
Node *Parser::parse_ts_export_assignment(uint32_t start) {
  auto *node = make<TSExportAssignment>(start);
  expect(K::Equal);
  node->expression = parse_assignment_expression();
  semicolon();
  return finish(node);
}

Node *Parser::parse_ts_namespace_export(uint32_t start) {
  auto *node = make<TSNamespaceExportDeclaration>(start);
  expect(K::As);
  expect(K::Namespace);
  node->id = parse_identifier_name();
  semicolon();
  return finish(node);
}

Node *Parser::parse_ts_type_assertion() {
  auto *node = make<TSTypeAssertion>(tok().start);
  advance(); // <
  node->type = parse_type();
  // Takes a single `>` even out of a longer token. In `<A<B>>x` the inner argument list splits
  // `>>` and uses its first half, leaving the second to close the assertion here.
  if (!eat_greater_split())
    error_expected("'>'");
  // Only a unary expression is taken, so `<T>a + b` asserts the type of `a`, and the addition is
  // left to the caller.
  node->expression = parse_unary_expression();
  return finish(node);
}

} // namespace vorn::syntax
