// Expressions: assignment, conditional, binary operators by precedence climbing, unary and
// update, calls, members and optional chains, `new`, `super`, `import(...)`, primaries, object
// and array literals, templates. Arrow functions are in parse_arrow.cpp.
#include <cstring>

#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

constexpr const char *kPrivateNameInChain = "An optional chain cannot contain private identifiers";
// Used in two ways by parse_yield: reported at once inside a function's parameters, but only noted
// inside what may be an arrow's parameters.
constexpr const char *kYieldInParameters = "Yield expression not allowed in formal parameter";
constexpr const char *kAwaitInParameters = "'await' is not allowed in async function parameters";
constexpr const char *kAwaitInArrowParameters =
    "'await' is not allowed in arrow function parameters";
// This text and the one above are handed to note_arrow_parameter_error, so a user sees them only
// if `=>` follows the parameter list.
constexpr const char *kAwaitAsParameterName = "'await' is not allowed as a parameter name here";

constexpr int kPrecedenceCoalesce = 1;
constexpr int kPrecedenceRelational = 8;
constexpr int kPrecedenceExponent = 12;

// Binding power of a binary operator token; 0 when the token is none.
int binary_precedence(TokenKind k) {
  // `as` and `satisfies` share the relational level: in `a + b as T` the operand after `+` is read
  // with minimum 10, level 8 stops it, and the assertion then covers the whole sum.
  switch (k) {
  case TokenKind::QuestionQuestion:
    return kPrecedenceCoalesce;
  case TokenKind::PipePipe:
    return 2;
  case TokenKind::AmpAmp:
    return 3;
  case TokenKind::Pipe:
    return 4;
  case TokenKind::Caret:
    return 5;
  case TokenKind::Amp:
    return 6;
  case TokenKind::EqualEqual:
  case TokenKind::NotEqual:
  case TokenKind::StrictEqual:
  case TokenKind::StrictNotEqual:
    return 7;
  case TokenKind::Less:
  case TokenKind::Greater:
  case TokenKind::LessEqual:
  case TokenKind::GreaterEqual:
  case TokenKind::Instanceof:
  case TokenKind::In:
  case TokenKind::As:
  case TokenKind::Satisfies:
    return kPrecedenceRelational;
  case TokenKind::ShiftLeft:
  case TokenKind::ShiftRight:
  case TokenKind::ShiftRightUnsigned:
    return 9;
  case TokenKind::Plus:
  case TokenKind::Minus:
    return 10;
  case TokenKind::Star:
  case TokenKind::Slash:
  case TokenKind::Percent:
    return 11;
  case TokenKind::StarStar:
    return kPrecedenceExponent;
  default:
    return 0;
  }
}

// The default answers Instanceof, so a token must be filtered before it gets here: make_binary
// keeps the three logical operators out, and parse_binary handles `as` and `satisfies` on its own.
BinaryOperator binary_operator(TokenKind k) {
  switch (k) {
  case TokenKind::EqualEqual:
    return BinaryOperator::Equal;
  case TokenKind::NotEqual:
    return BinaryOperator::NotEqual;
  case TokenKind::StrictEqual:
    return BinaryOperator::StrictEqual;
  case TokenKind::StrictNotEqual:
    return BinaryOperator::StrictNotEqual;
  case TokenKind::Less:
    return BinaryOperator::Less;
  case TokenKind::LessEqual:
    return BinaryOperator::LessEqual;
  case TokenKind::Greater:
    return BinaryOperator::Greater;
  case TokenKind::GreaterEqual:
    return BinaryOperator::GreaterEqual;
  case TokenKind::ShiftLeft:
    return BinaryOperator::ShiftLeft;
  case TokenKind::ShiftRight:
    return BinaryOperator::ShiftRight;
  case TokenKind::ShiftRightUnsigned:
    return BinaryOperator::ShiftRightUnsigned;
  case TokenKind::Plus:
    return BinaryOperator::Add;
  case TokenKind::Minus:
    return BinaryOperator::Subtract;
  case TokenKind::Star:
    return BinaryOperator::Multiply;
  case TokenKind::Slash:
    return BinaryOperator::Divide;
  case TokenKind::Percent:
    return BinaryOperator::Remainder;
  case TokenKind::StarStar:
    return BinaryOperator::Exponent;
  case TokenKind::Pipe:
    return BinaryOperator::BitOr;
  case TokenKind::Caret:
    return BinaryOperator::BitXor;
  case TokenKind::Amp:
    return BinaryOperator::BitAnd;
  case TokenKind::In:
    return BinaryOperator::In;
  default:
    return BinaryOperator::Instanceof;
  }
}

// Plain `=` has no case and is served by the default, as any other token would be. The caller must
// therefore have checked is_assignment_operator first.
AssignmentOperator assignment_operator(TokenKind k) {
  switch (k) {
  case TokenKind::PlusEqual:
    return AssignmentOperator::Add;
  case TokenKind::MinusEqual:
    return AssignmentOperator::Subtract;
  case TokenKind::StarEqual:
    return AssignmentOperator::Multiply;
  case TokenKind::SlashEqual:
    return AssignmentOperator::Divide;
  case TokenKind::PercentEqual:
    return AssignmentOperator::Remainder;
  case TokenKind::StarStarEqual:
    return AssignmentOperator::Exponent;
  case TokenKind::ShiftLeftEqual:
    return AssignmentOperator::ShiftLeft;
  case TokenKind::ShiftRightEqual:
    return AssignmentOperator::ShiftRight;
  case TokenKind::ShiftRightUnsignedEqual:
    return AssignmentOperator::ShiftRightUnsigned;
  case TokenKind::PipeEqual:
    return AssignmentOperator::BitOr;
  case TokenKind::CaretEqual:
    return AssignmentOperator::BitXor;
  case TokenKind::AmpEqual:
    return AssignmentOperator::BitAnd;
  case TokenKind::PipePipeEqual:
    return AssignmentOperator::LogicalOr;
  case TokenKind::AmpAmpEqual:
    return AssignmentOperator::LogicalAnd;
  case TokenKind::QuestionQuestionEqual:
    return AssignmentOperator::Coalesce;
  default:
    return AssignmentOperator::Assign;
  }
}

bool is_logical_assignment(AssignmentOperator op) {
  return op == AssignmentOperator::LogicalOr || op == AssignmentOperator::LogicalAnd ||
         op == AssignmentOperator::Coalesce;
}

bool is_logical(const Node *n, LogicalOperator a, LogicalOperator b) {
  auto *l = n->as<LogicalExpression>();
  return l != nullptr && (l->op == a || l->op == b);
}

// Tokens after which `yield` has no operand.
bool ends_yield_operand(TokenKind k) {
  // Binary operators end the yield unless they can also begin an operand: `yield +1` yields `+1`,
  // `yield /x/` yields a regular expression, and `as` or `satisfies` may be plain names. A `*`
  // directly after `yield` never gets here, since parse_yield takes it first as the delegate form.
  switch (k) {
  case TokenKind::RParen:
  case TokenKind::RBracket:
  case TokenKind::RBrace:
  case TokenKind::Comma:
  case TokenKind::Semicolon:
  case TokenKind::Colon:
  case TokenKind::EndOfFile:
  case TokenKind::Question:
  case TokenKind::In:
  case TokenKind::Arrow:
  case TokenKind::TemplateMiddle:
  case TokenKind::TemplateTail:
    return true;
  default:
    // `/=` after `yield` starts a regular expression: a yield is no assignment target.
    return (is_assignment_operator(k) && k != TokenKind::SlashEqual) ||
           (binary_precedence(k) != 0 && k != TokenKind::Less && k != TokenKind::Plus &&
            k != TokenKind::Minus && k != TokenKind::Slash && k != TokenKind::As &&
            k != TokenKind::Satisfies);
  }
}

