// Tokens of JavaScript, TypeScript and JSX as the lexer hands them to the parser. Every reserved
// word and every contextual keyword has a kind of its own, so the parser tests kinds, never
// spellings; the kinds are ordered in groups so that the predicates below are range checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn::syntax {

// clang-format off
// Literals, names and the pieces of templates.
#define VORN_TOKEN_LITERALS(X)                                                                    \
  X(EndOfFile, "end of file") X(Identifier, "identifier") X(PrivateName, "private name")          \
  X(String, "string literal") X(Number, "numeric literal") X(BigInt, "bigint literal")            \
  X(NoSubstitutionTemplate, "template literal") X(TemplateHead, "template literal")               \
  X(TemplateMiddle, "template literal") X(TemplateTail, "template literal")                       \
  X(RegExp, "regular expression literal") X(JSXText, "JSX text")

#define VORN_TOKEN_PUNCTUATORS(X)                                                                 \
  X(LBrace, "{") X(RBrace, "}") X(LParen, "(") X(RParen, ")") X(LBracket, "[") X(RBracket, "]")   \
  X(Dot, ".") X(Ellipsis, "...") X(Semicolon, ";") X(Comma, ",") X(Less, "<") X(Greater, ">")     \
  X(LessEqual, "<=") X(GreaterEqual, ">=") X(EqualEqual, "==") X(NotEqual, "!=")                  \
  X(StrictEqual, "===") X(StrictNotEqual, "!==") X(Plus, "+") X(Minus, "-") X(Star, "*")          \
  X(Slash, "/") X(Percent, "%") X(StarStar, "**") X(PlusPlus, "++") X(MinusMinus, "--")           \
  X(ShiftLeft, "<<") X(ShiftRight, ">>") X(ShiftRightUnsigned, ">>>") X(Amp, "&") X(Pipe, "|")    \
  X(Caret, "^") X(Bang, "!") X(Tilde, "~") X(AmpAmp, "&&") X(PipePipe, "||")                      \
  X(QuestionQuestion, "?\?") X(Question, "?") X(QuestionDot, "?.") X(Colon, ":") X(Equal, "=")    \
  X(PlusEqual, "+=") X(MinusEqual, "-=") X(StarEqual, "*=") X(SlashEqual, "/=")                   \
  X(PercentEqual, "%=") X(StarStarEqual, "**=") X(ShiftLeftEqual, "<<=")                          \
  X(ShiftRightEqual, ">>=") X(ShiftRightUnsignedEqual, ">>>=") X(AmpEqual, "&=")                  \
  X(PipeEqual, "|=") X(CaretEqual, "^=") X(AmpAmpEqual, "&&=") X(PipePipeEqual, "||=")            \
  X(QuestionQuestionEqual, "?\?=") X(Arrow, "=>") X(At, "@") X(Hash, "#")

// Words that are never identifiers (an IdentifierName may still be one: `a.if`, `{ if: 1 }`).
#define VORN_TOKEN_RESERVED(X)                                                                    \
  X(Break, "break") X(Case, "case") X(Catch, "catch") X(Class, "class") X(Const, "const")         \
  X(Continue, "continue") X(Debugger, "debugger") X(Default, "default") X(Delete, "delete")       \
  X(Do, "do") X(Else, "else") X(Enum, "enum") X(Export, "export") X(Extends, "extends")           \
  X(False, "false") X(Finally, "finally") X(For, "for") X(Function, "function") X(If, "if")       \
  X(Import, "import") X(In, "in") X(Instanceof, "instanceof") X(New, "new") X(Null, "null")       \
  X(Return, "return") X(Super, "super") X(Switch, "switch") X(This, "this") X(Throw, "throw")     \
  X(True, "true") X(Try, "try") X(Typeof, "typeof") X(Var, "var") X(Void, "void")                 \
  X(While, "while") X(With, "with")

// Identifiers in sloppy code, reserved in strict code.
#define VORN_TOKEN_STRICT_RESERVED(X)                                                             \
  X(Implements, "implements") X(Interface, "interface") X(Let, "let") X(Package, "package")       \
  X(Private, "private") X(Protected, "protected") X(Public, "public") X(Static, "static")         \
  X(Yield, "yield")

// Identifiers everywhere, with a meaning in some positions.
#define VORN_TOKEN_CONTEXTUAL(X)                                                                  \
  X(Await, "await") X(Abstract, "abstract") X(Accessor, "accessor") X(Any, "any") X(As, "as")     \
  X(Assert, "assert") X(Asserts, "asserts") X(Async, "async") X(Bigint, "bigint")                 \
  X(Boolean, "boolean") X(Constructor, "constructor") X(Declare, "declare") X(Defer, "defer")     \
  X(From, "from") X(Get, "get") X(Global, "global") X(Infer, "infer") X(Intrinsic, "intrinsic")   \
  X(Is, "is") X(Keyof, "keyof") X(Meta, "meta") X(Module, "module") X(Namespace, "namespace")     \
  X(Never, "never") X(NumberKw, "number") X(ObjectKw, "object") X(Of, "of") X(Out, "out")         \
  X(Override, "override") X(Readonly, "readonly") X(Require, "require")                           \
  X(Satisfies, "satisfies") X(Set, "set") X(Source, "source") X(StringKw, "string")               \
  X(SymbolKw, "symbol") X(Target, "target") X(Type, "type") X(Undefined, "undefined")             \
  X(Unique, "unique") X(Unknown, "unknown") X(Using, "using")

