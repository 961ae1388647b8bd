// Statements and declarations: blocks, variable declarations (`using` included), control flow,
// labels, and the dispatch of declarations at the start of a statement list item.
#include <algorithm>
#include <utility>

#include "syntax/parser_impl.h"

namespace vorn::syntax {

// Recursive descent over the current token: each method picks its path from the token kind,
// sometimes after looking ahead and rewinding. List items enter through parse_statement_list_item,
// which takes declarations first and hands the rest to parse_statement_unguarded. Bodies of `if`,
// loops and `with` enter through parse_statement_body, which sets short-lived member flags saying
// which declarations are tolerated there. What a nested statement may contain (`break`, `return`,
// `import`, the `in` operator) is read from ctx_, changed under a ContextScope so that the old
// context returns afterwards. Labels live on the labels_ stack while their body is parsed.
NodeList Parser::parse_statement_list(bool module_items) {
  // Nested lists share one stack. The mark is taken before the first push, so node_list_from
  // gathers only the items of this list and leaves those of the enclosing ones alone.
  size_t mark = list_mark();
  ContextScope scope(*this);
  ctx_.top_level = module_items;
  // The closing brace is left for the caller to consume. End of file also stops the loop, so an
  // unclosed block ends here and parse_block's expect reports the missing brace.
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile))
    list_push(parse_statement_list_item());
  return node_list_from(mark);
}

// Without a `{` the caller still gets a block node, with an empty body. The items inside are
// parsed with top_level off, which is why `import` and `export` declarations are refused in any
// block.
BlockStatement *Parser::parse_block() {
  auto *block = make<BlockStatement>(tok().start);
  if (!expect(TokenKind::LBrace))
    return block;
  block->body = parse_statement_list(false);
  expect(TokenKind::RBrace);
  return finish(block);
}

bool Parser::at_async_function() {
  if (!at(TokenKind::Async))
    return false;
  // With a line break in between, `async` is a plain name ending its own statement, and the
  // function after it is an ordinary one.
  return peek_is_on_same_line(TokenKind::Function);
}

// `let` starts a declaration when a binding follows (`let x`, `let [a]`, `let {a}`); otherwise
// it is an identifier in sloppy code (`let = 1`, `let.x`).
bool Parser::at_let_declaration() {
  if (!at(TokenKind::Let))
    return false;
  // Ambient code skips the strict-mode name checks, so `let` may be a name there too.
  if (ctx_.strict && !ctx_.ambient)
    return true;
  Token next = lexer_.peek();
  if (next.kind == TokenKind::LBracket || next.kind == TokenKind::LBrace)
    return true;
  // Sloppy `let` with a name on the next line still declares it. The exception is a second `let`
  // there: the first is then read as an expression and the second starts afresh.
  return is_identifier_like(next.kind) && !(next.newline_before && next.kind == TokenKind::Let);
}

// Where no declaration may stand, sloppy `let` before a line break is an expression statement
// that ends by automatic semicolon insertion (`if (a) let` then `x = 1`); only `let [` is
// kept out of expression statements.
bool Parser::let_ends_by_line_break() {
  // Must be asked with `let` as the current token, since it judges the token after it. For `if (a)
  // let` followed by `{}` on the next line, at_let_declaration says yes because of the brace; this
  // says yes too, so the lexical declaration error is skipped and `let` becomes an expression.
  Token next = lexer_.peek();
  return !ctx_.strict && next.newline_before && next.kind != TokenKind::LBracket;
}

// `using x = ...`: an identifier must follow on the same line (`using` alone is a name).
bool Parser::at_using_declaration(bool in_for_head) {
  if (!at(TokenKind::Using))
    return false;
  Token next = lexer_.peek();
  if (next.newline_before || !is_identifier_like(next.kind))
    return false;
  // `using in obj` is a membership test on a variable named `using`.
  if (next.kind == TokenKind::In)
    return false;
  if (in_for_head && next.kind == TokenKind::Of) {
    // `for (using of x)` iterates with a variable named `using`; `for (using of = ...;`
    // declares one named `of`. No for-of head starts `using of` (`for (using of of x)`): it
    // reads as the variable `using`, which the second `of` then cannot follow.
    Snapshot saved = snapshot();
    // Steps over `using` and `of` to the deciding token. `for (using of = r;;)` lands on `=` and
    // is a declaration; `for (using of list)` lands on `list` and is not. The colon covers a type
    // annotation on a variable named `of`. The rewind lets the caller parse the head from `using`
    // again.
    advance();
    advance();
    bool declaration = at(TokenKind::Equal) || at(TokenKind::Semicolon) || at(TokenKind::Colon);
    rewind(saved);
    return declaration;
  }
  return true;
}