// TypeScript's parser takes an assignment only after a left-hand-side expression: `<T>x`,
// `x as T` and `x satisfies T` end the expression before `=`, unless they are parenthesized.
bool is_bare_type_assertion(const Node *node) {
  return node->is<TSTypeAssertion>() || node->is<TSAsExpression>() ||
         node->is<TSSatisfiesExpression>();
}

} // namespace

// ---- comma, assignment, conditional ----------------------------------------------------------

Node *Parser::parse_expression() {
  // A lone expression is returned as it is; a SequenceExpression exists only when at least one
  // comma was seen.
  uint32_t start = tok().start;
  Node *first = parse_assignment_expression();
  if (!at(TokenKind::Comma))
    return first;
  // The mark is an index into the scratch stack that lists under construction share. It is taken
  // after the first expression has been parsed, so whatever that one pushed for its own lists is
  // not counted here.
  size_t mark = list_mark();
  list_push(first);
  while (eat(TokenKind::Comma))
    list_push(parse_assignment_expression());
  auto *seq = make<SequenceExpression>(start);
  seq->expressions = node_list_from(mark);
  return finish(seq);
}

// The closed form of parse_assignment_or_cover, for places where a literal can no longer turn into
// a pattern. In `f({a = 1})` the argument ends without an `=` after the literal, so the pending
// shorthand error is reported here.
Node *Parser::parse_assignment_expression() {
  uint32_t since = tok().start;
  Node *expr = parse_assignment_or_cover();
  check_cover_errors(since);
  return expr;
}

// UINT32_MAX means nothing is pending. An error before `since` belongs to an enclosing literal
// that is still undecided and stays pending: in `[{a = 1}, b[c]] = y` the error is at offset 4, so
// the check for `c`, with `since` 12, leaves it for the outer `=` to clear.
void Parser::check_cover_errors(uint32_t since) {
  if (cover_error_at_ == UINT32_MAX || cover_error_at_ < since)
    return;
  error_at(cover_error_at_, cover_error_);
  cover_error_at_ = UINT32_MAX;
}

// An assignment expression whose object or array literal may still become a pattern (as an
// element of an enclosing literal, or a for-in/of head): literal-only errors stay pending.
Node *Parser::parse_assignment_or_cover() {
  // The flag is read and cleared at once so that it describes this call alone; left set, it would
  // exempt the next nested expression from its nesting charge.
  bool arrow_body = arrow_body_next_;
  arrow_body_next_ = false;
  Nesting nesting(*this, arrow_body ? 0 : 1);
  if (!nesting)
    return error_node();
  // Outside a generator `yield` falls through and is tried as an ordinary name.
  if (at(TokenKind::Yield) && ctx_.in_generator)
    return parse_yield();
  // An arrow body that is an arrow again nests one level deeper.
  bool may_be_arrow = at(TokenKind::LParen) || at(TokenKind::Async) || at(TokenKind::Less);
  // The charge is decided by the first token alone, before it is known whether an arrow follows,
  // so a body like `x => (y)` pays it as well.
  if (arrow_body && may_be_arrow && !nesting.charge())
    return error_node();
  // A null result has rewound to the same token, so the text can be parsed again below as an
  // ordinary expression.
  if (Node *arrow = try_parse_arrow())
    return arrow;
  uint32_t start = tok().start;
  // `x => ...` is not found by try_parse_arrow; it is recognised afterwards, when a name has been
  // parsed and `=>` is next. Recording that the text began with a name keeps `(x)` out. In `a + b
  // => c` the left side is no IdentifierReference, so it is returned and the `=>` is left to the
  // caller.
  bool starts_with_name = at_identifier();
  Node *left = parse_conditional_expression();
  if (at(TokenKind::Arrow) && starts_with_name && left->start == start) {
    if (arrow_body && !nesting.charge())
      return error_node();
    if (auto *id = left->as<IdentifierReference>())
      return arrow_from_identifier(id, start, false);
  }
  TokenKind k = kind();
  if (!is_assignment_operator(k))
    return left;
  // This check has to come before is_simple_target, which looks through type assertions and would
  // accept `x as T = 1`.
  if (is_bare_type_assertion(left)) {
    error_at(tok().start, "A type assertion must be parenthesized to be assigned to");
    return left;
  }
  AssignmentOperator op = assignment_operator(k);
  // Only plain `=` destructures. With `[a] += 1` the literal goes to is_simple_target instead,
  // which rejects it.
  if (op == AssignmentOperator::Assign &&
      (left->is<ObjectExpression>() || left->is<ArrayExpression>())) {
    left = to_assignment_target(left, true);
    // The literal has become a pattern, where `{a = 1}` is legal, so errors pending from inside it
    // are dropped. One that lies before `start` belongs to an enclosing literal and must survive.
    if (cover_error_at_ >= start)
      cover_error_at_ = UINT32_MAX;
  } else if (!is_simple_target(left, !is_logical_assignment(op))) {
    error_at(left->start, "Invalid left-hand side in assignment");
    return left;
  }
  advance();
  auto *assign = make<AssignmentExpression>(start);
  assign->op = op;
  assign->left = left;
  // Recursing here makes assignment right-associative: `a = b = 1` is `a = (b = 1)`. The right
  // side is a value and not a pattern, so the closed form is used and `a = {b = 1}` is reported
  // even when it stands inside a literal that later becomes a pattern.
  assign->right = parse_assignment_expression();
  return finish(assign);
}

Node *Parser::parse_yield() {
  uint32_t start = tok().start;
  // In a function's own parameters the error is certain and is reported now. Within parentheses
  // that may turn out to be no arrow, it is noted instead and parsing goes on.
  if (ctx_.in_parameters) {
    error_at(start, kYieldInParameters);
    return error_node();
  }
  if (ctx_.in_arrow_parameters)
    note_arrow_parameter_error(start, kYieldInParameters);
  advance();
  auto *y = make<YieldExpression>(start);
  // A line break ends the expression: `yield` followed by `x` on the next line yields nothing, and
  // `x` is left for the caller.
  if (!tok().newline_before) {
    if (eat(TokenKind::Star)) {
      y->delegate = true;
      y->argument = parse_assignment_expression();
    } else if (!ends_yield_operand(kind())) {
      y->argument = parse_assignment_expression();
    }
  }
  return finish(y);
}

// Returns the bare test when no `?` follows, so every level of expression passes through here
// without leaving a node behind.
Node *Parser::parse_conditional_expression() {
  uint32_t start = tok().start;
  Node *test = parse_binary(0);
  if (!at(TokenKind::Question))
    return test;
  advance();
  auto *cond = make<ConditionalExpression>(start);
  cond->test = test;
  {
    // The `?` branch is enclosed by `?` and `:`, so `in` is an operator there even in a `for`
    // head. The second flag makes finish_arrow demand a `:` after a speculative arrow with a
    // return type. The block ends the scope before the `:` branch, which must see the enclosing
    // values again.
    ContextScope scope(*this);
    ctx_.allow_in = true;
    ctx_.in_conditional_consequent = true;
    cond->consequent = parse_assignment_expression();
  }
  expect(TokenKind::Colon);
  // The `:` branch keeps the enclosing rule: in an outer `?` branch, `a ? b ? c : (d) : e => f`
  // still needs a `:` after a typed arrow there.
  cond->alternate = parse_assignment_expression();
  return finish(cond);
}

// ---- binary ---------------------------------------------------------------------------------

Node *Parser::parse_binary_operand() {
  if (at(TokenKind::PrivateName)) {
    // `#x in obj`: the only place a private name stands alone.
    uint32_t start = tok().start;
    PrivateIdentifier *name = parse_private_identifier();
    use_private_name(name);
    // With `in` disallowed, as in a `for` head, the operator cannot be taken either, so the
    // private name is an error there too.
    if (!at(TokenKind::In) || !ctx_.allow_in) {
      error_expected("'in'");
      return name;
    }
    advance();
    auto *in = make<PrivateInExpression>(start);
    in->left = name;
    // The right side takes only operators tighter than `in`: `#x in a + b` tests against `a + b`,
    // while in `#x in a in b` the second `in` is left to the loop in parse_binary, which makes the
    // first test its left operand.
    in->right = parse_binary(kPrecedenceRelational);
    return finish(in);
  }
  return parse_unary_expression();
}

