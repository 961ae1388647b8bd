// The lexer of JavaScript, TypeScript and JSX. The parser drives it one token at a time and
// tells it the context: `/` is division unless the parser asks for a regular expression, `}`
// closes a block unless the parser asks for the rest of a template, and JSX children and tags
// have scanning modes of their own. It collects comments (with their leading or trailing
// classification) and reports lexical errors into the error list it shares with the parser.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/arena.h"
#include "syntax/parser.h"
#include "syntax/token.h"

namespace vorn::syntax {

struct LexerOptions {
  bool typescript = false;
  bool jsx = false;
  // `<!--` and `-->` comments, which only scripts have (TypeScript has none).
  bool html_comments = false;
};

// Everything the lexer needs to resume at a token: restoring it is O(1), which keeps the
// TypeScript parser's speculative parses cheap. Comments and errors made after the checkpoint
// are dropped on rewind.
struct LexerCheckpoint {
  Token current;
  uint32_t position = 0;
  uint32_t previous_end = 0;
  uint32_t comment_count = 0;
  uint32_t error_count = 0;
  TokenKind previous_kind = TokenKind::EndOfFile;
};

struct FirstByte;

class Lexer {
public:
  // The source must be shorter than 4 GiB (spans are 32-bit); the parser checks that first.
  // Decoded strings are placed in `arena`; messages are appended to `errors`.
  Lexer(Arena &arena, std::string_view source, std::vector<std::string> &errors,
        LexerOptions options = {});

  // Scans the token after the current one in the ordinary context: `/` is division, `}`
  // closes a block, `<` is less-than.
  const Token &next();
  const Token &current() const { return current_; }
  // End of the token before the current one (for node spans).
  uint32_t previous_end() const { return previous_end_; }

  // The token after the current one, without moving.
  Token peek();
  // False when the bytes after the current token show that the next token is not the plain
  // word `word`; true when it is, or may be (after a comment, say: then peek() tells).
  bool next_may_be_word(std::string_view word) const;

  // The current token is `/` or `/=`: scans it again as a regular expression literal. The body
  // is scanned (classes may hold `/`; no line terminators), not validated; the flags are
  // validated (only d g i m s u v y, each at most once, not both u and v).
  void rescan_as_regex();
  // The current token is `}` that closes a template substitution: scans the template text
  // after it as TemplateMiddle or TemplateTail.
  void rescan_template_continuation();
  // The current token is `>>`, `>>>`, `>=`, `>>=` or `>>>=` (closing TypeScript type
  // arguments): consumes its first `>`; the rest becomes the current token.
  void split_greater();
  // The current token is `<<`, `<=` or `<<=`: consumes its first `<`; the rest becomes the
  // current token (type arguments right after a name: `f<<T>() => T>()`).
  void split_less();

  // JSX children: scans JSXText up to the next `{` or `<` (character references decoded), or
  // `{`, `<`, or the end of file. A raw `>` or `}` in text is reported as an error.
  const Token &next_jsx_child();
  // Inside a JSX tag: names are Identifier tokens that may contain `-` (never keywords: their
  // kind is Identifier whatever they spell), strings have no escapes but their character
  // references are decoded, `>` and `/` stand alone; other punctuators as in next().
  const Token &next_jsx_tag();

  LexerCheckpoint checkpoint() const;
  void rewind(const LexerCheckpoint &checkpoint);

  // Every comment scanned so far, in source order.
  std::span<const Comment> comments() const { return comments_; }
  std::string_view source() const { return source_; }

  // Appends "line:column: message" for a byte offset of the source.
  void report(uint32_t offset, std::string_view message);

private:
  const Token &next_token(uint32_t position, bool newline);
  const Token &next_slow(uint32_t position, bool newline);
  bool skip_trivia(bool newline = false);
  void skip_line_comment(uint32_t start, bool newline);
  bool skip_block_comment(uint32_t start);
  bool scan_token();
  [[gnu::noinline, gnu::cold]] void skip_invalid_character();
  void scan_punctuator(unsigned char c);
  void scan_identifier(TokenKind kind, uint32_t name_start);
  bool scan_identifier_slow(uint32_t name_start);
  bool read_identifier_escape(uint32_t &cp);
  void scan_private_name();
  void scan_number();
  bool scan_plain_decimal();
  uint32_t scan_digits(int radix, bool &saw_8_or_9);
  void compute_number_value(int radix, std::string_view digits);
  void check_after_number();
  void scan_string(char quote);
  uint32_t skip_plain_string_text(char quote, uint32_t i) const;
  // Decoded literal text, written straight into arena space reserved for the raw length: no
  // escape decodes to more bytes than it is spelt with, and a CR or CRLF becomes one LF.
  struct TextWriter {
    char *data;
    size_t size = 0;
    void operator+=(char c) { data[size++] = c; }
    void append(const char *p, size_t n) {
      std::memcpy(data + size, p, n);
      size += n;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
  };
  TextWriter begin_text(size_t bound) { return {arena_.allocate_array<char>(bound + 1)}; }
  std::string_view end_text(const TextWriter &out, size_t bound) {
    arena_.shrink_last(out.data, bound + 1, out.size);
    return {out.data, out.size};
  }
  uint32_t string_text_end(char quote, uint32_t i) const;
  uint32_t template_text_end(uint32_t i) const;
  bool decode_escape(bool in_template, TextWriter &out);
  bool read_hex(uint32_t count, uint32_t &value);
  bool read_unicode_escape_value(uint32_t &cp);
  void scan_template(TokenKind complete, TokenKind open);
  uint32_t skip_plain_template_text(uint32_t i) const;
  void scan_jsx_text();
  void scan_jsx_identifier();
  void scan_jsx_string(char quote);
  std::string_view decode_character_references(std::string_view raw);
  std::string_view store(std::string_view text) { return arena_.copy_string(text); }
  void finish(TokenKind kind) {
    current_.kind = kind;
    current_.end = position_;
  }
  void begin_token(bool newline);
  char at(uint32_t offset) const { return offset < source_.size() ? source_[offset] : '\0'; }

  Arena &arena_;
  std::string_view source_;
  std::vector<std::string> &errors_;
  LexerOptions options_;
  const FirstByte *first_byte_; // what a byte after a token may begin: trivia or which token
  Token current_;
  uint32_t position_ = 0;
  uint32_t previous_end_ = 0;
  TokenKind previous_kind_ = TokenKind::EndOfFile;
  std::vector<Comment> comments_;
  std::vector<uint32_t> line_starts_; // built on the first error
  std::string scratch_;               // decoding buffers, reused from token to token
  std::string scratch_raw_;
  bool in_invalid_run_ = false; // one message for a run of invalid characters
};

} // namespace vorn::syntax