bool Parser::at_await_using_declaration() {
  if (!at(TokenKind::Await) || !await_is_operator())
    return false;
  // The decision needs the second token after `await`, one further than peek reaches, hence the
  // snapshot. `await using x` is a declaration, while `await using[0]` is an await expression and
  // gives false.
  Snapshot saved = snapshot();
  advance();
  bool result = false;
  if (at(TokenKind::Using) && !tok().newline_before) {
    Token next = lexer_.peek();
    result = !next.newline_before && is_identifier_like(next.kind);
  }
  rewind(saved);
  return result;
}

// Each statement list item is one nesting level (nested blocks and function bodies recurse
// through here); a statement reached from it does not count again.
Node *Parser::parse_statement_list_item() {
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  uint32_t start = tok().start;
  switch (kind()) {
  case TokenKind::Function:
    return parse_function(start, FunctionKind::Declaration, false, false);
  case TokenKind::Class:
    return parse_class(start, {}, false, false, false);
  case TokenKind::At: {
    List<Decorator> decorators = parse_decorators();
    // Decorators may precede `export` only where exports are allowed. Elsewhere the `export` token
    // reaches parse_decorated_class, which reports that a class was expected.
    if (at(TokenKind::Export) && ctx_.top_level)
      return parse_export_declaration(start, decorators);
    return parse_decorated_class(start, decorators);
  }
  case TokenKind::Const:
    // `const` may also open a `const enum`, so the TypeScript check has to come before the
    // variable declaration.
    if (typescript_ && at_ts_declaration_start())
      return parse_ts_declaration(start, {});
    return parse_variable_declaration(start, true, false);
  case TokenKind::Let:
    if (at_let_declaration())
      return parse_variable_declaration(start, true, false);
    // A contextual word that starts no declaration breaks out to the statement parser, which reads
    // it as an expression or a label: `let = 1`, `using = 1`, `await f()`, `async () => 1`.
    break;
  case TokenKind::Using:
    if (at_using_declaration(false))
      return parse_variable_declaration(start, true, false);
    break;
  case TokenKind::Await:
    if (at_await_using_declaration())
      return parse_variable_declaration(start, true, false);
    break;
  case TokenKind::Async:
    if (at_async_function()) {
      // The start offset was taken before `async`, so the function node still covers that word
      // after it is skipped.
      advance();
      return parse_function(start, FunctionKind::Declaration, true, false);
    }
    break;
  case TokenKind::Import: {
    // `import("a")` and `import.meta` are expressions and legal at any depth, so they leave the
    // switch before the top-level test.
    TokenKind next = peek();
    if (next == TokenKind::LParen || next == TokenKind::Dot)
      break;
    if (!ctx_.top_level) {
      error_at(start, "'import' declarations may only appear at the top level of a module");
      return error_node();
    }
    return parse_import_declaration(start);
  }
  case TokenKind::Export:
    if (!ctx_.top_level) {
      error_at(start, "'export' declarations may only appear at the top level of a module");
      return error_node();
    }
    return parse_export_declaration(start, {});
  default:
    // Many TypeScript declarations open with a word that is also a valid name, such as `type`.
    // When at_ts_declaration_start says no, the word is parsed as a label or expression.
    if (typescript_ && (is_identifier_like(kind()) || at(TokenKind::Enum)) &&
        at_ts_declaration_start()) {
      return parse_ts_declaration(start, {});
    }
    break;
  }
  return parse_statement_unguarded();
}

// Entry for a statement that is not a list item, such as a body or what follows a label. It counts
// a nesting level of its own, so a chain like `if (a) if (b) if (c) ...` is bounded even without
// blocks.
Node *Parser::parse_statement() {
  Nesting nesting(*this);
  if (!nesting)
    return error_node();
  return parse_statement_unguarded();
}