// `expr as T`, `expr as const`, `expr satisfies T`; the current token is `as` or `satisfies`.
Node *Parser::parse_type_operator_tail(Node *left, uint32_t start) {
  // The right side is a type and not an expression, which is why these two operators do not go
  // through make_binary. `start` is the start of the left operand, so the node covers the whole of
  // `expr as T`.
  bool is_as = at(TokenKind::As);
  advance();
  Node *type;
  if (is_as && at(TokenKind::Const)) {
    // `as const` reads as a reference to a type named `const`.
    auto *name = make<IdentifierReference>(tok().start);
    // The reference is built by hand because `const` is a keyword that the type parser is not
    // asked to read; type_position marks it as naming a type and not a value.
    name->name = "const";
    name->type_position = true;
    advance();
    auto *ref = make<TSTypeReference>(name->start);
    ref->type_name = finish(name);
    type = finish(ref);
  } else {
    type = parse_type();
  }
  if (is_as) {
    auto *as = make<TSAsExpression>(start);
    as->expression = left;
    as->type = type;
    return finish(as);
  }
  auto *sat = make<TSSatisfiesExpression>(start);
  sat->expression = left;
  sat->type = type;
  return finish(sat);
}

// A binary or logical node for operator `k`; `??` may not meet `||` or `&&` unparenthesised.
Node *Parser::make_binary(TokenKind k, Node *left, Node *right, uint32_t start) {
  if (k != TokenKind::QuestionQuestion && k != TokenKind::PipePipe && k != TokenKind::AmpAmp) {
    auto *binary = make<BinaryExpression>(start);
    binary->op = binary_operator(k);
    binary->left = left;
    binary->right = right;
    return finish(binary);
  }
  auto *logical = make<LogicalExpression>(start);
  logical->op = k == TokenKind::QuestionQuestion ? LogicalOperator::Coalesce
                : k == TokenKind::PipePipe       ? LogicalOperator::Or
                                                 : LogicalOperator::And;
  bool mixed = logical->op == LogicalOperator::Coalesce
                   ? is_logical(left, LogicalOperator::Or, LogicalOperator::And) ||
                         is_logical(right, LogicalOperator::Or, LogicalOperator::And)
                   : is_logical(left, LogicalOperator::Coalesce, LogicalOperator::Coalesce) ||
                         is_logical(right, LogicalOperator::Coalesce, LogicalOperator::Coalesce);
  if (mixed) {
    error_at(start, "'?"
                    "?' cannot be mixed with '||' or '&&' without parentheses");
    return left;
  }
  logical->left = left;
  logical->right = right;
  return finish(logical);
}

// Precedence climbing: operators binding tighter than `min_precedence` are taken here, left
// to right; `**` is right-associative.
Node *Parser::parse_binary(int min_precedence) {
  // Kept for the whole loop: each node built here starts at the leftmost operand, so in `a + b +
  // c` both additions begin at `a`.
  uint32_t start = tok().start;
  Node *left = parse_binary_operand();
  for (;;) {
    TokenKind k = kind();
    int precedence = binary_precedence(k);
    // Where `in` is disallowed it is left as the current token, so that the caller, such as a
    // `for` head, can read it as its own keyword.
    if (precedence == 0 || (k == TokenKind::In && !ctx_.allow_in))
      break;
    bool type_operator = k == TokenKind::As || k == TokenKind::Satisfies;
    // On a new line `as` or `satisfies` may be a name that begins the next statement, so it does
    // not continue this expression.
    if (type_operator && (!typescript_ || tok().newline_before))
      break;
    bool right_assoc = k == TokenKind::StarStar;
    // Equal precedence stops the loop for left-associative operators but not for `**`. In `a - b -
    // c` the operand `b` is read with minimum 10 and stops at the second `-`, giving `(a - b) -
    // c`. In `a ** b ** c` the operand is read with minimum 12 and takes the second `**`, giving
    // `a ** (b ** c)`.
    if (right_assoc ? precedence < min_precedence : precedence <= min_precedence)
      break;
    if (type_operator) {
      left = parse_type_operator_tail(left, start);
      continue;
    }
    // `-a ** b` is a syntax error in JavaScript, since it could be read two ways. `(-a) ** b`
    // passes because its left side is a ParenthesizedExpression.
    if (right_assoc && (left->is<UnaryExpression>() || left->is<AwaitExpression>() ||
                        left->is<TSTypeAssertion>())) {
      error_at(left->start,
               "Unary operator used immediately before exponentiation expression: wrap it in "
               "parentheses");
      return left;
    }
    advance();
    Node *right;
    if (right_assoc) {
      // A chain of `**` recurses once per operator, so its length must count against the nesting
      // limit. Left-associative chains are consumed by the loop, and their recursion goes only to
      // higher levels, so it cannot grow with the length of the chain.
      Nesting nesting(*this);
      if (!nesting)
        return error_node();
      right = parse_binary(precedence);
    } else {
      right = parse_binary(precedence);
    }
    left = make_binary(k, left, right, start);
  }
  return left;
}

// ---- unary and update -----------------------------------------------------------------------

bool Parser::await_is_operator() const {
  // When this is false, parse_unary_expression goes on and `await` may still be read as a name.
  // Arrow bodies set in_function too, so inside `() => await` at the top level of a module the
  // word is not the operator.
  if (ctx_.in_async)
    return true;
  return top_level_await_ && !ctx_.in_function && !ctx_.in_class_field && !ctx_.in_static_block;
}

// A top-level await makes an unambiguous file a module, once it has parsed as one: a script
// may use `await` as a name (`(await) => 1`).
void Parser::note_top_level_await() {
  // parse_await calls this after its operand, so an `await` with none, as in `(await) => 1`, has
  // already failed and does not count.
  if (!ctx_.in_function && !ctx_.in_async && !failed_)
    saw_top_level_await_ = true;
}

Node *Parser::parse_await() {
  uint32_t start = tok().start;
  // In an async function's parameters the error is certain. In possible arrow parameters it is
  // only noted, because the same text may be a call or a parenthesized expression in which `await`
  // is legal.
  if (ctx_.in_parameters && ctx_.in_async) {
    error_at(start, kAwaitInParameters);
    return error_node();
  }
  if (ctx_.in_arrow_parameters)
    note_arrow_parameter_error(start, kAwaitInArrowParameters);
  advance();
  auto *await = make<AwaitExpression>(start);
  // Operands recurse, so a run such as `await await x` must be charged level by level.
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  await->argument = parse_unary_expression();
  note_top_level_await();
  return finish(await);
}

