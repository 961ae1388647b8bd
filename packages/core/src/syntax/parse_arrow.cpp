// Arrow functions. A `(` (or `async (`, or TypeScript's `<T>(`) at the start of an assignment
// expression is classified by a short lookahead the way TypeScript classifies it: surely an
// arrow, surely not, or unknown. Unknown heads are parsed speculatively as parameters and
// rewound if no `=>` follows; failed offsets are remembered so nested attempts stay linear.

#include <utility>

#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

enum Tristate { kFalse = 0, kTrue = 1, kUnknown = 2 };

bool is_parameter_modifier(TokenKind k) {
  return k == TokenKind::Public || k == TokenKind::Private || k == TokenKind::Protected ||
         k == TokenKind::Readonly || k == TokenKind::Override;
}

} // namespace

bool Parser::not_arrow_at(uint32_t offset) const { return not_arrow_.count(offset) != 0; }

// An arrow's parameters hold no `yield` or `await` expression, even where the enclosing
// function would take one; in an async arrow's parameters `await` is no name either (computed
// keys and defaults included), as in its body. The same text may still be a parenthesized
// expression or a call, so the first such use is noted, and reported once `=>` follows.
void Parser::enter_arrow_parameters(bool is_async) {
  ctx_.in_arrow_parameters = true;
  ctx_.in_async_arrow_parameters = ctx_.in_async_arrow_parameters || is_async;
  arrow_parameter_error_.at = UINT32_MAX;
}

void Parser::note_arrow_parameter_error(uint32_t offset, const char *message) {
  if (arrow_parameter_error_.at == UINT32_MAX)
    arrow_parameter_error_ = {offset, message};
}

// After an arrow's parameters: reports what they held that no parameter may, and gives the
// enclosing parameter list back its own note.
bool Parser::check_arrow_parameters(ArrowParameterError outer) {
  ArrowParameterError own = std::exchange(arrow_parameter_error_, outer);
  if (own.at == UINT32_MAX)
    return true;
  error_at(own.at, own.message);
  return false;
}

// Only a failure inside an enclosing speculation can be retried (when that one fails too and
// its text is parsed again), so only those are remembered.
void Parser::remember_not_arrow(uint32_t offset) {
  if (speculating_ != 0)
    not_arrow_.insert(offset);
}

Node *Parser::try_parse_arrow() {
  uint32_t start = tok().start;
  switch (kind()) {
  case TokenKind::LParen:
    return try_parse_parenthesized_arrow(start, false);
  case TokenKind::Async: {
    Token next = lexer_.peek();
    if (failed_ || next.newline_before)
      return nullptr;
    if (next.kind == TokenKind::LParen)
      return try_parse_parenthesized_arrow(start, true);
    if (next.kind == TokenKind::Less && typescript_)
      return try_parse_generic_arrow(start, true);
    if (is_identifier_like(next.kind))
      return parse_async_simple_arrow(start);
    return nullptr;
  }
  case TokenKind::Less:
    return typescript_ ? try_parse_generic_arrow(start, false) : nullptr;
  default:
    return nullptr;
  }
}

// The current token is `(`, or `async` before `(`.
int Parser::classify_parenthesized_arrow(bool is_async) {
  Snapshot saved = snapshot();
  int result = kFalse;
  if (is_async)
    advance();
  advance(); // `(`
  TokenKind second = kind();
  if (second == TokenKind::RParen) {
    advance();
    TokenKind third = kind();
    result = third == TokenKind::Arrow || third == TokenKind::Colon || third == TokenKind::LBrace
                 ? kTrue
                 : kFalse;
  } else if (second == TokenKind::LBracket || second == TokenKind::LBrace) {
    result = kUnknown;
  } else if (second == TokenKind::Ellipsis) {
    result = kTrue;
  } else if (is_identifier_like(second) || second == TokenKind::This) {
    advance();
    if (typescript_ && is_parameter_modifier(second) && is_identifier_like(kind())) {
      // `(private x ...`: a parameter property, unless it reads `(public as T)`.
      result = at(TokenKind::As) ? kFalse : kTrue;
    } else {
      result = classify_after_first_parameter_name();
    }
  }
  rewind(saved);
  return result;
}