Node *Parser::parse_statement_unguarded() {
  uint32_t start = tok().start;
  // Reading the flag also clears it, so the permission covers the first token of the body and
  // nothing deeper. In `if (a) x: class C {}` it is spent on `x`, and the class behind the label
  // is refused.
  if (std::exchange(declaration_body_allowed_, false)) {
    if (Node *declaration = parse_declaration_as_body(start))
      return declaration;
  }
  // TypeScript takes any function declaration as the body of `if`, a loop or a label, in
  // strict code too; JavaScript keeps the web's legacy form only (below).
  if (at_async_function()) {
    if (typescript_) {
      advance();
      return parse_function(start, FunctionKind::Declaration, true, false);
    }
    error_at(start, "Async functions can only be declared at the top level or inside a block");
    return error_node();
  }
  switch (kind()) {
  case TokenKind::LBrace:
    return parse_block();
  case TokenKind::Semicolon:
    advance();
    return finish(make<EmptyStatement>(start));
  case TokenKind::Var:
    // Passing true for `statement` makes the declaration consume its own terminator; a for head
    // passes false because its semicolon belongs to the loop.
    return parse_variable_declaration(start, true, false);
  case TokenKind::If:
    return parse_if();
  case TokenKind::For:
    return parse_for();
  case TokenKind::While:
    return parse_while();
  case TokenKind::Do:
    return parse_do_while();
  case TokenKind::Continue:
    return parse_break_continue(false);
  case TokenKind::Break:
    return parse_break_continue(true);
  case TokenKind::Return:
    return parse_return();
  case TokenKind::With:
    return parse_with();
  case TokenKind::Switch:
    return parse_switch();
  case TokenKind::Throw:
    return parse_throw();
  case TokenKind::Try:
    return parse_try();
  case TokenKind::Debugger:
    advance();
    semicolon();
    return finish(make<DebuggerStatement>(start));
  case TokenKind::Function: {
    // The web's legacy grammar: a plain function as the body of `if` or a label, in sloppy
    // code only.
    bool allowed =
        typescript_ || (function_body_allowed_ && !ctx_.strict && peek() != TokenKind::Star);
    // The permission is for this one function and must not be still set while that function's body
    // is parsed. A generator does not get it in JavaScript: peek sees the `*` after `function`.
    function_body_allowed_ = false;
    if (!allowed) {
      error_at(start, "Functions can only be declared at the top level or inside a block");
      return error_node();
    }
    return parse_function(start, FunctionKind::Declaration, false, false);
  }
  // Statement lists take classes and constants before coming here, and parse_declaration_as_body
  // takes those TypeScript allows as bodies. What is left stands where one statement is required,
  // such as `while (a) const b = 1;`.
  case TokenKind::Class:
  case TokenKind::Const:
    error_at(start, "Lexical declaration cannot appear in a single-statement context");
    return error_node();
  case TokenKind::Let:
    if (at_let_declaration() && !let_ends_by_line_break()) {
      error_at(start, "Lexical declaration cannot appear in a single-statement context");
      return error_node();
    }
    break;
  case TokenKind::Import: {
    TokenKind next = peek();
    if (next != TokenKind::LParen && next != TokenKind::Dot) {
      error_at(start, "'import' declarations may only appear at the top level of a module");
      return error_node();
    }
    break;
  }
  case TokenKind::Export:
    error_at(start, "'export' declarations may only appear at the top level of a module");
    return error_node();
  default:
    break;
  }
  return parse_labeled_or_expression();
}

// The class after its decorators (an abstract one in TypeScript).
Node *Parser::parse_decorated_class(uint32_t start, List<Decorator> decorators) {
  if (typescript_ && at(TokenKind::Abstract))
    return parse_ts_declaration(start, decorators);
  if (!at(TokenKind::Class)) {
    error_expected("'class' after decorators");
    return error_node();
  }
  return parse_class(start, decorators, false, false, false);
}

// TypeScript's parser and checker take a class (abstract or decorated too), an enum or a const
// enum as the body of `if`, a loop or `with`, though not behind a label; null when none starts
// here.
Node *Parser::parse_declaration_as_body(uint32_t start) {
  // Null tells parse_statement_unguarded to carry on with its normal dispatch, so a token that
  // opens no such declaration is still handled as a statement.
  switch (kind()) {
  case TokenKind::Class:
    return parse_class(start, {}, false, false, false);
  case TokenKind::At:
    return parse_decorated_class(start, parse_decorators());
  case TokenKind::Abstract:
  case TokenKind::Enum:
  case TokenKind::Const:
    return at_ts_declaration_start() ? parse_ts_declaration(start, {}) : nullptr;
  default:
    return nullptr;
  }
}

// Bodies of `if`, loops and `with`: a statement, never a declaration (but see
// parse_declaration_as_body).
Node *Parser::parse_statement_body(bool function_allowed) {
  declaration_body_allowed_ = typescript_;
  // Granted only if the body itself begins with `function`, so the flag is not left set while some
  // other kind of body is parsed. A label in front of the function makes its own decision in
  // parse_labeled.
  function_body_allowed_ = function_allowed && at(TokenKind::Function);
  // The offset lets parse_labeled recognise a label that is itself the body, by comparing start
  // positions. UINT32_MAX means that no body position is pending.
  statement_body_at_ = tok().start;
  Node *body = parse_statement();
  // parse_statement can return without reading the flags, for instance when the nesting guard
  // refuses, so they are reset here whatever happened. Otherwise they would apply to the next,
  // unrelated statement.
  declaration_body_allowed_ = false;
  function_body_allowed_ = false;
  statement_body_at_ = UINT32_MAX;
  return body;
}

