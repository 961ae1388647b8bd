// The parser's cursor, error reporting and speculation, the program rule, and parse(), which
// decides between module and script for sources of unambiguous kind.
#include <algorithm>
#include <string>

#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

LexerOptions lexer_options(SourceKind kind, bool as_module) {
  LexerOptions options;
  options.typescript = kind.is_typescript();
  options.jsx = kind.jsx;
  // The web's legacy `<!--` and line-start `-->` comments belong to JavaScript scripts;
  // TypeScript reads them as operators.
  options.html_comments = !as_module && !kind.is_typescript();
  return options;
}

} // namespace

Parser::Parser(Arena &arena, std::string_view source, SourceKind kind, bool as_module,
               bool top_level_await)
    : arena_(arena), source_(source),
      lexer_(arena, source, errors_, lexer_options(kind, as_module)),
      top_level_await_(top_level_await) {
  // Grown from empty, the list would be allocated again and again while a file's first
  // statements and imports fill it.
  scratch_.reserve(kScratchReserve);
  typescript_ = kind.is_typescript();
  jsx_ = kind.jsx;
  declaration_file_ = kind.is_declaration();
  ctx_.strict = as_module;
  ctx_.module = as_module;
  ctx_.allow_return = !as_module && kind.module_kind == ModuleKind::CommonJS;
  // Node.js runs a CommonJS file as a function's body, where new.target is defined.
  ctx_.allow_new_target = ctx_.allow_return;
  ctx_.ambient = declaration_file_;
  ctx_.declared = declaration_file_;
  speculation_budget_ = kSpeculationBudgetBase + kSpeculationBudgetPerByte * source.size();
  eof_.kind = TokenKind::EndOfFile;
  eof_.start = eof_.end = static_cast<uint32_t>(source.size());
}

// ---- cursor ---------------------------------------------------------------------------------

bool Parser::expected_token(TokenKind k) {
  std::string what = "'";
  what += token_kind_text(k);
  what += "'";
  error_expected(what);
  return false;
}

TokenKind Parser::peek() {
  if (failed_)
    return TokenKind::EndOfFile;
  return lexer_.peek().kind;
}

bool Parser::peek_is_on_same_line(TokenKind k) {
  if (failed_)
    return false;
  Token next = lexer_.peek();
  return next.kind == k && !next.newline_before;
}

bool Parser::can_insert_semicolon() const {
  const Token &t = tok();
  return t.kind == TokenKind::Semicolon || t.kind == TokenKind::RBrace ||
         t.kind == TokenKind::EndOfFile || t.newline_before;
}

bool Parser::semicolon() {
  if (eat(TokenKind::Semicolon))
    return true;
  if (can_insert_semicolon())
    return true;
  error_expected("';'");
  return false;
}

bool Parser::at_identifier_keyword() const {
  const Token &t = tok();
  TokenKind word = t.kind;
  if (word == TokenKind::Identifier) {
    // Only escaped names get here (see at_identifier).
    word = keyword_kind(t.value);
    if (word == TokenKind::Identifier)
      return true;
  }
  if (!is_identifier_like(word))
    return false;
  if (word >= kFirstContextual) {
    if (word == TokenKind::Await)
      return ctx_.ambient || (!ctx_.in_async && !top_level_await_ && !ctx_.in_static_block);
    return true;
  }
  // Ambient code never runs, so TypeScript skips the strict-mode name checks there: a .d.ts
  // or a `declare` declaration may name a binding `static`, `let` or `yield`.
  if (ctx_.ambient)
    return true;
  // Strict-mode reserved words are names in sloppy code only; `yield` also not in generators.
  if (word == TokenKind::Yield)
    return !ctx_.strict && !ctx_.in_generator;
  return !ctx_.strict;
}

bool Parser::at_identifier_name() const { return is_identifier_name(kind()); }

// ---- errors ---------------------------------------------------------------------------------

void Parser::error_at(uint32_t offset, std::string_view message) {
  if (failed_)
    return;
  fail();
  if (speculating_ != 0)
    return;
  lexer_.report(offset, message);
}

namespace {

std::string describe(const Token &t) {
  switch (t.kind) {
  case TokenKind::EndOfFile:
  case TokenKind::String:
  case TokenKind::Number:
  case TokenKind::BigInt:
  case TokenKind::NoSubstitutionTemplate:
  case TokenKind::TemplateHead:
  case TokenKind::TemplateMiddle:
  case TokenKind::TemplateTail:
  case TokenKind::RegExp:
  case TokenKind::JSXText:
    return std::string(token_kind_text(t.kind));
  case TokenKind::PrivateName: {
    std::string name = "#";
    name += t.value;
    return quoted(name);
  }
  case TokenKind::Identifier:
    if (t.escaped && keyword_kind(t.value) != TokenKind::Identifier)
      return "keyword " + quoted(t.value, " written with escapes");
    return quoted(t.value);
  default:
    return quoted(token_kind_text(t.kind));
  }
}

} // namespace

void Parser::error_expected(std::string_view what) {
  if (failed_)
    return;
  std::string message = "Expected ";
  message += what;
  message += " but found ";
  message += describe(tok());
  error_at(tok().start, message);
}

void Parser::error_too_deep() {
  if (!panicked_ && !failed_) {
    // Speculation must not swallow this one: the file is given up whatever the branch.
    uint32_t saved = speculating_;
    speculating_ = 0;
    error_at(tok().start, "Nesting too deep");
    speculating_ = saved;
  }
  panicked_ = true;
  fail();
}