// The current token follows the first parameter's name.
int Parser::classify_after_first_parameter_name() {
  switch (kind()) {
  case TokenKind::Colon:
    return typescript_ ? kTrue : kFalse;
  case TokenKind::Question:
    if (!typescript_)
      return kFalse;
    advance();
    return at(TokenKind::Colon) || at(TokenKind::Comma) || at(TokenKind::Equal) ||
                   at(TokenKind::RParen)
               ? kTrue
               : kFalse;
  case TokenKind::Comma:
  case TokenKind::Equal:
  case TokenKind::RParen:
    return kUnknown;
  default:
    return kFalse;
  }
}

Node *Parser::try_parse_parenthesized_arrow(uint32_t start, bool is_async) {
  int shape = classify_parenthesized_arrow(is_async);
  if (shape == kFalse)
    return nullptr;
  bool speculative = shape == kUnknown;
  if (speculative && not_arrow_at(start))
    return nullptr;
  Snapshot saved = snapshot();
  if (speculative)
    begin_speculation();
  if (is_async)
    advance();
  auto *arrow = make<ArrowFunctionExpression>(start);
  arrow->is_async = is_async;
  ArrowParameterError outer = arrow_parameter_error_;
  {
    ContextScope scope(*this);
    ctx_.in_conditional_consequent = false;
    enter_arrow_parameters(is_async);
    ParamList params = parse_formal_parameters();
    arrow->params = params.params;
    if (typescript_)
      arrow->return_type = parse_return_type_opt();
  }
  return finish_arrow(arrow, saved, speculative, outer);
}

// The arrow's head is parsed and the current token should be `=>`. A speculative head that is
// no arrow is rewound. In the `?` branch of a conditional a speculative arrow with a return
// type must also be followed by `:`, so the speculation goes on through its body to see that:
// otherwise `a ? (b) : c => d` is a parenthesized `b` and an arrow `c => d`.
Node *Parser::finish_arrow(ArrowFunctionExpression *arrow, const Snapshot &saved, bool speculative,
                           ArrowParameterError outer) {
  bool head_ok = !failed_ && at(TokenKind::Arrow) && !tok().newline_before;
  if (!head_ok) {
    arrow_parameter_error_ = outer;
    if (speculative) {
      end_speculation();
      rewind(saved);
      remember_not_arrow(arrow->start);
      return nullptr;
    }
    error_expected("'=>'");
    return arrow;
  }
  bool speculate_body =
      speculative && arrow->return_type != nullptr && ctx_.in_conditional_consequent;
  if (speculative && !speculate_body)
    end_speculation();
  if (!check_arrow_parameters(outer) && !speculate_body)
    return arrow;
  parse_arrow_body(arrow);
  if (speculate_body) {
    bool ok = !failed_ && at(TokenKind::Colon);
    end_speculation();
    if (!ok) {
      rewind(saved);
      remember_not_arrow(arrow->start);
      return nullptr;
    }
  }
  return arrow;
}