Node *Parser::parse_labeled_or_expression() {
  uint32_t start = tok().start;
  // A label is recognised after the fact: a full expression is parsed, and a bare identifier
  // followed by `:` is turned into a label. This flag, taken before parsing, keeps out `(a) :`,
  // whose first token is no name.
  bool name_first = at_identifier();
  Node *expr = parse_expression();
  if (name_first && at(TokenKind::Colon) && expr->is<IdentifierReference>() &&
      expr->start == start) {
    return parse_labeled(static_cast<IdentifierReference *>(expr));
  }
  return parse_expression_statement(start, expr);
}

// Whether the label just read names a loop: a loop follows, possibly after more labels. The
// answer is shared by every label of the run, so the run is scanned once. The scan ignores the
// context (`yield`, `await`): a word it takes for a label that the context forbids is an error
// anyway, and the cached answer then holds wherever the run is parsed again.
bool Parser::label_names_loop() {
  uint32_t here = tok().start;
  // The offsets were pushed in source order, so they are sorted as the search requires. For `a: b:
  // for (;;)` starting at offset 0, the call for `a` stands at 3 and scans, storing 3 and 6. The
  // call for `b` stands at 6, finds it and returns the stored answer without scanning.
  if (std::binary_search(label_run_starts_.begin(), label_run_starts_.end(), here))
    return label_run_loop_;
  label_run_starts_.clear();
  Snapshot saved = snapshot();
  label_run_starts_.push_back(here);
  while (is_identifier_like(kind()) && peek() == TokenKind::Colon) {
    advance();
    advance();
    label_run_starts_.push_back(tok().start);
  }
  label_run_loop_ = at(TokenKind::For) || at(TokenKind::While) || at(TokenKind::Do);
  // A scan cut short (an error, a spent budget) proves nothing about the run: not kept.
  if (failed_)
    label_run_starts_.clear();
  rewind(saved);
  return label_run_loop_;
}

// The current token is the `:` after a label.
Node *Parser::parse_labeled(IdentifierReference *name) {
  uint32_t start = name->start;
  auto *label = make<IdentifierName>(start);
  label->name = name->name;
  label->end = name->end;
  // A label that is the body of `if`, a loop or `with` (or follows such a label) may not label
  // a function: the web's legacy grammar admits labelled functions only where a declaration
  // may stand. TypeScript's parser and checker admit them anywhere.
  bool in_statement_body = start == statement_body_at_ && !typescript_;
  advance(); // `:`
  // Entries below label_base are not visible in this context and may share the name. `a: a: ;` is
  // an error, but `a: ; a: ;` is fine because the first label is popped once its body ends.
  for (size_t i = ctx_.label_base; i < labels_.size(); ++i) {
    if (labels_[i].name == label->name) {
      error_at(start, "Label '" + std::string(label->name) + "' has already been declared");
      return error_node();
    }
  }
  bool loop = label_names_loop();
  // Pushed after the duplicate check, so that the error return leaves the stack balanced, and
  // before the body, so that `break` and `continue` inside can find it.
  labels_.push_back(Label{label->name, loop});
  auto *stmt = make<LabeledStatement>(start);
  stmt->label = label;
  if (at(TokenKind::Function) && ctx_.strict) {
    error_at(tok().start,
             "In strict mode code, functions can only be declared at top level or inside a block");
  }
  function_body_allowed_ = at(TokenKind::Function) && !in_statement_body;
  // Hands the body position on to the next label of a run. In sloppy `if (a) x: y: function f()
  // {}` the position moves from 7 (`x`) to 10 (`y`) to 13, so both labels count as part of the
  // body and the function is refused. A plain `x: function f() {}` has no such position and is
  // accepted.
  statement_body_at_ = in_statement_body ? tok().start : UINT32_MAX;
  stmt->body = parse_statement();
  function_body_allowed_ = false;
  statement_body_at_ = UINT32_MAX;
  labels_.pop_back();
  return finish(stmt);
}

Node *Parser::parse_expression_statement(uint32_t start, Node *expr) {
  auto *stmt = make<ExpressionStatement>(start);
  stmt->expression = expr;
  semicolon();
  return finish(stmt);
}

// ---- variable declarations ------------------------------------------------------------------