#define VORN_TOKEN_KINDS(X)                                                                       \
  VORN_TOKEN_LITERALS(X) VORN_TOKEN_PUNCTUATORS(X) VORN_TOKEN_RESERVED(X)                         \
  VORN_TOKEN_STRICT_RESERVED(X) VORN_TOKEN_CONTEXTUAL(X)
// clang-format on

enum class TokenKind : uint8_t {
#define VORN_TOKEN_ENUM(name, text) name,
  VORN_TOKEN_KINDS(VORN_TOKEN_ENUM)
#undef VORN_TOKEN_ENUM
      Count
};

inline constexpr TokenKind kFirstReserved = TokenKind::Break;
inline constexpr TokenKind kFirstStrictReserved = TokenKind::Implements;
inline constexpr TokenKind kFirstContextual = TokenKind::Await;

// Any keyword kind: the token is an IdentifierName (property names, `a.class`).
inline bool is_keyword(TokenKind kind) { return kind >= kFirstReserved; }

// Reserved in all code: never a binding or reference name.
inline bool is_reserved_word(TokenKind kind) {
  return kind >= kFirstReserved && kind < kFirstStrictReserved;
}

// Reserved in strict code only (`let`, `static`, `yield`, `implements`, ...).
inline bool is_strict_reserved_word(TokenKind kind) {
  return kind >= kFirstStrictReserved && kind < kFirstContextual;
}

// Plain identifiers, contextual keywords and the strict-mode reserved words: tokens that the
// grammar may take as an identifier (the parser applies strictness, `await` and `yield` rules).
inline bool is_identifier_like(TokenKind kind) {
  return kind == TokenKind::Identifier || kind >= kFirstStrictReserved;
}

// Identifier or keyword: anything that spells an IdentifierName.
inline bool is_identifier_name(TokenKind kind) {
  return kind == TokenKind::Identifier || kind >= kFirstReserved;
}

inline bool is_template_piece(TokenKind kind) {
  return kind >= TokenKind::NoSubstitutionTemplate && kind <= TokenKind::TemplateTail;
}

// `=`, `+=`, ..., `??=`.
inline bool is_assignment_operator(TokenKind kind) {
  return kind == TokenKind::Equal ||
         (kind >= TokenKind::PlusEqual && kind <= TokenKind::QuestionQuestionEqual);
}

// The spelling of a punctuator or keyword, or a description of a literal ("string literal"),
// for error messages.
std::string_view token_kind_text(TokenKind kind);

// Every keyword is 2 to this many lowercase ASCII letters.
inline constexpr size_t kLongestKeyword = 11;

// The keyword kind a name spells, or Identifier.
TokenKind keyword_kind(std::string_view name);

// One token. Spans are byte offsets into the source text.
//
// Decoded text (`value`) is UTF-8 in all cases. A `\u` escape that names a lone surrogate
// decodes to U+FFFD; two `\u` escapes that form a surrogate pair decode to the one code point
// they stand for. A value points into the source when the raw text has no escapes or
// references, and into the lexer's arena otherwise.
struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  // A line terminator (or a block comment containing one) lies between this token and the
  // one before it: drives automatic semicolon insertion and the `[no LineTerminator here]`
  // rules.
  bool newline_before = false;
  // An identifier written with `\u` escapes. Its kind is always Identifier, even when the
  // decoded name spells a keyword: an escaped word never acts as a keyword. The parser
  // rejects it where it would be a reserved word (see keyword_kind()).
  bool escaped = false;
  // Templates: false when the text holds an escape that is invalid in a template (allowed in
  // tagged templates only); `value` is then empty.
  bool has_cooked = true;
  // A legacy octal number (`017`), a decimal with a leading zero (`08`), or a string or
  // template with an octal escape (`\1`..`\7`, `\08`) or `\8` `\9`: rejected in strict code.
  // In templates these escapes are invalid instead (has_cooked = false).
  bool legacy_octal = false;
  uint32_t start = 0;
  uint32_t end = 0;
  // Identifier and PrivateName: the name (without `#`), escapes resolved. String: the decoded
  // value. Templates: the cooked text. RegExp: the body between the slashes. JSXText and JSX
  // attribute strings: the text with character references decoded. Number and BigInt: the raw
  // digits as written.
  std::string_view value;
  // Templates: the raw text between the delimiters (CR and CRLF normalised to LF). RegExp: the
  // flags. Otherwise empty.
  std::string_view raw;
  double number_value = 0; // Number only
};

} // namespace vorn::syntax