// The current token is `<` (or `async` before `<`): `<T>(x) => x`. In .tsx only the forms that
// cannot be JSX (`<T,>`, `<T extends X>`, `<T = X>`) are arrows.
Node *Parser::try_parse_generic_arrow(uint32_t start, bool is_async) {
  Snapshot saved = snapshot();
  if (is_async)
    advance();
  advance(); // `<`
  bool surely;
  if (jsx_) {
    if (at(TokenKind::Const))
      advance();
    bool arrow = false;
    if (is_identifier_like(kind())) {
      advance();
      if (at(TokenKind::Comma) || at(TokenKind::Equal)) {
        arrow = true;
      } else if (at(TokenKind::Extends)) {
        advance();
        arrow = !at(TokenKind::Equal) && !at(TokenKind::Greater) && !at(TokenKind::Slash);
      }
    }
    rewind(saved);
    if (!arrow)
      return nullptr;
    surely = true;
  } else {
    bool candidate = is_identifier_like(kind()) || at(TokenKind::Const);
    rewind(saved);
    if (!candidate || not_arrow_at(start))
      return nullptr;
    surely = false;
  }
  if (!surely)
    begin_speculation();
  if (is_async)
    advance();
  auto *arrow = make<ArrowFunctionExpression>(start);
  arrow->is_async = is_async;
  ArrowParameterError outer = arrow_parameter_error_;
  {
    ContextScope scope(*this);
    ctx_.in_conditional_consequent = false;
    enter_arrow_parameters(is_async);
    arrow->type_parameters = parse_type_parameters_opt();
    if (!at(TokenKind::LParen)) {
      error_expected("'('");
    } else {
      ParamList params = parse_formal_parameters();
      arrow->params = params.params;
      arrow->return_type = parse_return_type_opt();
    }
  }
  return finish_arrow(arrow, saved, !surely, outer);
}

// `async x => ...`; the current token is `async` and an identifier follows on its line.
Node *Parser::parse_async_simple_arrow(uint32_t start) {
  Snapshot saved = snapshot();
  advance();
  if (!at_identifier() || !peek_is_on_same_line(TokenKind::Arrow)) {
    rewind(saved);
    return nullptr;
  }
  IdentifierReference *id = parse_identifier_reference();
  return arrow_from_identifier(id, start, true);
}

// `x => ...`: the parsed reference becomes the single parameter.
Node *Parser::arrow_from_identifier(IdentifierReference *id, uint32_t start, bool is_async) {
  if (tok().newline_before) {
    error_at(tok().start, "Line terminator not permitted before arrow");
    return id;
  }
  auto *binding = make<BindingIdentifier>(id->start);
  binding->name = id->name;
  binding->end = id->end;
  check_binding_name(binding);
  auto *param = make<FormalParameter>(id->start);
  param->pattern = binding;
  param->end = id->end;
  size_t mark = list_mark();
  list_push(param);
  auto *arrow = make<ArrowFunctionExpression>(start);
  arrow->is_async = is_async;
  arrow->params = list_from<FormalParameter>(mark);
  return parse_arrow_body(arrow);
}

// The current token is `=>`.
ArrowFunctionExpression *Parser::parse_arrow_body(ArrowFunctionExpression *arrow) {
  advance();
  ContextScope scope(*this);
  bool was_strict = ctx_.strict;
  ctx_.in_function = true;
  ctx_.allow_return = true;
  ctx_.in_async = arrow->is_async;
  ctx_.in_generator = false;
  ctx_.leave_parameters();
  // A static block reserves `await` up to function boundaries, arrows included, but an arrow
  // binds no `arguments` of its own: the body keeps the field initialiser's ban on it.
  ctx_.in_class_field = ctx_.in_class_field || ctx_.in_static_block;
  ctx_.in_static_block = false;
  ctx_.in_loop = false;
  ctx_.in_switch = false;
  ctx_.top_level = false;
  ctx_.in_decorator = false;
  ctx_.label_base = static_cast<uint32_t>(labels_.size());
  if (at(TokenKind::LBrace)) {
    // An expression body ends where the arrow does, so it keeps the conditional's rule
    // (`a ? x => (b) : c => d`); a block is a list of statements of its own.
    ctx_.in_conditional_consequent = false;
    bool use_strict = false;
    arrow->body = parse_body_block(use_strict);
    check_params(arrow->params, nullptr, use_strict, was_strict, true);
  } else {
    arrow->expression = true;
    // The body is at the arrow's own nesting level (`f(() => g(x))` nests like `f(g(x))`),
    // unless it is an arrow again: see parse_assignment_or_cover.
    arrow_body_next_ = true;
    arrow->body = parse_assignment_expression();
    check_params(arrow->params, nullptr, false, was_strict, true);
  }
  return finish(arrow);
}

} // namespace vorn::syntax