VariableDeclaration *Parser::parse_variable_declaration(uint32_t start, bool statement,
                                                        bool declare) {
  auto *decl = make<VariableDeclaration>(start);
  decl->declare = declare;
  switch (kind()) {
  case TokenKind::Var:
    decl->variable_kind = VariableKind::Var;
    break;
  case TokenKind::Let:
    decl->variable_kind = VariableKind::Let;
    break;
  case TokenKind::Const:
    decl->variable_kind = VariableKind::Const;
    break;
  case TokenKind::Using:
    decl->variable_kind = VariableKind::Using;
    break;
  default:
    // Any other token is taken for the `await` of `await using`, so callers must have checked that
    // a declaration starts here. This branch skips `await`; the shared advance below skips the
    // keyword itself.
    decl->variable_kind = VariableKind::AwaitUsing;
    note_top_level_await();
    advance(); // `await`
    break;
  }
  advance();
  // The ambient flags hold for these declarators only. allow_in is inherited, which matters in a
  // for head: there an initialiser must stop before `in`.
  ContextScope scope(*this);
  if (declare)
    ctx_.ambient = ctx_.declared = true;
  size_t mark = list_mark();
  do {
    list_push(parse_variable_declarator(decl->variable_kind, !statement));
  } while (eat(TokenKind::Comma));
  decl->declarations = list_from<VariableDeclarator>(mark);
  if (statement)
    semicolon();
  return finish(decl);
}

// Lexical declarations may not bind `let`, also not inside a pattern.
bool Parser::check_lexical_names(Node *pattern) {
  if (auto *id = pattern->as<BindingIdentifier>()) {
    if (id->name != "let")
      return true;
    error_at(id->start, "'let' cannot be used as a name in lexical declarations");
    return false;
  }
  // The first `let` among the pattern's names, found without a list of them.
  struct FirstLet {
    BindingIdentifier *found = nullptr;
    void push_back(BindingIdentifier *id) {
      if (found == nullptr && id->name == "let")
        found = id;
    }
  } first_let;
  collect_bound_names(pattern, first_let);
  // The recursion goes one step deep: what was found is a plain identifier named `let`, so the
  // call reports it at its own position and returns false. `const {a, b: [let]} = c` is reported
  // at the inner `let`.
  return first_let.found == nullptr || check_lexical_names(first_let.found);
}

VariableDeclarator *Parser::parse_variable_declarator(VariableKind vkind, bool in_for_head) {
  auto *d = make<VariableDeclarator>(tok().start);
  bool lexical = vkind != VariableKind::Var;
  bool using_kind = vkind == VariableKind::Using || vkind == VariableKind::AwaitUsing;
  // `using` binds a single name, never a pattern, so `using {a} = b` fails here.
  if (using_kind)
    d->id = parse_binding_identifier();
  else
    d->id = parse_binding_pattern();
  if (lexical && !check_lexical_names(d->id))
    return d;

  // A `!` on the next line begins a new statement, as in `let x` followed by `!y`, and must not be
  // taken as part of this declarator.
  if (typescript_ && at(TokenKind::Bang) && !tok().newline_before) {
    if (!d->id->is<BindingIdentifier>()) {
      error_at(tok().start, "A definite assignment assertion '!' is not permitted in this context");
      return d;
    }
    advance();
    d->definite = true;
  }
  d->type_annotation = parse_type_annotation_opt();
  if (eat(TokenKind::Equal)) {
    d->init = parse_assignment_expression();
  } else if (!in_for_head && !ctx_.ambient && !failed_) {
    // A for head is exempt for now, since `for (const x of xs)` needs no initialiser;
    // parse_for_rest checks once it knows the kind of loop. Ambient declarations may omit it, and
    // after an earlier failure nothing more is reported. In TypeScript the first two cases pass,
    // while a bare `using x;` is an error in both languages.
    if (vkind == VariableKind::Const && !typescript_) {
      error_at(d->start, "Missing initializer in const declaration");
    } else if (!d->id->is<BindingIdentifier>() && !typescript_) {
      error_at(d->start, "Missing initializer in destructuring declaration");
    } else if (using_kind) {
      error_at(d->start, "Missing initializer in 'using' declaration");
    }
  }
  return finish(d);
}

// ---- control flow ---------------------------------------------------------------------------

Node *Parser::parse_if() {
  uint32_t start = tok().start;
  advance();
  auto *stmt = make<IfStatement>(start);
  expect(TokenKind::LParen);
  {
    // Inside the parentheses `in` is an operator again, even if an enclosing for head has switched
    // it off. The scope closes before the body, which sees the former setting.
    ContextScope scope(*this);
    ctx_.allow_in = true;
    stmt->test = parse_expression();
  }
  expect(TokenKind::RParen);
  stmt->consequent = parse_statement_body(true);
  // A nested `if` is parsed to its end first and so takes the nearest `else`: in `if (a) if (b) x;
  // else y;` it belongs to `if (b)`.
  if (eat(TokenKind::Else))
    stmt->alternate = parse_statement_body(true);
  return finish(stmt);
}

