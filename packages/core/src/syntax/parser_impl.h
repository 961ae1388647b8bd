// The recursive-descent parser behind parse(): cursor over the lexer, error reporting, node
// construction in the arena, speculation, the nesting guard and the grammar contexts. The
// JavaScript grammar lives in parse_*.cpp; TypeScript types, TypeScript declarations and JSX
// are members declared in their own block below and defined in their own files.
//
// Error policy: the first error stops the parse. After it every token reads as end of input,
// so each loop ends and each rule returns a placeholder node; no rule returns null where the
// grammar requires a node.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/source_kind.h"
#include "syntax/token.h"

namespace vorn::syntax {

// `'text'` and then `rest`, for messages. Appending, unlike `"'" + std::string(text)`, is never
// taken by GCC 12's -O3 for an overlapping copy (its -Wrestrict false positive).
inline std::string quoted(std::string_view text, std::string_view rest = {}) {
  std::string out;
  out.reserve(text.size() + rest.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  out += rest;
  return out;
}

// The grammar parameters that change what a rule accepts. Saved and restored around nested
// functions, classes and parenthesised parts with ContextScope, which many rules open: one bit
// per flag keeps the copies small.
struct ParseContext {
  bool strict : 1 = false;
  bool module : 1 = false;               // import.meta, strict code
  bool in_function : 1 = false;          // return, new.target
  bool in_async : 1 = false;             // await is an operator
  bool in_generator : 1 = false;         // yield is an operator
  bool in_class_field : 1 = false;       // `arguments` is an error in field initialisers
  bool in_static_block : 1 = false;      // await is reserved, no return
  bool allow_in : 1 = true;              // false in a for-statement head
  bool allow_return : 1 = false;         // functions; top level of CommonJS
  bool allow_super_call : 1 = false;     // derived-class constructors
  bool allow_super_property : 1 = false; // methods, accessors, fields, static blocks
  bool allow_new_target : 1 = false;     // functions and class bodies
  bool ambient : 1 = false;              // inside `declare` or a .d.ts file: bodies may be absent
  // Inside `declare` or a .d.ts file, where a function body is an error ("An implementation
  // cannot be declared in ambient contexts"); unlike `ambient`, not set by `abstract` or by a
  // `module "x"` block written without `declare`.
  bool declared : 1 = false;
  bool in_conditional_extends : 1 = false; // TypeScript `A extends B ? ...`: the types helper's
  bool in_loop : 1 = false;                // continue / break without label
  bool in_switch : 1 = false;              // break without label
  bool top_level : 1 = true;               // import / export declarations
  bool in_parameters : 1 = false;       // `await` and `yield` expressions are errors in parameters
  bool in_arrow_parameters : 1 = false; // yield and await expressions are noted there
  bool in_async_arrow_parameters : 1 = false; // and `await` names too
  bool in_derived_class : 1 = false;          // constructors may call super()
  bool in_decorator : 1 = false; // `@a[b]` stops before `[` (a computed member key follows)
  // TypeScript: in the `?` branch of a conditional, an arrow with a return type must be
  // followed by `:` (`a ? (b): c => d : e`), otherwise `(b)` is a parenthesised expression.
  bool in_conditional_consequent : 1 = false;
  uint32_t label_base = 0; // labels below this index belong to enclosing functions

  // The enclosing parameter lists' rules end at a function's own parameters or body, a field
  // initialiser and a static block.
  void leave_parameters() {
    in_parameters = false;
    in_arrow_parameters = false;
    in_async_arrow_parameters = false;
  }
};

// Modifiers written before a class member or a parameter property.
struct Modifiers {
  uint32_t start = 0;
  Accessibility accessibility = Accessibility::None;
  bool is_static = false;
  bool is_abstract = false;
  bool is_override = false;
  bool readonly = false;
  bool declare = false;
  bool accessor = false;
  bool any = false; // at least one modifier was written
};

// A parenthesised parameter list with its optional TypeScript `this` parameter.
struct ParamList {
  List<FormalParameter> params;
  Node *this_type = nullptr;
  uint32_t start = 0; // offset of the `(`
};

// A list of binding names on top of the parser's scratch list, which it leaves as it found it:
// the names of a check allocate nothing of their own.
class ScratchNames {
public:
  explicit ScratchNames(std::vector<Node *> &scratch) : scratch_(scratch), mark_(scratch.size()) {}
  ScratchNames(const ScratchNames &) = delete;
  ScratchNames &operator=(const ScratchNames &) = delete;
  ~ScratchNames() { scratch_.resize(mark_); }

  void push_back(BindingIdentifier *id) { scratch_.push_back(id); }
  size_t size() const { return scratch_.size() - mark_; }
  BindingIdentifier *operator[](size_t i) const {
    return static_cast<BindingIdentifier *>(scratch_[mark_ + i]);
  }

  struct Iterator {
    const ScratchNames *names;
    size_t i;
    BindingIdentifier *operator*() const { return (*names)[i]; }
    Iterator &operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator &other) const { return i != other.i; }
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

private:
  std::vector<Node *> &scratch_;
  size_t mark_;
};

// The binding identifiers a pattern declares, in source order.
// `out` is any vector that takes a BindingIdentifier pointer (the parser's scratch list too).
template <class Out> void collect_bound_names(Node *pattern, Out &out) {
  if (pattern == nullptr)
    return;
  switch (pattern->kind) {
  case NodeKind::BindingIdentifier:
    out.push_back(static_cast<BindingIdentifier *>(pattern));
    break;
  case NodeKind::ObjectPattern:
    for (Node *p : static_cast<ObjectPattern *>(pattern)->properties)
      collect_bound_names(p, out);
    break;
  case NodeKind::BindingProperty:
    collect_bound_names(static_cast<BindingProperty *>(pattern)->value, out);
    break;
  case NodeKind::ArrayPattern:
    for (Node *e : static_cast<ArrayPattern *>(pattern)->elements)
      collect_bound_names(e, out);
    break;
  case NodeKind::AssignmentPattern:
    collect_bound_names(static_cast<AssignmentPattern *>(pattern)->left, out);
    break;
  case NodeKind::RestElement:
    collect_bound_names(static_cast<RestElement *>(pattern)->argument, out);
    break;
  default:
    break;
  }
}

class Parser {
public:
  // top_level_await: `await` is an operator outside functions (in every module, and in a
  // TypeScript CommonJS file that has import or export syntax).
  Parser(Arena &arena, std::string_view source, SourceKind kind, bool as_module,
         bool top_level_await);
  Parser(const Parser &) = delete;
  Parser &operator=(const Parser &) = delete;

  Program *parse_program();
  std::vector<std::string> &errors() { return errors_; }
  bool panicked() const { return panicked_; }
  uint64_t speculative_steps() const { return speculative_steps_; }
  // import/export declarations and import.meta (top-level await is tracked apart: a script
  // may spell `await` as a name).
  bool saw_module_syntax() const { return saw_module_syntax_; }
  bool saw_top_level_await() const { return saw_top_level_await_; }
  std::span<const Comment> comments() { return lexer_.comments(); }

  // ---- cursor -------------------------------------------------------------------------------
  // The current token; after an error it is always the end-of-input token.
  const Token &tok() const { return *token_; }
  TokenKind kind() const { return tok().kind; }
  bool at(TokenKind k) const { return kind() == k; }
  // Defined here so that the grammar files inline them: they run once or more per token.
  void advance() {
    if (failed_)
      return;
    // Speculation has a budget proportional to the text: pathological nestings of arrow heads
    // and type argument lists would otherwise re-read the same tokens exponentially often. Once
    // spent, every speculative branch fails at once and parsing goes on without them.
    if (speculating_ != 0 && ++speculative_steps_ > speculation_budget_) {
      fail();
      return;
    }
    prev_end_ = lexer_.current().end;
    lexer_.next();
    if (!errors_.empty())
      fail();
  }
  bool eat(TokenKind k) {
    if (!at(k))
      return false;
    advance();
    return true;
  }
  // Consumes `k` or reports "Expected 'k' but found '...'". Returns whether it was there.
  bool expect(TokenKind k) { return eat(k) || expected_token(k); }
  // The kind of the token after the current one, without consuming anything.
  TokenKind peek();
  // Whether the token after the current one is on the same line and of kind `k`.
  bool peek_is_on_same_line(TokenKind k);
  // ASI: consumes `;`, or accepts its absence before `}`, end of input or a line break.
  bool semicolon();
  bool can_insert_semicolon() const;
  uint32_t prev_end() const { return prev_end_; }
  // An identifier, or a contextual keyword usable as an identifier here. A name written with
  // escapes is judged as the word it spells: `\u0069f` is no identifier, `\u0061wait` is one
  // where `await` is.
  bool at_identifier() const {
    return (kind() == TokenKind::Identifier && !tok().escaped) || at_identifier_keyword();
  }
  // The kind of the current token; for a name written with escapes, the keyword it spells.
  TokenKind spelled_kind() const { return tok().escaped ? keyword_kind(tok().value) : kind(); }
  // The contextual word `word` after `new.` or `import.`; TypeScript's parser reads it there
  // also when it is written with escapes, the standard does not.
  bool at_word(TokenKind word) const {
    return at(word) || (typescript_ && tok().escaped && spelled_kind() == word);
  }
  // Any identifier-like token, reserved words included (property names after `.`).
  bool at_identifier_name() const;
  std::string_view source() const { return source_; }

  // ---- errors -------------------------------------------------------------------------------
  // Records "line:column: message" at `offset` (only the first error is kept) and stops.
  void error_at(uint32_t offset, std::string_view message);
  // "Expected <what> but found '<current token>'" at the current token.
  void error_expected(std::string_view what);
  // At a function body's `{`: an error under `declare` or in a declaration file.
  void reject_ambient_body();
  // "Nesting too deep": gives up on the file.
  void error_too_deep();
  bool failed() const { return failed_; }
  void fail() { set_failed(true); }
  // A placeholder for a required node that could not be parsed.
  Node *error_node();

  // ---- nodes --------------------------------------------------------------------------------
  template <class T> T *make(uint32_t start) {
    if constexpr (std::is_same_v<T, IdentifierReference>)
      ++references_made_;
    else if constexpr (std::is_same_v<T, BindingIdentifier>)
      ++bindings_made_;
    T *node = arena_.make<T>();
    node->start = start;
    node->end = start;
    return node;
  }
  // Sets the end of `node` to the end of the last consumed token.
  template <class T> T *finish(T *node) {
    node->end = prev_end_ < node->start ? node->start : prev_end_; // empty when nothing was read
    return node;
  }

  // Lists are built on a scratch stack and copied into the arena when complete, so nested
  // lists share one buffer: remember the mark, push, then take the list from the mark.
  size_t list_mark() const { return scratch_.size(); }
  void list_push(Node *node) { scratch_.push_back(node); }
  template <class T> List<T> list_from(size_t mark) {
    List<T> list;
    list.size = static_cast<uint32_t>(scratch_.size() - mark);
    if (list.size != 0) {
      list.items = arena_.allocate_array<T *>(list.size);
      for (uint32_t i = 0; i < list.size; ++i)
        list.items[i] = static_cast<T *>(scratch_[mark + i]);
    }
    scratch_.resize(mark);
    return list;
  }
  NodeList node_list_from(size_t mark) { return list_from<Node>(mark); }

  // ---- speculation --------------------------------------------------------------------------
  // A snapshot is cheap (lexer checkpoint plus a few counters). While speculating, errors are
  // not formatted; rewinding forgets them.
  struct Snapshot {
    LexerCheckpoint lexer;
    uint32_t prev_end;
    size_t errors;
    size_t scratch;
    bool failed;
    bool saw_module_syntax;
    bool saw_top_level_await;
    uint32_t private_uses;
    uint32_t private_names;
    uint32_t class_depth;
    uint32_t labels;
    uint32_t cover_error_at;
  };
  Snapshot snapshot();
  void rewind(const Snapshot &s);
  void begin_speculation() { ++speculating_; }
  void end_speculation() { --speculating_; }

  // ---- nesting guard ------------------------------------------------------------------------
  // Every recursive entry of the grammar holds one: beyond kMaxNestingDepth the parse gives up.
  class Nesting {
  public:
    explicit Nesting(Parser &p, uint32_t levels = 1) : p_(p), levels_(levels) {
      p.depth_ += levels;
      ok_ = p.depth_ <= kMaxNestingDepth;
      if (!ok_)
        p.error_too_deep();
    }
    ~Nesting() { p_.depth_ -= levels_; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;
    explicit operator bool() const { return ok_; }
    // Counts this entry after all when it was entered for free.
    bool charge() {
      if (levels_ != 0)
        return ok_;
      levels_ = 1;
      ++p_.depth_;
      ok_ = p_.depth_ <= kMaxNestingDepth;
      if (!ok_)
        p_.error_too_deep();
      return ok_;
    }

  private:
    Parser &p_;
    uint32_t levels_;
    bool ok_;
  };

  // ---- contexts -----------------------------------------------------------------------------
  ParseContext &ctx() { return ctx_; }
  const ParseContext &ctx() const { return ctx_; }
  // Restores the context on scope exit.
  class ContextScope {
  public:
    explicit ContextScope(Parser &p) : p_(p), saved_(p.ctx_) {}
    ~ContextScope() { p_.ctx_ = saved_; }
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

  private:
    Parser &p_;
    ParseContext saved_;
  };
  bool typescript() const { return typescript_; }
  bool jsx() const { return jsx_; }
  bool declaration_file() const { return declaration_file_; }

  // ---- JavaScript grammar, for use by every grammar file -------------------------------------
  // Statements (parse_statement.cpp)
  Node *parse_statement_list_item();
  Node *parse_statement();
  // Statements up to `}` (not consumed) or end of input. With `module_items`, import and
  // export declarations are allowed too (program top level, TypeScript namespace bodies).
  NodeList parse_statement_list(bool module_items);
  BlockStatement *parse_block();
  // `var`/`let`/`const`/`using`/`await using` declaration; the current token is the keyword
  // (for `await using`, `await`). Consumes the `;` when `statement`.
  VariableDeclaration *parse_variable_declaration(uint32_t start, bool statement, bool declare);

  // Expressions (parse_expression.cpp)
  Node *parse_expression();            // comma expression
  Node *parse_assignment_expression(); // AssignmentExpression, arrows, yield
  Node *parse_conditional_expression();
  Node *parse_unary_expression();
  Node *parse_left_hand_side_expression();
  Node *parse_primary_expression();
  // The current token is a string, number, bigint, `true`, `false`, `null` or template
  // without substitutions.
  Node *parse_literal();
  StringLiteral *parse_string_literal();
  // The current token begins a template (`NoSubstitutionTemplate` or `TemplateHead`).
  TemplateLiteral *parse_template_literal(bool tagged);
  // One template piece from the current template token (head, middle, tail or complete).
  TemplateElement *parse_template_element(bool tagged);
  // Arguments after `(` ... `)`; the current token is `(`.
  NodeList parse_arguments();
  Node *parse_object_literal();
  Node *parse_array_literal();

  // Names
  IdentifierReference *parse_identifier_reference();
  BindingIdentifier *parse_binding_identifier();
  IdentifierName *parse_identifier_name(); // reserved words allowed
  PrivateIdentifier *parse_private_identifier();
  // A property key in object literals and classes: identifier name, string, number, bigint,
  // private name (classes), or `[expr]` (sets `computed`).
  Node *parse_property_key(bool &computed, bool allow_private);

  // Functions (parse_function.cpp)
  // After `function` (and `async`): `*`? name? type parameters? params return type? body?.
  // The body may be absent in TypeScript (overloads, ambient): then `;` or ASI ends it.
  // `id_optional` for `export default function () {}`.
  Function *parse_function(uint32_t start, FunctionKind fkind, bool is_async, bool declare,
                           bool id_optional = false);
  // The current token is `(`.
  ParamList parse_formal_parameters();
  FormalParameter *parse_formal_parameter(bool allow_modifiers);

  // Patterns (parse_pattern.cpp)
  Node *parse_binding_pattern(); // identifier, `{...}` or `[...]`
  Node *parse_binding_element(); // pattern with optional `= default`

  // Classes (parse_class.cpp); the current token is `class`.
  // `id_optional` for `export default class {}`.
  Class *parse_class(uint32_t start, List<Decorator> decorators, bool is_expression,
                     bool is_abstract, bool declare, bool id_optional = false);
  List<Decorator> parse_decorators();
  // Modifiers before a class member or parameter property (TypeScript and `static`).
  Modifiers parse_modifiers(bool for_parameter);

  // Modules (parse_module.cpp); the current token is `import` / `export`.
  Node *parse_import_declaration(uint32_t start);
  Node *parse_export_declaration(uint32_t start, List<Decorator> decorators);
  // `with { type: "json" }` (or legacy `assert { ... }`) when present.
  List<ImportAttribute> parse_import_attributes_opt();

  // ---- TypeScript and JSX grammar (parse_types.cpp, parse_ts_declarations.cpp,
  // parse_jsx.cpp) ------------------------------------------------------------------------------
  // Types
  Node *parse_type();
  // If the current token is `:`, consumes it and parses a type; otherwise returns null.
  Node *parse_type_annotation_opt();
  // `<...>` type parameter declaration when the current token is `<`; otherwise null.
  Node *parse_type_parameters_opt();
  // `<...>` type arguments in a type when the current token is `<`; otherwise null.
  Node *parse_type_arguments_opt();
  // In expression position at `<`: type arguments when TypeScript's rule says they are (what
  // follows the `>` can follow type arguments); otherwise rewinds and returns null.
  Node *try_parse_type_arguments_in_expression();
  // If the current token is `:`, consumes it and parses a return type, type predicates
  // (`x is T`, `asserts x`, `this is T`) included; otherwise returns null.
  Node *parse_return_type_opt();
  // In a class body at `[`: whether an index signature follows (rather than a computed key).
  bool at_ts_index_signature();
  // `[key: K]: T` with the modifiers already read; the current token is `[`.
  Node *parse_ts_index_signature(uint32_t start, const Modifiers &modifiers);

  // Declarations
  // Whether the current token begins a TypeScript declaration: `type X`, `interface X`,
  // `enum`, `const enum`, `namespace X`, `module X`/`module "x"`, `global {`, `declare ...`,
  // `abstract class`. Looks ahead without consuming.
  bool at_ts_declaration_start();
  // Parses that declaration; `start` is where it begins (before `export` when exported).
  Node *parse_ts_declaration(uint32_t start, List<Decorator> decorators);
  // After `import x` / `import type x` / `export import x`, the current token is `=`.
  Node *parse_ts_import_equals(uint32_t start, BindingIdentifier *id, bool is_export, bool is_type);
  // After `export`, the current token is `=`.
  Node *parse_ts_export_assignment(uint32_t start);
  // After `export`, the current token is `as` (`export as namespace X;`).
  Node *parse_ts_namespace_export(uint32_t start);

  // Expressions
  // `<T>expr` in .ts files; the current token is `<`.
  Node *parse_ts_type_assertion();
  // JSX in expression position; the current token is `<`.
  Node *parse_jsx_element_or_fragment();

  // Cursor operations of the TypeScript and JSX grammar (parse_types.cpp, parse_jsx.cpp).
  // The token after the current one, with its newline flag.
  Token peek_token();
  // The `<` or `>` of a type parameter or argument list. A longer token that begins with it
  // (`<<`, `>>`, `>=`, `>>=`, ...) is split: its first character is consumed and the rest
  // becomes the current token. Returns false, consuming nothing, at any other token.
  bool eat_less_split();
  bool eat_greater_split();
  // The current token is the `}` that ends a template substitution: scans the template text
  // after it as the current token.
  void rescan_template_continuation();
  // Consume the current token and scan the next one as inside a JSX tag, or among children.
  void advance_jsx_tag();
  void advance_jsx_child();
  // The statements of a namespace or ambient module body (parse_ts_declarations.cpp). Import
  // and export declarations there do not make the file a module.
  NodeList parse_ts_module_items();
  // Type argument lists open inside a speculative `<` of an expression (parse_types.cpp): their
  // nesting is bounded, so that a chain of comparisons (`a < b < c ...`) costs linear time.
  uint32_t &speculative_type_arguments() { return speculative_type_arguments_; }
  // Sorted offsets of the `<` of type argument lists that failed while speculating: a later
  // speculation from one of them fails at once.
  std::vector<uint32_t> &failed_type_arguments() { return failed_type_arguments_; }

private:
  [[gnu::cold]] bool expected_token(TokenKind k);
  // tok() reads through token_, which follows failed_: a plain load on the hottest path of all.
  void set_failed(bool failed) {
    failed_ = failed;
    token_ = failed ? &eof_ : &lexer_.current();
  }
  bool at_identifier_keyword() const;

  Arena &arena_;
  std::string_view source_;
  std::vector<std::string> errors_; // shared with the lexer: declared before it
  Lexer lexer_;
  std::vector<Node *> scratch_;
  static constexpr size_t kScratchReserve = 256;
  ParseContext ctx_;
  Token eof_{};
  const Token *token_ = &lexer_.current(); // see set_failed
  uint32_t prev_end_ = 0;
  uint32_t depth_ = 0;
  // The next assignment expression is an arrow's expression body: free unless it is an arrow.
  bool arrow_body_next_ = false;
  uint32_t speculating_ = 0;
  // Tokens read while speculating, and the most that may be (see advance()).
  static constexpr uint64_t kSpeculationBudgetBase = uint64_t{1} << 18;
  static constexpr uint64_t kSpeculationBudgetPerByte = 4;
  uint64_t speculative_steps_ = 0;
  uint64_t speculation_budget_ = 0;
  // Name nodes made, those of abandoned speculation included (see Program).
  uint32_t references_made_ = 0;
  uint32_t bindings_made_ = 0;
  bool failed_ = false;
  bool panicked_ = false;
  bool saw_module_syntax_ = false;
  bool saw_top_level_await_ = false;
  bool top_level_await_ = false;
  // The first yield or await in the arrow parameters being read (see enter_arrow_parameters).
  struct ArrowParameterError {
    uint32_t at = UINT32_MAX;
    const char *message = nullptr;
  };
  ArrowParameterError arrow_parameter_error_;
  // Where the body of `if`, a loop or `with` starts, or of a label there (see parse_labeled).
  uint32_t statement_body_at_ = UINT32_MAX;
  bool function_body_allowed_ = false;    // see parse_statement_body
  bool declaration_body_allowed_ = false; // see parse_statement_body
  bool typescript_ = false;
  bool jsx_ = false;
  bool declaration_file_ = false;
  uint32_t speculative_type_arguments_ = 0;
  std::vector<uint32_t> failed_type_arguments_;

  // Grammar helpers private to the JavaScript grammar files.
  struct Label {
    std::string_view name;
    bool loop;
  };
  std::vector<Label> labels_;
  // The last run of labels looked ahead for a loop: the starts of its labels (ascending) and the
  // answer, so each label of a long run `a: b: c: ... for` is not scanned again from its own
  // start (that was quadratic in the run's length).
  std::vector<uint32_t> label_run_starts_;
  bool label_run_loop_ = false;
  // Offsets where a parenthesised arrow was tried and failed, so nested attempts stay linear.
  std::unordered_set<uint32_t> not_arrow_;
  // An object-literal-only error (`{a = 1}`, duplicate `__proto__`) that is forgiven when the
  // literal turns out to be an assignment pattern.
  uint32_t cover_error_at_ = UINT32_MAX;
  const char *cover_error_ = nullptr;
  // Private names: declared ones of the enclosing class bodies, and references not yet matched
  // to a declaration (resolved when their class body ends).
  // Overload: a TypeScript method signature without a body, which the implementation follows.
  enum class PrivateKind : uint8_t { Field, Method, Getter, Setter, Overload };
  struct PrivateName {
    std::string_view name;
    uint32_t offset;
    PrivateKind kind;
    bool is_static;
  };
  std::vector<PrivateName> private_names_;
  std::vector<PrivateName> private_uses_;
  uint32_t class_depth_ = 0;
  void use_private_name(const PrivateIdentifier *id);
  void declare_private_name(const PrivateIdentifier *id, PrivateKind kind, bool is_static);
  void resolve_private_names(size_t names_start, size_t uses_start);
  // Spread elements followed by a trailing comma (an error once the literal becomes a pattern).
  std::vector<Node *> spreads_before_comma_;
  bool spread_before_comma(const Node *spread) const;

  void sync_lexer();
  // The text of an identifier or keyword token (keywords may carry no value of their own).
  std::string_view token_name() const;
  bool await_is_operator() const;
  Node *parse_declaration_as_body(uint32_t start);
  Node *parse_decorated_class(uint32_t start, List<Decorator> decorators);
  void note_top_level_await();
  bool not_arrow_at(uint32_t offset) const;
  void remember_not_arrow(uint32_t offset);
  Node *parse_assignment_or_cover();
  void check_cover_errors(uint32_t since);
  Node *parse_yield();
  Node *parse_await();
  Node *parse_binary(int min_precedence);
  Node *parse_type_operator_tail(Node *left, uint32_t start);
  Node *make_binary(TokenKind k, Node *left, Node *right, uint32_t start);
  Node *parse_binary_operand();
  Node *parse_call_tail(Node *expr, uint32_t start, bool allow_calls);
  Node *parse_member_access(Node *expr, uint32_t start, bool optional);
  Node *make_call(Node *callee, uint32_t start, Node *type_arguments, bool optional);
  Node *parse_computed_member(Node *object, uint32_t start, bool optional);
  Node *make_tagged_template(Node *tag, uint32_t start, Node *type_arguments);
  Node *parse_optional_link(Node *expr, uint32_t start);
  Node *parse_type_arguments_tail(Node *expr, uint32_t start, bool allow_calls);
  Node *parse_new();
  Node *parse_super();
  Node *parse_import_call_or_meta();
  Node *parse_parenthesized();
  Node *parse_regexp();
  Node *parse_property(bool &has_proto);
  Node *finish_shorthand(uint32_t start, Node *key);
  Function *parse_method(uint32_t start, FunctionKind fkind, bool is_async, bool is_generator);
  bool check_update_target(Node *target);
  bool is_simple_target(Node *target, bool allow_call) const;
  // Arrows
  Node *try_parse_arrow();
  void enter_arrow_parameters(bool is_async);
  void note_arrow_parameter_error(uint32_t offset, const char *message);
  void note_await_name(std::string_view name, uint32_t offset, bool binding);
  bool check_arrow_parameters(ArrowParameterError outer);
  Node *try_parse_parenthesized_arrow(uint32_t start, bool is_async);
  Node *try_parse_generic_arrow(uint32_t start, bool is_async);
  Node *parse_async_simple_arrow(uint32_t start);
  Node *arrow_from_identifier(IdentifierReference *id, uint32_t start, bool is_async);
  int classify_parenthesized_arrow(bool is_async);
  int classify_after_first_parameter_name();
  Node *finish_arrow(ArrowFunctionExpression *arrow, const Snapshot &saved, bool speculative,
                     ArrowParameterError outer);
  ArrowFunctionExpression *parse_arrow_body(ArrowFunctionExpression *arrow);
  // Bodies and strictness
  bool parse_directive_prologue();
  BlockStatement *parse_body_block(bool &use_strict);
  ParamList parse_parameters_of(const Function *fn);
  void check_params(List<FormalParameter> params, BindingIdentifier *id, bool use_strict,
                    bool was_strict, bool always_unique);
  void check_binding_name(const BindingIdentifier *id);
  // Patterns
  // `allow_call`: a for-in/of head, where sloppy code admits a call as the target.
  Node *to_assignment_target(Node *expr, bool allow_pattern, bool allow_call = false);
  Node *to_assignment_pattern_element(Node *expr);
  Node *parse_object_binding_pattern();
  Node *parse_array_binding_pattern();
  // Statements
  // A single-statement body (if, loops, labels); `function_allowed` for `if` and labels.
  Node *parse_statement_body(bool function_allowed = false);
  Node *parse_statement_unguarded();
  Node *parse_if();
  Node *parse_for();
  Node *parse_for_rest(uint32_t start, Node *init, bool is_await);
  Node *parse_while();
  Node *parse_do_while();
  Node *parse_break_continue(bool is_break);
  Node *parse_return();
  Node *parse_throw();
  Node *parse_try();
  Node *parse_switch();
  Node *parse_with();
  Node *parse_labeled_or_expression();
  Node *parse_labeled(IdentifierReference *name);
  bool label_names_loop();
  Node *parse_expression_statement(uint32_t start, Node *expr);
  bool at_let_declaration();
  bool let_ends_by_line_break();
  bool check_lexical_names(Node *pattern);
  bool at_using_declaration(bool in_for_head);
  bool at_await_using_declaration();
  bool at_async_function();
  VariableDeclarator *parse_variable_declarator(VariableKind vkind, bool in_for_head);
  // Classes
  // What precedes a class member's parameters or type: decorators, modifiers, key.
  struct MemberHead {
    uint32_t start = 0;
    List<Decorator> decorators;
    Modifiers mods;
    Node *key = nullptr;
    MethodKind mkind = MethodKind::Method;
    bool computed = false;
    bool is_async = false;
    bool is_generator = false;
    bool optional = false;
    bool definite = false;
  };
  Node *parse_class_member();
  Node *parse_class_method(const MemberHead &head);
  Node *parse_class_field(const MemberHead &head);
  Node *parse_static_block(uint32_t start);
  void declare_private_method(const MethodDefinition *method, const PrivateIdentifier *id,
                              bool is_static);
  Node *parse_heritage_entity();
  // Modules
  Node *parse_module_export_name();
  Node *parse_import_specifier(bool type_only_import);
  void parse_import_modifier(ImportDeclaration *decl);
  void parse_import_bindings(ImportDeclaration *decl);
  Node *parse_export_specifier(bool has_source_pending);
  StringLiteral *parse_module_source();
  Node *parse_export_named_rest(ExportNamedDeclaration *decl, bool type_only);
  Node *parse_export_import_equals(uint32_t start);
  Node *parse_export_all(uint32_t start, bool is_type);
  Node *parse_export_default(uint32_t start, List<Decorator> decorators);
  Node *parse_exported_declaration(uint32_t start, List<Decorator> decorators);
  void check_exported_names(const NodeList &body);
  void push_declared_names(Node *node);

  friend class Nesting;
  friend class ContextScope;
};

} // namespace vorn::syntax