// The plain prefix operators only choose `op` and leave the switch for the shared tail below;
// updates, `await`, JSX, type assertions and ordinary operands return from inside it.
Node *Parser::parse_unary_expression() {
  uint32_t start = tok().start;
  UnaryOperator op;
  switch (kind()) {
  case TokenKind::Plus:
    op = UnaryOperator::Plus;
    break;
  case TokenKind::Minus:
    op = UnaryOperator::Minus;
    break;
  case TokenKind::Bang:
    op = UnaryOperator::Not;
    break;
  case TokenKind::Tilde:
    op = UnaryOperator::BitNot;
    break;
  case TokenKind::Typeof:
    op = UnaryOperator::Typeof;
    break;
  case TokenKind::Void:
    op = UnaryOperator::Void;
    break;
  case TokenKind::Delete:
    op = UnaryOperator::Delete;
    break;
  case TokenKind::PlusPlus:
  case TokenKind::MinusMinus: {
    bool increment = at(TokenKind::PlusPlus);
    advance();
    Nesting nesting(*this);
    if (!nesting)
      return error_node();
    Node *target = parse_unary_expression();
    // This needs a test of its own because check_update_target looks through type assertions.
    // `++<T>x` is refused here, while `++(<T>x)` arrives as a ParenthesizedExpression and passes.
    if (target->is<TSTypeAssertion>()) {
      error_at(target->start, "A type assertion must be parenthesized to be incremented or "
                              "decremented");
      return target;
    }
    if (!check_update_target(target))
      return target;
    auto *update = make<UpdateExpression>(start);
    update->op = increment ? UpdateOperator::Increment : UpdateOperator::Decrement;
    update->prefix = true;
    update->argument = target;
    return finish(update);
  }
  case TokenKind::Await:
    if (await_is_operator())
      return parse_await();
    [[fallthrough]];
  default: {
    // At the start of an operand `<` cannot be a comparison. TypeScript without JSX reads `<T>x`
    // as an assertion; with JSX enabled it opens an element.
    if (at(TokenKind::Less) && typescript_ && !jsx_)
      return parse_ts_type_assertion();
    // A JSX element is a unary expression of its own: no member access or call follows it.
    if (at(TokenKind::Less) && jsx_)
      return parse_jsx_element_or_fragment();
    Node *expr = parse_left_hand_side_expression();
    // `++` on a new line belongs to what follows: `a`, line break, `++b` is two statements.
    // Without the newline test it would be read as `a++` and then `b`.
    if ((at(TokenKind::PlusPlus) || at(TokenKind::MinusMinus)) && !tok().newline_before) {
      if (!check_update_target(expr))
        return expr;
      auto *update = make<UpdateExpression>(start);
      // The operator is read from the current token, so this has to happen before the advance()
      // below.
      update->op = at(TokenKind::PlusPlus) ? UpdateOperator::Increment : UpdateOperator::Decrement;
      update->argument = expr;
      advance();
      return finish(update);
    }
    return expr;
  }
  }
  advance();
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  // The operand is a unary expression, so binary operators stay outside: `-a * b` is `(-a) * b`,
  // while `!a.b` negates the member.
  Node *argument = parse_unary_expression();
  // Parentheses and chain wrappers are peeled for the checks only: `delete (x)` is judged like
  // `delete x`, but the tree keeps the original argument and the error points at its start.
  if (op == UnaryOperator::Delete) {
    const Node *target = argument;
    // `delete a?.#x` deletes a private field too: the chain ends in it.
    while (target->is<ParenthesizedExpression>() || target->is<ChainExpression>()) {
      if (auto *paren = target->as<ParenthesizedExpression>())
        target = paren->expression;
      else
        target = static_cast<const ChainExpression *>(target)->expression;
    }
    if (ctx_.strict && target->is<IdentifierReference>() && !typescript_) {
      error_at(argument->start, "Deleting a local variable in strict mode");
      return argument;
    }
    if (target->is<PrivateFieldExpression>()) {
      error_at(argument->start, "Private fields can not be deleted");
      return argument;
    }
  }
  auto *unary = make<UnaryExpression>(start);
  unary->op = op;
  unary->argument = argument;
  return finish(unary);
}

// Calls are let through here (`f()++`), though is_simple_target accepts them only in sloppy code.
bool Parser::check_update_target(Node *target) {
  if (is_simple_target(target, true))
    return true;
  error_at(target->start, "Invalid left-hand side expression in update operation");
  return false;
}

// Targets of compound assignment and update: names, member accesses, and the same in
// parentheses or behind TypeScript's `as`, `satisfies`, `!` and `<T>`. Sloppy code also admits
// calls where the web's legacy allows them (`f() = 1` fails when it runs, not when it parses).
bool Parser::is_simple_target(Node *target, bool allow_call) const {
  // Wrappers are peeled one at a time until a node decides. An optional chain such as `a?.b.c` is
  // rejected by the default even though its last link is not optional, because it arrives wrapped
  // in a ChainExpression.
  for (;;) {
    switch (target->kind) {
    case NodeKind::CallExpression:
      return allow_call && !ctx_.strict && !static_cast<CallExpression *>(target)->optional;
    case NodeKind::IdentifierReference: {
      std::string_view name = static_cast<IdentifierReference *>(target)->name;
      // Strict code may not assign to `eval` or `arguments`; ambient code is exempt.
      return !(ctx_.strict && !ctx_.ambient && (name == "eval" || name == "arguments"));
    }
    case NodeKind::StaticMemberExpression:
      return !static_cast<StaticMemberExpression *>(target)->optional;
    case NodeKind::ComputedMemberExpression:
      return !static_cast<ComputedMemberExpression *>(target)->optional;
    case NodeKind::PrivateFieldExpression:
      return !static_cast<PrivateFieldExpression *>(target)->optional;
    case NodeKind::ParenthesizedExpression:
      target = static_cast<ParenthesizedExpression *>(target)->expression;
      continue;
    case NodeKind::TSAsExpression:
      target = static_cast<TSAsExpression *>(target)->expression;
      continue;
    case NodeKind::TSSatisfiesExpression:
      target = static_cast<TSSatisfiesExpression *>(target)->expression;
      continue;
    case NodeKind::TSNonNullExpression:
      target = static_cast<TSNonNullExpression *>(target)->expression;
      continue;
    case NodeKind::TSTypeAssertion:
      target = static_cast<TSTypeAssertion *>(target)->expression;
      continue;
    default:
      return false;
    }
  }
}

// ---- calls and members ----------------------------------------------------------------------

Node *Parser::parse_left_hand_side_expression() {
  // Passed on to parse_call_tail, so in `a.b.c` each member node starts at `a`.
  uint32_t start = tok().start;
  Node *expr;
  switch (kind()) {
  case TokenKind::New:
    expr = parse_new();
    break;
  case TokenKind::Super:
    expr = parse_super();
    break;
  case TokenKind::Import:
    expr = parse_import_call_or_meta();
    break;
  default:
    expr = parse_primary_expression();
    break;
  }
  return parse_call_tail(expr, start, true);
}

// The `.` or `?.` is already consumed. The property is read as an identifier name, not a
// reference, so reserved words are allowed: `a.class`.
Node *Parser::parse_member_access(Node *expr, uint32_t start, bool optional) {
  if (at(TokenKind::PrivateName)) {
    auto *field = make<PrivateFieldExpression>(start);
    field->object = expr;
    field->field = parse_private_identifier();
    use_private_name(field->field);
    field->optional = optional;
    return finish(field);
  }
  auto *member = make<StaticMemberExpression>(start);
  member->object = expr;
  member->property = parse_identifier_name();
  member->optional = optional;
  return finish(member);
}

Node *Parser::make_call(Node *callee, uint32_t start, Node *type_arguments, bool optional) {
  auto *call = make<CallExpression>(start);
  call->callee = callee;
  call->type_arguments = type_arguments;
  // The arguments are parsed here, so the current token must be `(` and any type arguments must
  // already have been read.
  call->arguments = parse_arguments();
  call->optional = optional;
  return finish(call);
}

// The current token is `[`.
Node *Parser::parse_computed_member(Node *object, uint32_t start, bool optional) {
  advance();
  auto *member = make<ComputedMemberExpression>(start);
  member->object = object;
  member->optional = optional;
  {
    // The brackets enclose a full expression, so limits from outside are lifted: `for (a[b in
    // c];;)` may use `in` although the `for` head may not.
    ContextScope scope(*this);
    ctx_.allow_in = true;
    ctx_.in_decorator = false;
    member->expression = parse_expression();
  }
  expect(TokenKind::RBracket);
  return finish(member);
}

// The current token begins a template.
Node *Parser::make_tagged_template(Node *tag, uint32_t start, Node *type_arguments) {
  auto *tagged = make<TaggedTemplateExpression>(start);
  tagged->tag = tag;
  tagged->type_arguments = type_arguments;
  // `true` marks the template as tagged, which lets an invalid escape through without a cooked
  // value instead of reporting it.
  tagged->quasi = parse_template_literal(true);
  return finish(tagged);
}