Node *Parser::parse_while() {
  uint32_t start = tok().start;
  advance();
  auto *stmt = make<WhileStatement>(start);
  expect(TokenKind::LParen);
  {
    ContextScope scope(*this);
    ctx_.allow_in = true;
    stmt->test = parse_expression();
  }
  expect(TokenKind::RParen);
  ContextScope scope(*this);
  // Set after the condition, so it covers just the body. parse_break_continue reads it to accept
  // `break` and `continue` without a label.
  ctx_.in_loop = true;
  stmt->body = parse_statement_body();
  return finish(stmt);
}

Node *Parser::parse_do_while() {
  uint32_t start = tok().start;
  advance();
  auto *stmt = make<DoWhileStatement>(start);
  {
    ContextScope scope(*this);
    ctx_.in_loop = true;
    stmt->body = parse_statement_body();
  }
  expect(TokenKind::While);
  expect(TokenKind::LParen);
  {
    ContextScope scope(*this);
    ctx_.allow_in = true;
    stmt->test = parse_expression();
  }
  expect(TokenKind::RParen);
  eat(TokenKind::Semicolon); // always optional after do-while
  return finish(stmt);
}

Node *Parser::parse_for() {
  uint32_t start = tok().start;
  advance();
  bool is_await = false;
  if (at(TokenKind::Await)) {
    if (!await_is_operator()) {
      error_at(tok().start, "'for await' is only valid in async functions and modules");
      return error_node();
    }
    note_top_level_await();
    is_await = true;
    advance();
  }
  expect(TokenKind::LParen);
  Node *init = nullptr;
  uint32_t init_start = tok().start;
  {
    ContextScope scope(*this);
    // Keeps `x in obj` from being read as one binary expression: the first part of the head has to
    // stop in front of `in` for the for-in form to be seen.
    ctx_.allow_in = false;
    if (at(TokenKind::Semicolon)) {
      // no initialiser
    } else if (at(TokenKind::Var) || at(TokenKind::Const) || at_let_declaration() ||
               at_using_declaration(true) || at_await_using_declaration()) {
      init = parse_variable_declaration(init_start, false, false);
    } else {
      // Both facts are noted before parsing, when the first token is still current. `for (async of
      // xs)` is refused, `for await (async of xs)` is allowed, and `for (async of => 1;;)` parses
      // as an arrow function that ends at `;`, so the check is not reached.
      bool async_of = at(TokenKind::Async) && !tok().escaped && peek() == TokenKind::Of;
      bool let_start = at(TokenKind::Let);
      // `{a = 1}` is valid as an assignment target but not as an expression, and which one it is
      // depends on the token after it. The error is therefore held back: dropped for `for ({a = 1}
      // of xs)`, raised by check_cover_errors for `for ({a = 1};;)`.
      Node *expr = parse_assignment_or_cover();
      if (at(TokenKind::Comma)) {
        check_cover_errors(init_start);
        size_t mark = list_mark();
        list_push(expr);
        while (eat(TokenKind::Comma))
          list_push(parse_assignment_expression());
        auto *seq = make<SequenceExpression>(init_start);
        seq->expressions = node_list_from(mark);
        expr = finish(seq);
      } else if (at(TokenKind::Of) || at(TokenKind::In)) {
        if (at(TokenKind::Of) && (async_of || let_start) && !is_await) {
          error_at(init_start, "The left-hand side of a for-of loop may not start with '" +
                                   std::string(async_of ? "async" : "let") + "'");
          return error_node();
        }
        expr = to_assignment_target(expr, true, true);
        // Drops the pending error only if it lies within this left-hand side. A smaller offset
        // means it was recorded earlier, outside this head, and is still to be settled there.
        if (cover_error_at_ >= init_start)
          cover_error_at_ = UINT32_MAX;
      } else {
        check_cover_errors(init_start);
      }
      init = expr;
    }
  }
  return parse_for_rest(start, init, is_await);
}