Node *Parser::error_node() {
  auto *node = make<NullLiteral>(tok().start);
  return finish(node);
}

// ---- speculation ----------------------------------------------------------------------------

Parser::Snapshot Parser::snapshot() {
  Snapshot s;
  s.lexer = lexer_.checkpoint();
  s.prev_end = prev_end_;
  s.errors = errors_.size();
  s.scratch = scratch_.size();
  s.failed = failed_;
  s.saw_module_syntax = saw_module_syntax_;
  s.saw_top_level_await = saw_top_level_await_;
  s.private_uses = static_cast<uint32_t>(private_uses_.size());
  s.private_names = static_cast<uint32_t>(private_names_.size());
  s.class_depth = class_depth_;
  s.labels = static_cast<uint32_t>(labels_.size());
  s.cover_error_at = cover_error_at_;
  return s;
}

void Parser::rewind(const Snapshot &s) {
  if (panicked_)
    return; // a given-up file stays given up
  lexer_.rewind(s.lexer);
  prev_end_ = s.prev_end;
  errors_.resize(s.errors);
  scratch_.resize(s.scratch);
  set_failed(s.failed);
  saw_module_syntax_ = s.saw_module_syntax;
  saw_top_level_await_ = s.saw_top_level_await;
  private_uses_.resize(s.private_uses);
  private_names_.resize(s.private_names);
  class_depth_ = s.class_depth;
  labels_.resize(s.labels);
  cover_error_at_ = s.cover_error_at;
}

// ---- program --------------------------------------------------------------------------------

Program *Parser::parse_program() {
  auto *program = make<Program>(0);
  if (source_.size() >= 2 && source_[0] == '#' && source_[1] == '!') {
    size_t end = source_.find_first_of("\n\r", 2);
    // U+2028 and U+2029 also end the line.
    size_t ls = source_.find("\xE2\x80\xA8", 2);
    size_t ps = source_.find("\xE2\x80\xA9", 2);
    end = std::min({end, ls, ps, source_.size()});
    program->hashbang_end = static_cast<uint32_t>(end);
  }
  program->is_module = ctx_.module;
  lexer_.next();
  sync_lexer();
  size_t mark = list_mark();
  parse_directive_prologue();
  while (!at(TokenKind::EndOfFile)) {
    if (at(TokenKind::RBrace)) {
      error_expected("a statement");
      break;
    }
    list_push(parse_statement_list_item());
  }
  program->body = node_list_from(mark);
  if (saw_module_syntax_ && !typescript_ && !failed_)
    check_exported_names(program->body);
  program->end = static_cast<uint32_t>(source_.size());
  program->references_made = references_made_;
  program->bindings_made = bindings_made_;
  return program;
}

// ---- entry ----------------------------------------------------------------------------------

namespace {

constexpr uint64_t kMaxSourceSize = uint64_t{1} << 32;

void take(ParseResult &result, Arena &arena, Parser &parser, Program *program) {
  // A failed parse leaves placeholders and missing parts behind: nobody gets to walk them.
  if (parser.failed() || !parser.errors().empty())
    program->body = {};
  result.program = program;
  std::span<const Comment> comments = parser.comments();
  result.comments = arena.copy_array<Comment>(comments);
  result.errors = std::move(parser.errors());
  if (result.errors.size() > 1)
    result.errors.resize(1);
  result.panicked = parser.panicked();
}

} // namespace

ParseResult parse(Arena &arena, std::string_view source, SourceKind kind) {
  ParseResult result;
  if (uint64_t{source.size()} >= kMaxSourceSize) {
    result.program = arena.make<Program>();
    result.errors.push_back("1:1: The file is too large to parse (4 GiB or more)");
    result.panicked = true;
    return result;
  }
  bool commonjs = kind.module_kind == ModuleKind::CommonJS;
  // TypeScript reads `await` at the top level of a CommonJS file as the operator once the file
  // has import or export syntax, which is known only after the parse: try that reading first.
  bool typescript_commonjs = commonjs && kind.is_typescript();
  Parser first(arena, source, kind, !commonjs, !commonjs || typescript_commonjs);
  Program *program = first.parse_program();
  if (typescript_commonjs && !first.saw_module_syntax() &&
      (first.failed() || first.saw_top_level_await())) {
    // Read as a plain script, unless import or export syntax stands after the first error.
    Parser second(arena, source, kind, false, false);
    Program *script = second.parse_program();
    if (!second.saw_module_syntax()) {
      take(result, arena, second, script);
      return result;
    }
  }
  if (kind.module_kind == ModuleKind::Unambiguous) {
    if (!first.failed()) {
      // Valid as a module: it is one if it has module syntax, else a script that happens to
      // follow the stricter rules (the tree is the same either way).
      program->is_module = first.saw_module_syntax() || first.saw_top_level_await();
    } else if (!first.saw_module_syntax() && !first.panicked()) {
      // Without import or export the file may be a script (where `await` is a name): its
      // errors are the script's, unless only a top-level await made it look like a module.
      Parser second(arena, source, kind, false, false);
      Program *script = second.parse_program();
      if (!second.failed() || !first.saw_top_level_await()) {
        take(result, arena, second, script);
        return result;
      }
    }
  }
  take(result, arena, first, program);
  return result;
}

} // namespace vorn::syntax