// After `?.`: a call, a computed member or a property name.
Node *Parser::parse_optional_link(Node *expr, uint32_t start) {
  if (at(TokenKind::LParen))
    return make_call(expr, start, nullptr, true);
  if (typescript_ && at(TokenKind::Less)) {
    // After `?.` type arguments make sense only before a call, `a?.<T>(x)`. Without the `(` this
    // is an error and not a comparison, as `?.` has already been taken.
    Node *type_arguments = try_parse_type_arguments_in_expression();
    if (type_arguments == nullptr || !at(TokenKind::LParen)) {
      error_expected("'('");
      return expr;
    }
    return make_call(expr, start, type_arguments, true);
  }
  if (at(TokenKind::LBracket))
    return parse_computed_member(expr, start, true);
  if (is_template_piece(kind())) {
    error_at(tok().start, "Tagged template cannot be used in optional chain");
    return expr;
  }
  // Only TypeScript refuses this; in JavaScript `a?.#x` goes on to parse_member_access.
  if (typescript_ && at(TokenKind::PrivateName)) {
    error_at(tok().start, kPrivateNameInChain);
    return expr;
  }
  return parse_member_access(expr, start, true);
}

// TypeScript type arguments after an expression: a generic call, a tagged template, or an
// instantiation expression (`f<T>`). Returns null when `<` is a comparison after all.
Node *Parser::parse_type_arguments_tail(Node *expr, uint32_t start, bool allow_calls) {
  // On null parse_call_tail stops with `<` still current, and parse_binary then reads it as
  // less-than.
  Node *type_arguments = try_parse_type_arguments_in_expression();
  if (type_arguments == nullptr)
    return nullptr;
  if (allow_calls && at(TokenKind::LParen))
    return make_call(expr, start, type_arguments, false);
  if (is_template_piece(kind()))
    return make_tagged_template(expr, start, type_arguments);
  auto *inst = make<TSInstantiationExpression>(start);
  inst->expression = expr;
  inst->type_arguments = type_arguments;
  return finish(inst);
}

// Member accesses, calls (unless `allow_calls` is false: the callee of `new`), tagged
// templates, TypeScript's `!` and type arguments. An optional chain is wrapped once, at its end.
Node *Parser::parse_call_tail(Node *expr, uint32_t start, bool allow_calls) {
  // Set at the first `?.` and never cleared in this call, since every later link belongs to the
  // same chain: `a?.b.c()` becomes one ChainExpression around the call. In `(a?.b).c` the
  // parentheses end the chain, because their content is parsed by another call.
  bool in_chain = false;
  for (;;) {
    // Staying null is how a case says that the token does not continue the expression, and it ends
    // the loop below.
    Node *next = nullptr;
    switch (kind()) {
    case TokenKind::Dot:
      advance();
      if (expr->is<TSInstantiationExpression>()) {
        // The `.` is already consumed, so one back from prev_end_ is its offset; for `?.` further
        // down it is two.
        error_at(prev_end_ - 1, "An instantiation expression cannot be followed by a property "
                                "access");
        return expr;
      }
      // TypeScript's parser admits no private name anywhere in an optional chain.
      if (in_chain && typescript_ && at(TokenKind::PrivateName)) {
        error_at(tok().start, kPrivateNameInChain);
        return expr;
      }
      next = parse_member_access(expr, start, false);
      break;
    case TokenKind::QuestionDot:
      if (!allow_calls) {
        error_at(tok().start, "Invalid optional chain from new expression");
        return expr;
      }
      in_chain = true;
      advance();
      if (expr->is<TSInstantiationExpression>() && at_identifier_name()) {
        error_at(prev_end_ - 2, "An instantiation expression cannot be followed by a property "
                                "access");
        return expr;
      }
      next = parse_optional_link(expr, start);
      break;
    case TokenKind::LBracket:
      // In a decorator `[` is left alone, because in `@dec [key]() {}` it opens the computed name
      // of the decorated member.
      if (!ctx_.in_decorator)
        next = parse_computed_member(expr, start, false);
      break;
    case TokenKind::LParen:
      // For the callee of `new` the `(` stays unread: it begins the argument list that parse_new
      // takes.
      if (allow_calls)
        next = make_call(expr, start, nullptr, false);
      break;
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
      if (in_chain) {
        error_at(tok().start, "Tagged template cannot be used in optional chain");
        return expr;
      }
      next = make_tagged_template(expr, start, nullptr);
      break;
    case TokenKind::Bang:
      // A `!` on a new line is the logical-not of the next statement, not a non-null assertion on
      // this one.
      if (typescript_ && !tok().newline_before) {
        advance();
        auto *non_null = make<TSNonNullExpression>(start);
        non_null->expression = expr;
        next = finish(non_null);
      }
      break;
    // `<<` can open type arguments too, when the first of them is a generic function type:
    // `f<<T>(x: T) => T>(g)`.
    case TokenKind::Less:
    case TokenKind::ShiftLeft:
      if (typescript_)
        next = parse_type_arguments_tail(expr, start, allow_calls);
      // `new C<T>` takes its arguments in parse_new.
      if (next != nullptr && !allow_calls && next->is<TSInstantiationExpression>())
        return next;
      break;
    default:
      break;
    }
    if (next == nullptr)
      break;
    expr = next;
  }
  // Wrapping waits until the loop has ended, so that no inner link gets a ChainExpression of its
  // own.
  if (in_chain) {
    auto *chain = make<ChainExpression>(start);
    chain->expression = expr;
    expr = finish(chain);
  }
  return expr;
}

NodeList Parser::parse_arguments() {
  size_t mark = list_mark();
  expect(TokenKind::LParen);
  // Parentheses restart the context until the end of this function. In particular, an arrow inside
  // them no longer has to be followed by the `:` of a surrounding conditional.
  ContextScope scope(*this);
  ctx_.allow_in = true;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  while (!at(TokenKind::RParen) && !at(TokenKind::EndOfFile)) {
    if (at(TokenKind::Ellipsis)) {
      uint32_t start = tok().start;
      advance();
      auto *spread = make<SpreadElement>(start);
      spread->argument = parse_assignment_expression();
      list_push(finish(spread));
    } else {
      list_push(parse_assignment_expression());
    }
    // After a comma the loop test runs again, so a trailing comma as in `f(a,)` ends the list
    // without adding an argument.
    if (!eat(TokenKind::Comma))
      break;
  }
  expect(TokenKind::RParen);
  return node_list_from(mark);
}

Node *Parser::parse_new() {
  uint32_t start = tok().start;
  // `new new X` recurses into this function, so each level is charged.
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  advance();
  if (at(TokenKind::Dot)) {
    auto *meta = make<IdentifierName>(start);
    meta->name = "new";
    // The token has already been passed, so the end is worked out from the length of `new`, 3
    // characters.
    meta->end = start + 3;
    advance();
    if (!at_word(TokenKind::Target)) {
      error_expected("'target'");
      return error_node();
    }
    if (!ctx_.allow_new_target) {
      error_at(start, "new.target can only be used in functions or class properties");
      return error_node();
    }
    auto *prop = finish(make<IdentifierName>(tok().start));
    prop->name = "target";
    advance();
    prop->end = prev_end_;
    auto *mp = make<MetaProperty>(start);
    mp->meta = meta;
    mp->property = prop;
    return finish(mp);
  }
  uint32_t callee_start = tok().start;
  Node *callee;
  // In `new new X()()` the inner call takes the first argument list. The tail below is read with
  // calls off, so the second list is left for the outer `new`.
  if (at(TokenKind::New)) {
    callee = parse_new();
  } else if (at(TokenKind::Import)) {
    error_at(tok().start, "Cannot use new with import(...)");
    return error_node();
  } else if (at(TokenKind::Super)) {
    // `new super.x()` is legal and `new super(...)` is not, so one token of lookahead decides.
    if (peek() == TokenKind::LParen) {
      error_at(tok().start, "Cannot use new with super(...)");
      return error_node();
    }
    callee = parse_super();
  } else {
    callee = parse_primary_expression();
  }
  // With calls off, the members bind to the callee and the first `(` does not: in `new a.b(c)` the
  // callee is `a.b` and `c` is the argument. Links after the argument list are added by
  // parse_left_hand_side_expression.
  callee = parse_call_tail(callee, callee_start, false);
  auto *expr = make<NewExpression>(start);
  // In `new C<T>(x)` the tail has produced an instantiation expression. It is taken apart so that
  // the type arguments sit on the NewExpression and the callee is plain `C`.
  if (auto *inst = callee->as<TSInstantiationExpression>()) {
    expr->type_arguments = inst->type_arguments;
    callee = inst->expression;
  }
  expr->callee = callee;
  // The argument list is optional: `new X` keeps the node's initial empty list.
  if (at(TokenKind::LParen))
    expr->arguments = parse_arguments();
  return finish(expr);
}