// The current token decides the loop: `of` or `in` gives an iteration loop, and otherwise a `;` is
// expected. init is null when the head begins with `;`, and decl is null for an expression too.
Node *Parser::parse_for_rest(uint32_t start, Node *init, bool is_await) {
  auto *decl = init != nullptr ? init->as<VariableDeclaration>() : nullptr;
  if (at(TokenKind::Of) || at(TokenKind::In)) {
    bool of = at(TokenKind::Of);
    if (decl != nullptr) {
      if (decl->declarations.size != 1) {
        error_at(decl->start, "Only a single variable may be declared in a for-in/of head");
        return error_node();
      }
      VariableDeclarator *d = decl->declarations[0];
      // Sloppy code keeps one old form, a simple `var` with an initialiser in for-in: `for (var i
      // = 0 in o)` passes, while `for (var i = 0 of o)` and `for (let i = 0 in o)` do not.
      bool legacy = !of && !ctx_.strict && decl->variable_kind == VariableKind::Var &&
                    d->id->is<BindingIdentifier>();
      if (d->init != nullptr && !legacy) {
        error_at(d->start, "for-in/of loop variable declaration may not have an initializer");
        return error_node();
      }
      if (!of && (decl->variable_kind == VariableKind::Using ||
                  decl->variable_kind == VariableKind::AwaitUsing)) {
        error_at(decl->start, "'using' declarations are not allowed in for-in loops");
        return error_node();
      }
    }
    if (is_await && !of) {
      error_expected("'of'");
      return error_node();
    }
    advance();
    Node *right;
    {
      ContextScope scope(*this);
      ctx_.allow_in = true;
      // `of` takes a single assignment expression, so `for (x of a, b)` fails at the comma; `in`
      // takes a full expression, commas included.
      right = of ? parse_assignment_expression() : parse_expression();
    }
    expect(TokenKind::RParen);
    ContextScope scope(*this);
    ctx_.in_loop = true;
    Node *body = parse_statement_body();
    if (of) {
      auto *stmt = make<ForOfStatement>(start);
      stmt->left = init;
      stmt->right = right;
      stmt->body = body;
      stmt->is_await = is_await;
      return finish(stmt);
    }
    auto *stmt = make<ForInStatement>(start);
    stmt->left = init;
    stmt->right = right;
    stmt->body = body;
    return finish(stmt);
  }
  if (is_await) {
    error_expected("'of'");
    return error_node();
  }
  if (decl != nullptr && !ctx_.ambient && !typescript_) {
    bool using_kind = decl->variable_kind == VariableKind::Using ||
                      decl->variable_kind == VariableKind::AwaitUsing;
    // The check that parse_variable_declarator put off, due now that the loop is known to be a
    // plain `for`. `for (const x;;)` and `for (let [a];;)` are errors, `for (let x;;)` is not.
    for (VariableDeclarator *d : decl->declarations) {
      if (d->init == nullptr && (using_kind || decl->variable_kind == VariableKind::Const ||
                                 !d->id->is<BindingIdentifier>())) {
        error_at(d->start, "Missing initializer in declaration");
        return error_node();
      }
    }
  }
  auto *stmt = make<ForStatement>(start);
  stmt->init = init;
  expect(TokenKind::Semicolon);
  ContextScope scope(*this);
  ctx_.allow_in = true;
  // Each part of the head may be empty: `for (;;)` parses no expression at all.
  if (!at(TokenKind::Semicolon))
    stmt->test = parse_expression();
  expect(TokenKind::Semicolon);
  if (!at(TokenKind::RParen))
    stmt->update = parse_expression();
  expect(TokenKind::RParen);
  ctx_.in_loop = true;
  stmt->body = parse_statement_body();
  return finish(stmt);
}

Node *Parser::parse_break_continue(bool is_break) {
  uint32_t start = tok().start;
  advance();
  IdentifierName *label = nullptr;
  // A label must stand on the same line. `break` followed by `x` on the next line is an unlabelled
  // break and then a statement of its own.
  if (at_identifier() && !tok().newline_before) {
    label = make<IdentifierName>(tok().start);
    label->name = token_name();
    advance();
    finish(label);
    bool found = false;
    // Searches from the innermost label outwards. i is one more than the index, so the unsigned
    // counter never has to pass below zero: with 3 labels and a base of 1, it visits indexes 2 and
    // 1.
    for (size_t i = labels_.size(); i > ctx_.label_base; --i) {
      const Label &l = labels_[i - 1];
      if (l.name == label->name) {
        found = true;
        // `a: { break a; }` is legal, but `continue a` there is not, because label_names_loop
        // found no loop behind the label.
        if (!is_break && !l.loop) {
          error_at(label->start, "A 'continue' statement can only jump to a label of an "
                                 "enclosing loop");
          return error_node();
        }
        break;
      }
    }
    if (!found) {
      error_at(label->start, "Undefined label '" + std::string(label->name) + "'");
      return error_node();
    }
  } else if (is_break ? !(ctx_.in_loop || ctx_.in_switch) : !ctx_.in_loop) {
    // Only the unlabelled forms depend on the surroundings. A `switch` permits `break` alone;
    // `continue` inside it still works when a loop encloses both, as in_loop stays set.
    error_at(start, is_break ? "Illegal break statement"
                             : "Illegal continue statement: no "
                               "surrounding iteration statement");
    return error_node();
  }
  semicolon();
  if (is_break) {
    auto *stmt = make<BreakStatement>(start);
    stmt->label = label;
    return finish(stmt);
  }
  auto *stmt = make<ContinueStatement>(start);
  stmt->label = label;
  return finish(stmt);
}