Node *Parser::parse_super() {
  uint32_t start = tok().start;
  advance();
  auto *node = finish(make<Super>(start));
  // Only checks that the next token may follow `super`; the token is not consumed, and
  // parse_call_tail builds the call or member from it.
  switch (kind()) {
  case TokenKind::LParen:
    if (!ctx_.allow_super_call) {
      error_at(start, "'super' call is only valid in a constructor of a derived class");
    }
    break;
  case TokenKind::Dot:
  case TokenKind::LBracket:
    if (!ctx_.allow_super_property) {
      error_at(start, "'super' is only valid in methods of classes and object literals");
    }
    break;
  // In TypeScript `<` is let through here and left for parse_call_tail to judge.
  case TokenKind::Less:
    if (typescript_)
      break;
    [[fallthrough]];
  default:
    error_expected("'(' or '.' after 'super'");
    break;
  }
  return node;
}

Node *Parser::parse_import_call_or_meta() {
  uint32_t start = tok().start;
  advance();
  if (at(TokenKind::Dot)) {
    auto *meta = make<IdentifierName>(start);
    meta->name = "import";
    meta->end = start + 6;
    advance();
    auto *mp = make<MetaProperty>(start);
    mp->meta = meta;
    if (at_word(TokenKind::Meta)) {
      // TypeScript files are not held to this here, whatever the module setting.
      if (!ctx_.module && !typescript_) {
        error_at(start, "'import.meta' may appear only in a module");
        return error_node();
      }
      saw_module_syntax_ = true;
      mp->property = parse_identifier_name();
      return finish(mp);
    }
    // A word written with an escape is not taken as the phase keyword and falls to the error
    // below.
    if ((at(TokenKind::Source) || at(TokenKind::Defer)) && !tok().escaped) {
      // Source-phase and deferred imports: `import.source("x")`, `import.defer("x")`.
      mp->property = parse_identifier_name();
      // Here the MetaProperty is only the callee of the call built below, so it has to be finished
      // before the `(` is read.
      finish(mp);
      if (!at(TokenKind::LParen)) {
        error_expected("'('");
        return mp;
      }
      auto *call = make<CallExpression>(start);
      call->callee = mp;
      call->arguments = parse_arguments();
      return finish(call);
    }
    error_expected("'meta'");
    return error_node();
  }
  if (!at(TokenKind::LParen)) {
    error_expected("'(' or '.' after 'import'");
    return error_node();
  }
  advance();
  auto *expr = make<ImportExpression>(start);
  ContextScope scope(*this);
  ctx_.allow_in = true;
  expr->source = parse_assignment_expression();
  // Both trailing commas are accepted: in `import("x",)` the `)` follows at once and no options
  // are parsed; in `import("x", o,)` the second comma is eaten below.
  if (eat(TokenKind::Comma) && !at(TokenKind::RParen)) {
    expr->options = parse_assignment_expression();
    eat(TokenKind::Comma);
  }
  expect(TokenKind::RParen);
  return finish(expr);
}

// ---- primary --------------------------------------------------------------------------------

Node *Parser::parse_primary_expression() {
  uint32_t start = tok().start;
  switch (kind()) {
  case TokenKind::This: {
    advance();
    return finish(make<ThisExpression>(start));
  }
  case TokenKind::String:
  case TokenKind::Number:
  case TokenKind::BigInt:
  case TokenKind::True:
  case TokenKind::False:
  case TokenKind::Null:
    return parse_literal();
  case TokenKind::NoSubstitutionTemplate:
  case TokenKind::TemplateHead:
    return parse_template_literal(false);
  // Where an operand is expected `/` cannot divide, so the token the lexer read as `/` or `/=` is
  // read again as a regular expression.
  case TokenKind::Slash:
  case TokenKind::SlashEqual:
    return parse_regexp();
  case TokenKind::LParen:
    return parse_parenthesized();
  case TokenKind::LBracket:
    return parse_array_literal();
  case TokenKind::LBrace:
    return parse_object_literal();
  case TokenKind::Function:
    return parse_function(start, FunctionKind::Expression, false, false);
  case TokenKind::Class:
    return parse_class(start, {}, true, false, false);
  // The class is given `start`, the offset of the first `@`, so its range includes the decorators.
  case TokenKind::At: {
    List<Decorator> decorators = parse_decorators();
    if (!at(TokenKind::Class)) {
      error_expected("'class' after decorators");
      return error_node();
    }
    return parse_class(start, decorators, true, false, false);
  }
  // `async` with no function after it drops to the identifier test below, because it is also an
  // ordinary name.
  case TokenKind::Async:
    if (at_async_function()) {
      advance();
      return parse_function(start, FunctionKind::Expression, true, false);
    }
    break;
  default:
    break;
  }
  if (at_identifier())
    return parse_identifier_reference();
  error_expected("an expression");
  return error_node();
}

Node *Parser::parse_parenthesized() {
  uint32_t start = tok().start;
  advance();
  auto *paren = make<ParenthesizedExpression>(start);
  {
    ContextScope scope(*this);
    ctx_.allow_in = true;
    ctx_.in_decorator = false;
    ctx_.in_conditional_consequent = false;
    paren->expression = parse_expression();
  }
  expect(TokenKind::RParen);
  return finish(paren);
}

Node *Parser::parse_regexp() {
  uint32_t start = tok().start;
  // The lexer reads the slash again in regular-expression mode. An error it meets has to be picked
  // up by sync_lexer before the token is examined.
  lexer_.rescan_as_regex();
  sync_lexer();
  if (!at(TokenKind::RegExp)) {
    error_expected("a regular expression");
    return error_node();
  }
  auto *re = make<RegExpLiteral>(start);
  re->pattern = tok().value;
  re->flags = tok().raw;
  advance();
  return finish(re);
}

Node *Parser::parse_literal() {
  uint32_t start = tok().start;
  // `t` names the current token, so each case takes what it needs from it before calling
  // advance().
  const Token &t = tok();
  switch (t.kind) {
  case TokenKind::String:
    return parse_string_literal();
  case TokenKind::Number: {
    // TypeScript rejects legacy octal and leading-zero decimals in every file. A legacy octal
    // literal has no 8 or 9, a leading-zero decimal (`08`, `019.5`) has one.
    if (t.legacy_octal && (ctx_.strict || typescript_)) {
      std::string_view raw = source_.substr(t.start, t.end - t.start);
      // `08` contains an 8 and gets the decimal message; `017` has neither digit and gets the
      // octal one.
      std::string message = raw.find_first_of("89") != std::string_view::npos
                                ? "Decimals with leading zeros are not allowed"
                                : "Octal literals are not allowed";
      if (ctx_.strict)
        message += " in strict mode";
      error_at(start, message);
      return error_node();
    }
    auto *num = make<NumericLiteral>(start);
    num->value = t.number_value;
    num->raw = source_.substr(t.start, t.end - t.start);
    advance();
    return finish(num);
  }
  case TokenKind::BigInt: {
    auto *big = make<BigIntLiteral>(start);
    big->raw = source_.substr(t.start, t.end - t.start);
    advance();
    return finish(big);
  }
  case TokenKind::True:
  case TokenKind::False: {
    auto *b = make<BooleanLiteral>(start);
    b->value = t.kind == TokenKind::True;
    advance();
    return finish(b);
  }
  case TokenKind::Null:
    advance();
    return finish(make<NullLiteral>(start));
  case TokenKind::NoSubstitutionTemplate:
    return parse_template_literal(false);
  default:
    error_expected("a literal");
    return error_node();
  }
}

// On an error the node is still returned, with an empty value, so callers that need a
// StringLiteral never have to handle another type.
StringLiteral *Parser::parse_string_literal() {
  auto *str = make<StringLiteral>(tok().start);
  if (!at(TokenKind::String)) {
    error_expected("a string literal");
    return str;
  }
  if (tok().legacy_octal && ctx_.strict) {
    error_at(tok().start, "Octal escape sequences are not allowed in strict mode");
    return str;
  }
  str->value = tok().value;
  advance();
  return finish(str);
}

TemplateElement *Parser::parse_template_element(bool tagged) {
  const Token &t = tok();
  // The element covers the text without its delimiters: one character is skipped at the front (a
  // backquote or `}`), and one (a backquote) or two (`${`) at the end. For a head token holding
  // `ab`, from 0 to 5, that gives 1 to 3.
  auto *element = make<TemplateElement>(t.start + 1);
  bool closes = t.kind == TokenKind::NoSubstitutionTemplate || t.kind == TokenKind::TemplateTail;
  element->end = t.end - (closes ? 1 : 2);
  // Keeps the range from ending before it starts when the token is shorter than its delimiters.
  if (element->end < element->start)
    element->end = element->start;
  element->raw = t.raw;
  element->cooked = t.value;
  element->has_cooked = t.has_cooked;
  // An untagged template needs the cooked text, so a bad escape is an error there. A tag function
  // can still use the raw text, so a tagged template only records that nothing was cooked.
  if (!t.has_cooked && !tagged) {
    error_at(t.start, "Invalid escape sequence in template");
    return element;
  }
  advance();
  return element;
}

TemplateLiteral *Parser::parse_template_literal(bool tagged) {
  uint32_t start = tok().start;
  auto *tpl = make<TemplateLiteral>(start);
  size_t quasis = list_mark();
  if (at(TokenKind::NoSubstitutionTemplate)) {
    list_push(parse_template_element(tagged));
    tpl->quasis = list_from<TemplateElement>(quasis);
    return finish(tpl);
  }
  if (!at(TokenKind::TemplateHead)) {
    error_expected("a template literal");
    return tpl;
  }
  // Quasis and expressions alternate: collect pairs on the scratch stack, then split them.
  list_push(parse_template_element(tagged));
  for (;;) {
    {
      ContextScope scope(*this);
      ctx_.allow_in = true;
      ctx_.in_decorator = false;
      ctx_.in_conditional_consequent = false;
      list_push(parse_expression());
    }
    if (!at(TokenKind::RBrace)) {
      error_expected("'}'");
      break;
    }
    // The lexer saw the `}` as ordinary punctuation. It must not be advanced past: the scan
    // restarts at it to read the template text up to the next `${` or the closing backquote.
    lexer_.rescan_template_continuation();
    sync_lexer();
    if (failed_)
      break;
    // Read before parse_template_element, which moves on to the next token.
    bool tail = at(TokenKind::TemplateTail);
    list_push(parse_template_element(tagged));
    if (tail || failed_)
      break;
  }
  // With two expressions the stack holds q0 e0 q1 e1 q2, so count is 5. Odd places 1 and 3 are
  // copied to the top and taken as the expressions; then even places 0, 2 and 4 are moved down to
  // 0, 1 and 2.
  size_t count = list_mark() - quasis;
  size_t expressions = list_mark();
  for (size_t i = 1; i < count; i += 2)
    list_push(scratch_[quasis + i]);
  NodeList exprs = node_list_from(expressions);
  size_t q = 0;
  // Moving in place loses nothing, because the write index q is never ahead of the read index i.
  for (size_t i = 0; i < count; i += 2)
    scratch_[quasis + q++] = scratch_[quasis + i];
  // Drops the leftover slots, so that list_from sees only quasis above the mark.
  scratch_.resize(quasis + q);
  tpl->quasis = list_from<TemplateElement>(quasis);
  tpl->expressions = exprs;
  // If the first expression is not followed by `}`, there is one quasi and one expression where
  // two quasis are needed, so the loop below adds one empty element.
  if (tpl->quasis.size != tpl->expressions.size + 1) {
    // Only after an error: keep the documented invariant with an empty closing quasi.
    size_t mark = list_mark();
    for (TemplateElement *e : tpl->quasis)
      list_push(e);
    while (list_mark() - mark < tpl->expressions.size + 1) {
      list_push(finish(make<TemplateElement>(prev_end_)));
    }
    tpl->quasis = list_from<TemplateElement>(mark);
  }
  return finish(tpl);
}

// ---- names ----------------------------------------------------------------------------------

// In an async arrow's parameters `await` is no name, nor is it in the parameters of an arrow
// nested there (`async (a = (await) => {}) => {}`), which take the enclosing rule.
void Parser::note_await_name(std::string_view name, uint32_t offset, bool binding) {
  if (ctx_.in_async_arrow_parameters && name == "await")
    note_arrow_parameter_error(offset, binding ? kAwaitAsParameterName : kAwaitInArrowParameters);
}

IdentifierReference *Parser::parse_identifier_reference() {
  auto *id = make<IdentifierReference>(tok().start);
  if (!at_identifier()) {
    error_expected("an identifier");
    return id;
  }
  // token_name also covers contextual keywords used as names, whose token may carry no text of its
  // own.
  id->name = token_name();
  note_await_name(id->name, tok().start, false);
  if ((ctx_.in_class_field || ctx_.in_static_block) && id->name == "arguments") {
    error_at(tok().start, "'arguments' is not allowed in class field initializer or static block");
    return id;
  }
  advance();
  return finish(id);
}

// Takes reserved words too, unlike parse_identifier_reference; it serves property names, where
// `class` or `new` is legal.
IdentifierName *Parser::parse_identifier_name() {
  auto *id = make<IdentifierName>(tok().start);
  if (!at_identifier_name()) {
    error_expected("an identifier");
    return id;
  }
  id->name = token_name();
  advance();
  return finish(id);
}

PrivateIdentifier *Parser::parse_private_identifier() {
  auto *id = make<PrivateIdentifier>(tok().start);
  if (!at(TokenKind::PrivateName)) {
    error_expected("a private name");
    return id;
  }
  id->name = tok().value;
  advance();
  return finish(id);
}

// `computed` is written on every path, so the caller need not set it. A private name is an error
// unless the caller allows it, and object literals do not.
Node *Parser::parse_property_key(bool &computed, bool allow_private) {
  computed = false;
  switch (kind()) {
  case TokenKind::String:
    return parse_string_literal();
  case TokenKind::Number:
  case TokenKind::BigInt:
    return parse_literal();
  case TokenKind::PrivateName:
    if (allow_private)
      return parse_private_identifier();
    break;
  case TokenKind::LBracket: {
    advance();
    computed = true;
    Node *key;
    {
      ContextScope scope(*this);
      ctx_.allow_in = true;
      ctx_.in_decorator = false;
      ctx_.in_conditional_consequent = false;
      // A computed key is a single assignment expression, so `[a, b]: 1` fails at the comma.
      key = parse_assignment_expression();
    }
    expect(TokenKind::RBracket);
    return key;
  }
  default:
    if (at_identifier_name())
      return parse_identifier_name();
    break;
  }
  error_expected("a property name");
  return error_node();
}

// ---- array and object literals --------------------------------------------------------------