Node *Parser::parse_return() {
  uint32_t start = tok().start;
  if (!ctx_.allow_return) {
    error_at(start, "A 'return' statement can only be used within a function body");
    return error_node();
  }
  advance();
  auto *stmt = make<ReturnStatement>(start);
  // Where a semicolon can be inserted there is no argument: `return` with `x` on the next line
  // returns nothing, and `x` is a separate statement.
  if (!can_insert_semicolon())
    stmt->argument = parse_expression();
  semicolon();
  return finish(stmt);
}

Node *Parser::parse_throw() {
  uint32_t start = tok().start;
  advance();
  // Unlike `return`, `throw` cannot do without its operand, so a line break here is an error and
  // not the end of the statement.
  if (tok().newline_before) {
    error_at(tok().start, "Illegal newline after throw");
    return error_node();
  }
  auto *stmt = make<ThrowStatement>(start);
  stmt->argument = parse_expression();
  semicolon();
  return finish(stmt);
}

Node *Parser::parse_with() {
  uint32_t start = tok().start;
  // TypeScript code gets past this check even when strict.
  if (ctx_.strict && !typescript_) {
    error_at(start, "'with' statements are not allowed in strict mode");
    return error_node();
  }
  advance();
  auto *stmt = make<WithStatement>(start);
  expect(TokenKind::LParen);
  {
    ContextScope scope(*this);
    ctx_.allow_in = true;
    stmt->object = parse_expression();
  }
  expect(TokenKind::RParen);
  stmt->body = parse_statement_body();
  return finish(stmt);
}

Node *Parser::parse_switch() {
  uint32_t start = tok().start;
  advance();
  auto *stmt = make<SwitchStatement>(start);
  expect(TokenKind::LParen);
  {
    ContextScope scope(*this);
    ctx_.allow_in = true;
    stmt->discriminant = parse_expression();
  }
  expect(TokenKind::RParen);
  expect(TokenKind::LBrace);
  // Opened after the discriminant, so it covers the clauses alone. Clearing top_level makes
  // parse_statement_list_item refuse `import` and `export` declarations inside them.
  ContextScope scope(*this);
  ctx_.in_switch = true;
  ctx_.top_level = false;
  size_t cases = list_mark();
  bool has_default = false;
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    auto *c = make<SwitchCase>(tok().start);
    if (eat(TokenKind::Default)) {
      if (has_default) {
        error_at(c->start, "Multiple default clauses");
        break;
      }
      has_default = true;
    } else {
      if (!expect(TokenKind::Case))
        break;
      ContextScope in(*this);
      ctx_.allow_in = true;
      c->test = parse_expression();
    }
    expect(TokenKind::Colon);
    // The clause's statements go on the same stack as the finished cases. For `case 1: a; b;` two
    // statements are pushed above the mark and taken off again before the one case is pushed, so
    // the outer list holds nothing but cases.
    size_t body = list_mark();
    // A clause runs to the next `case`, `default` or closing brace, so `case 1: case 2: f();`
    // gives the first an empty list.
    while (!at(TokenKind::Case) && !at(TokenKind::Default) && !at(TokenKind::RBrace) &&
           !at(TokenKind::EndOfFile)) {
      list_push(parse_statement_list_item());
    }
    c->consequent = node_list_from(body);
    list_push(finish(c));
  }
  stmt->cases = list_from<SwitchCase>(cases);
  expect(TokenKind::RBrace);
  return finish(stmt);
}

Node *Parser::parse_try() {
  uint32_t start = tok().start;
  advance();
  auto *stmt = make<TryStatement>(start);
  stmt->block = parse_block();
  if (at(TokenKind::Catch)) {
    auto *handler = make<CatchClause>(tok().start);
    advance();
    // The binding is optional: `catch {}` goes straight to the block and leaves the parameter
    // unset.
    if (eat(TokenKind::LParen)) {
      handler->param = parse_binding_pattern();
      handler->param_type = parse_type_annotation_opt();
      expect(TokenKind::RParen);
    }
    handler->body = parse_block();
    stmt->handler = finish(handler);
  }
  if (eat(TokenKind::Finally))
    stmt->finalizer = parse_block();
  // Checked after both parts have been tried, since either one is enough; a `try` block alone is
  // an error.
  if (stmt->handler == nullptr && stmt->finalizer == nullptr) {
    error_expected("'catch' or 'finally'");
  }
  return finish(stmt);
}

} // namespace vorn::syntax