Node *Parser::parse_array_literal() {
  uint32_t start = tok().start;
  advance();
  auto *array = make<ArrayExpression>(start);
  size_t mark = list_mark();
  ContextScope scope(*this);
  ctx_.allow_in = true;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  while (!at(TokenKind::RBracket) && !at(TokenKind::EndOfFile)) {
    // A comma at the start of an element is a hole. In `[a,,b]` the first comma is consumed after
    // `a` and the second becomes an Elision; in `[a,]` the loop ends at `]` and there is none.
    if (at(TokenKind::Comma)) {
      list_push(finish(make<Elision>(tok().start)));
      advance();
      continue;
    }
    Node *element;
    if (at(TokenKind::Ellipsis)) {
      uint32_t spread_start = tok().start;
      advance();
      auto *spread = make<SpreadElement>(spread_start);
      // Elements use the cover form because the whole array may still become a pattern: in `[{a =
      // 1}] = x` the inner error must wait for the outer `=`.
      spread->argument = parse_assignment_or_cover();
      element = finish(spread);
    } else {
      element = parse_assignment_or_cover();
    }
    list_push(element);
    if (!at(TokenKind::RBracket)) {
      expect(TokenKind::Comma);
      // `[...a,]`: a trailing comma after a spread (only the last element can be one).
      if (at(TokenKind::RBracket) && element->is<SpreadElement>())
        spreads_before_comma_.push_back(element);
    }
  }
  expect(TokenKind::RBracket);
  array->elements = node_list_from(mark);
  return finish(array);
}

Node *Parser::parse_object_literal() {
  uint32_t start = tok().start;
  advance();
  auto *object = make<ObjectExpression>(start);
  size_t mark = list_mark();
  // Local to this literal, so a nested object with its own `__proto__` does not count as a
  // duplicate.
  bool has_proto = false;
  ContextScope scope(*this);
  ctx_.allow_in = true;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    list_push(parse_property(has_proto));
    if (!at(TokenKind::RBrace))
      expect(TokenKind::Comma);
  }
  expect(TokenKind::RBrace);
  object->properties = node_list_from(mark);
  return finish(object);
}

namespace {

// The name and the string form count alike. Computed keys are excluded by the caller, and
// shorthands and methods never get here, since only the `key: value` path asks.
bool is_proto_key(const Node *key) {
  if (auto *name = key->as<IdentifierName>())
    return name->name == "__proto__";
  if (auto *str = key->as<StringLiteral>())
    return str->value == "__proto__";
  return false;
}

// Whether the token after `get`, `set` or `async` in a member makes that word a modifier.
bool starts_property_name(TokenKind k) {
  // `(`, `:`, `,` and `}` are not among these, so in `{get: 1}`, `{async() {}}` and `{set}` the
  // word is itself the property's name.
  return is_identifier_name(k) || k == TokenKind::String || k == TokenKind::Number ||
         k == TokenKind::BigInt || k == TokenKind::LBracket || k == TokenKind::PrivateName;
}

} // namespace

Node *Parser::parse_property(bool &has_proto) {
  uint32_t start = tok().start;
  if (at(TokenKind::Ellipsis)) {
    advance();
    auto *spread = make<SpreadElement>(start);
    spread->argument = parse_assignment_or_cover();
    finish(spread);
    // The comma is still unread at this point, so the lookahead is needed to see the `}`. The
    // spread is legal in a literal, but a rest element of a pattern may not be followed by a
    // comma.
    if (at(TokenKind::Comma) && lexer_.peek().kind == TokenKind::RBrace)
      spreads_before_comma_.push_back(spread); // `{...a,}`: a trailing comma after a spread
    return spread;
  }
  bool is_async = false;
  bool is_generator = false;
  PropertyKind pkind = PropertyKind::Init;
  if ((at(TokenKind::Async) || at(TokenKind::Get) || at(TokenKind::Set)) && !tok().escaped) {
    Token next = lexer_.peek();
    // `*` may follow `async` but not `get` or `set`. A line break cancels `async` as a modifier
    // but does not affect the other two.
    bool modifier = starts_property_name(next.kind) || next.kind == TokenKind::Star;
    if (at(TokenKind::Async))
      modifier = modifier && !next.newline_before;
    else
      modifier = modifier && next.kind != TokenKind::Star;
    if (modifier) {
      if (at(TokenKind::Async))
        is_async = true;
      else
        pkind = at(TokenKind::Get) ? PropertyKind::Get : PropertyKind::Set;
      advance();
    }
  }
  if (eat(TokenKind::Star))
    is_generator = true;
  auto *prop = make<Property>(start);
  bool computed = false;
  // Has to be worked out before the key is consumed. at_identifier is stricter than the key
  // parser, so `{ class }` has a valid key but is no shorthand and ends in the error about a
  // missing colon.
  bool shorthand_candidate =
      at_identifier() && !is_async && !is_generator && pkind == PropertyKind::Init;
  Node *key = parse_property_key(computed, false);
  prop->key = key;
  prop->computed = computed;
  prop->property_kind = pkind;
  // After a modifier or `*` the property must be a method, so parse_method is called even without
  // a `(` and can deal with its absence.
  if (at(TokenKind::LParen) || at(TokenKind::Less) || is_async || is_generator ||
      pkind != PropertyKind::Init) {
    FunctionKind fkind = pkind == PropertyKind::Get   ? FunctionKind::Getter
                         : pkind == PropertyKind::Set ? FunctionKind::Setter
                                                      : FunctionKind::Method;
    // Getters and setters are told apart by property_kind and do not count as methods.
    prop->method = pkind == PropertyKind::Init;
    prop->value = parse_method(tok().start, fkind, is_async, is_generator);
    return finish(prop);
  }
  if (eat(TokenKind::Colon)) {
    // Duplicates are legal in a pattern, `({__proto__: a, __proto__: b} = c)`, so the error is
    // only made pending. An earlier pending error is kept in preference to this one.
    if (!computed && is_proto_key(key)) {
      if (has_proto && cover_error_at_ == UINT32_MAX) {
        cover_error_at_ = key->start;
        cover_error_ = "Duplicate __proto__ fields are not allowed in object literals";
      }
      has_proto = true;
    }
    prop->value = parse_assignment_or_cover();
    return finish(prop);
  }
  if (!shorthand_candidate || !key->is<IdentifierName>()) {
    error_expected("':'");
    return finish(prop);
  }
  return finish_shorthand(start, prop);
}

// `{ a }` and `{ a = 1 }` (the latter only valid once the literal becomes a pattern).
Node *Parser::finish_shorthand(uint32_t start, Node *node) {
  auto *prop = static_cast<Property *>(node);
  auto *key = static_cast<IdentifierName *>(prop->key);
  prop->shorthand = true;
  // The value gets a node of its own with the same name and range as the key, so that it can be
  // treated as a variable reference while the key stays a plain name.
  auto *ref = make<IdentifierReference>(key->start);
  ref->name = key->name;
  ref->end = key->end;
  note_await_name(ref->name, key->start, false);
  if (ref->name == "arguments" && (ctx_.in_class_field || ctx_.in_static_block)) {
    error_at(key->start, "'arguments' is not allowed in class field initializer or static block");
  }
  if (at(TokenKind::Equal)) {
    // Pending at the offset of `=`, which lies inside the literal, so the enclosing assignment
    // clears it if the literal becomes a pattern. The default value parsed next starts later, and
    // its own check leaves this error alone.
    if (cover_error_at_ == UINT32_MAX) {
      cover_error_at_ = tok().start;
      cover_error_ = "Invalid shorthand property initializer";
    }
    advance();
    auto *assign = make<AssignmentExpression>(start);
    assign->left = ref;
    assign->right = parse_assignment_expression();
    prop->value = finish(assign);
  } else {
    prop->value = ref;
  }
  return finish(prop);
}

// Rescans change the token without going through advance(), so the parser calls this after each
// one to turn a lexer error into a parse failure.
void Parser::sync_lexer() {
  if (!errors_.empty())
    fail();
}

std::string_view Parser::token_name() const {
  const Token &t = tok();
  // A keyword used as a name may have no value of its own, in which case the spelling of its kind
  // is used. A real identifier returns its value even when that is empty.
  if (!t.value.empty() || t.kind == TokenKind::Identifier)
    return t.value;
  return token_kind_text(t.kind);
}

} // namespace vorn::syntax
