// The lexer's driver: trivia and comments, punctuators, identifiers and keywords, the parser's
// rescans and checkpoints. Literals are scanned in lexer_literals.cpp, JSX in lexer_jsx.cpp.
#include "syntax/lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "syntax/keywords.h"
#include "syntax/lexer_scan.h"
#include "syntax/position.h"
#include "syntax/unicode.h"

namespace vorn::syntax {

namespace {

bool is_ascii_identifier_start(char c) { return is_identifier_byte(c) && !(c >= '0' && c <= '9'); }

// LF or CR: the line breaks of one byte. (A CR LF pair is two of them, which mark one line break
// before the next token as well as one.)
bool is_line_break_byte(char c) {
  // One compare for most bytes: those after '\r'.
  return static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r');
}

// From a line break at `i`: the offset after it and the line breaks and indentation (spaces and
// tabs) that follow it, where the next line's text begins.
[[gnu::always_inline]] inline uint32_t skip_line_breaks(std::string_view s, uint32_t i) {
  const uint32_t size = static_cast<uint32_t>(s.size());
  do {
    i = skip_blanks(s, i + 1);
  } while (i < size && is_line_break_byte(s[i]));
  return i;
}

// U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
bool is_separator_at(std::string_view s, size_t i) {
  return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xE2 &&
         static_cast<unsigned char>(s[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) | 1) == 0xA9;
}

// What the first byte of a token starts: one table lookup picks the scanner.
enum class Start : uint8_t {
  Invalid,
  Identifier,
  Single, // a punctuator of one byte that never begins a longer one
  Digit,
  Quote,
  Backtick,
  Hash,
  Backslash,
  Dot,
  Punctuator, // must follow Dot: next() tests the pair as a range
  NonAscii,
  Trivia, // may begin whitespace or a comment (then, if it does not, a token as in kStart)
};

constexpr auto kStart = [] {
  std::array<Start, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (kIdentifierByte[c])
      table[c] = c >= '0' && c <= '9' ? Start::Digit : Start::Identifier;
    if (c >= 0x80)
      table[c] = Start::NonAscii;
  }
  for (char c : std::string_view("<>=!+-*/%&|^?")) {
    table[static_cast<unsigned char>(c)] = Start::Punctuator;
  }
  for (char c : std::string_view("{}()[];,:~@"))
    table[static_cast<unsigned char>(c)] = Start::Single;
  table['"'] = table['\''] = Start::Quote;
  table['`'] = Start::Backtick;
  table['.'] = Start::Dot;
  table['#'] = Start::Hash;
  table['\\'] = Start::Backslash;
  return table;
}();

// Punctuators that may begin longer ones, as one byte: the token they are alone, and the two
// bytes after them that could make them longer (`.` also before a digit, `?` has `?.`).
struct OneByteOperator {
  TokenKind kind = TokenKind::EndOfFile;
  char longer_a = 0, longer_b = 0;
};
constexpr auto kOneByteOperator = [] {
  using K = TokenKind;
  std::array<OneByteOperator, 256> table{};
  auto set = [&](char c, K kind, char a, char b) {
    table[static_cast<unsigned char>(c)] = {kind, a, b};
  };
  set('.', K::Dot, '.', '.');
  set('<', K::Less, '<', '=');
  set('>', K::Greater, '>', '=');
  set('=', K::Equal, '=', '>');
  set('!', K::Bang, '=', '=');
  set('+', K::Plus, '+', '=');
  set('-', K::Minus, '-', '=');
  set('*', K::Star, '*', '=');
  set('/', K::Slash, '=', '=');
  set('%', K::Percent, '=', '=');
  set('&', K::Amp, '&', '=');
  set('|', K::Pipe, '|', '=');
  set('^', K::Caret, '=', '=');
  set('?', K::Question, '?', '.');
  return table;
}();

// The punctuator at `c` is the one byte, unless `after` makes a longer one or (after `.`) a
// number.
bool stands_alone(const OneByteOperator &op, unsigned char c, unsigned char after) {
  return after != static_cast<unsigned char>(op.longer_a) &&
         after != static_cast<unsigned char>(op.longer_b) &&
         !(c == '.' && after - unsigned{'0'} < 10);
}

// The one-byte punctuators, the most frequent, need no look at the bytes after them.
constexpr auto kSinglePunctuator = [] {
  using K = TokenKind;
  std::array<K, 256> table{};
  table['{'] = K::LBrace, table['}'] = K::RBrace, table['('] = K::LParen;
  table[')'] = K::RParen, table['['] = K::LBracket, table[']'] = K::RBracket;
  table[';'] = K::Semicolon, table[','] = K::Comma, table[':'] = K::Colon;
  table['~'] = K::Tilde, table['@'] = K::At;
  return table;
}();

} // namespace

// The first byte after the previous token, all that the hot path needs of it in one load: what
// it begins (kStart, with bytes that may begin whitespace or a comment marked as trivia) and, for
// a punctuator of one byte, the token it is alone and (if it may begin a longer one) the bytes
// after it that make it longer.
struct FirstByte {
  Start start = Start::Invalid;
  OneByteOperator op;
};

namespace {

// `<` and `-` are trivia only where HTML-like comments exist.
constexpr auto first_byte_table(bool html_comments) {
  std::array<FirstByte, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c].start = kStart[c];
    table[c].op = kOneByteOperator[c];
    if (kStart[c] == Start::Single)
      table[c].op.kind = kSinglePunctuator[c];
  }
  for (unsigned char c : std::string_view(" \t\v\f\n\r/"))
    table[c].start = Start::Trivia;
  if (html_comments)
    table['<'].start = table['-'].start = Start::Trivia;
  for (int c = 0x80; c < 256; ++c)
    table[c].start = Start::Trivia;
  return table;
}
constexpr auto kFirstByte = first_byte_table(false);
constexpr auto kFirstByteWithHtml = first_byte_table(true);

} // namespace

Lexer::Lexer(Arena &arena, std::string_view source, std::vector<std::string> &errors,
             LexerOptions options)
    : arena_(arena), source_(source), errors_(errors), options_(options),
      first_byte_(options.html_comments ? kFirstByteWithHtml.data() : kFirstByte.data()) {
  // Typical code has a comment every few hundred bytes: reserved once, the list is not grown
  // (and allocated again) comment by comment.
  comments_.reserve(std::min<size_t>(source_.size() / 256, 4096) + 8);
  // A hashbang line is not a comment of the program: it belongs to the shell.
  if (source_.size() >= 2 && source_[0] == '#' && source_[1] == '!') {
    position_ = 2;
    while (position_ < source_.size() && source_[position_] != '\n' && source_[position_] != '\r' &&
           !is_separator_at(source_, position_)) {
      ++position_;
    }
  }
}

void Lexer::report(uint32_t offset, std::string_view message) {
  if (line_starts_.empty())
    line_starts_ = line_starts(source_);
  std::string text = position_text(line_column(line_starts_, offset));
  text += ": ";
  text += message;
  errors_.push_back(std::move(text));
}

void Lexer::begin_token(bool newline) {
  previous_end_ = current_.end;
  previous_kind_ = current_.kind;
  current_ = Token{};
  current_.newline_before = newline;
  current_.start = position_;
}

// Identifiers and keywords. The ASCII path ends in a view of the source; escapes and non-ASCII
// characters take the slow path.
[[gnu::always_inline]] inline void Lexer::scan_identifier(TokenKind kind, uint32_t name_start) {
  const char *data = source_.data();
  const uint32_t size = static_cast<uint32_t>(source_.size());
  uint32_t i = identifier_run_end(source_, name_start);
  if (i < size && (data[i] == '\\' || static_cast<unsigned char>(data[i]) >= 0x80)) {
    if (!scan_identifier_slow(name_start))
      return;
    current_.kind = kind;
    if (kind == TokenKind::Identifier && !current_.escaped) {
      current_.kind = keyword_kind(current_.value);
    }
    return;
  }
  position_ = i;
  uint32_t length = i - name_start;
  current_.value = std::string_view(data + name_start, length);
  current_.kind = kind;
  if (kind == TokenKind::Identifier && keywords::may_be_keyword(data + name_start, length)) {
    current_.kind = name_start + 16 <= size ? keywords::lookup_padded(data + name_start, length)
                                            : keywords::lookup(current_.value);
  }
}

// The hot path: a space or line breaks and indentation, then a name, a keyword, a punctuator of
// one byte or a plain string. All else is left to next_token (other tokens) or next_slow (other
// trivia), in tail calls only: this function runs once per token.
const Token &Lexer::next() {
  previous_end_ = current_.end;
  previous_kind_ = current_.kind;
  const char *data = source_.data();
  const uint32_t size = static_cast<uint32_t>(source_.size());
  uint32_t position = position_;
  // One space before the token (`a = b`) is the most common trivia of all: stepped over without
  // a branch, which would mispredict about every other token. One lookup of the byte after it
  // then tells trivia from the start of a token. Both bytes are read at once: each token's start
  // depends on the one before, so the lexer runs at the latency of this chain.
  if (position + 1 >= size)
    return next_slow(position, false);
  unsigned char c0 = static_cast<unsigned char>(data[position]);
  unsigned char c1 = static_cast<unsigned char>(data[position + 1]);
  bool space = c0 == ' ';
  position += space;
  unsigned char c = space ? c1 : c0;
  const FirstByte *first = &first_byte_[c];
  bool newline = false;
  if (first->start == Start::Trivia) {
    // Line breaks (LF, CR LF), each with the next line's indentation: most other trivia.
    if (c != '\n' && c != '\r')
      return next_slow(position, false);
    position = skip_line_breaks(source_, position);
    newline = true;
    if (position + 1 >= size)
      return next_slow(position, true);
    c = static_cast<unsigned char>(data[position]);
    first = &first_byte_[c];
    if (first->start == Start::Trivia)
      return next_slow(position, true);
  }
  const Start start = first->start;
  uint32_t end = position + 1;
  TokenKind kind;
  if (start == Start::Identifier) {
    end = identifier_run_end(source_, position);
    if (end < size && (data[end] == '\\' || static_cast<unsigned char>(data[end]) >= 0x80))
      return next_token(position, newline);
    // The keyword lookup reads 16 bytes, which the last few bytes of the text do not have.
    if (position + 16 > size)
      return next_token(position, newline);
    uint32_t length = end - position;
    // Whether a name is a keyword is as random as the text: the lookup runs for every name,
    // with no branch that would mispredict.
    kind = keywords::lookup_padded(data + position, length);
    current_ = Token{};
    current_.value = std::string_view(data + position, length);
  } else if (start == Start::Single) {
    kind = first->op.kind;
    current_ = Token{};
  } else if (start >= Start::Dot && start <= Start::Punctuator && position + 1 < size) {
    // Punctuators that stand alone (`.`, `<`, `=`...), told by the byte after them (the space
    // skipped above may have been the last but one byte).
    unsigned char after = static_cast<unsigned char>(data[position + 1]);
    if (!stands_alone(first->op, c, after))
      return next_token(position, newline);
    kind = first->op.kind;
    current_ = Token{};
  } else if (start == Start::Quote) {
    // A string without escapes or line breaks (skip_plain_string_text, inlined): a view of the
    // source.
    end = find_first_of4(source_, position + 1, static_cast<char>(c), '\\', '\n', '\r');
    if (end >= size || static_cast<unsigned char>(data[end]) != c)
      return next_token(position, newline);
    current_ = Token{};
    current_.value = std::string_view(data + position + 1, end - position - 1);
    kind = TokenKind::String;
    ++end;
  } else {
    return next_token(position, newline);
  }
  current_.kind = kind;
  current_.newline_before = newline;
  current_.start = position;
  current_.end = end;
  position_ = end;
  in_invalid_run_ = false;
  return current_;
}

// The token at `position`, where next() leaves off with no trivia before it: literals, longer
// punctuators, names with escapes or non-ASCII characters. Past next_slow's loop over trivia,
// which it returns to only after an invalid character.
[[gnu::noinline]] const Token &Lexer::next_token(uint32_t position, bool newline) {
  position_ = position;
  current_ = Token{};
  current_.newline_before = newline;
  current_.start = position;
  if (!scan_token())
    return next_slow(position_, newline);
  in_invalid_run_ = false;
  current_.end = position_;
  return current_;
}

// Every token from `position` on, where next() leaves off: trivia other than a line break and
// indentation, literals, names with escapes or non-ASCII characters, invalid characters.
[[gnu::noinline]] const Token &Lexer::next_slow(uint32_t position, bool newline) {
  position_ = position;
  const char *data = source_.data();
  const uint32_t size = static_cast<uint32_t>(source_.size());
  for (;;) {
    position = position_;
    // One space before the token (`a = b`) is the most common trivia of all: stepped over
    // without a branch, which would mispredict about every other token. One lookup of the byte
    // after it then tells trivia from the start of a token. Both bytes are read at once: each
    // token's start depends on the one before, so the lexer runs at the latency of this chain.
    Start start = Start::Invalid;
    if (position + 1 < size) {
      unsigned char c0 = static_cast<unsigned char>(data[position]);
      unsigned char c1 = static_cast<unsigned char>(data[position + 1]);
      bool space = c0 == ' ';
      position += space;
      start = first_byte_[space ? c1 : c0].start;
    } else if (position < size) {
      start = first_byte_[static_cast<unsigned char>(data[position])].start;
    }
    if (start == Start::Trivia) {
      // Line breaks (LF, CR LF), each with the next line's indentation: most other trivia.
      if (is_line_break_byte(data[position])) {
        position = skip_line_breaks(source_, position);
        newline = true;
        start = position < size ? first_byte_[static_cast<unsigned char>(data[position])].start
                                : Start::Invalid;
      }
      if (start == Start::Trivia) {
        position_ = position;
        newline = skip_trivia(newline);
        position = position_;
        start =
            position < size ? kStart[static_cast<unsigned char>(data[position])] : Start::Invalid;
      }
    }
    position_ = position;
    current_ = Token{};
    current_.newline_before = newline;
    current_.start = position;
    // The two most frequent starts are handled here, the rest in scan_token.
    if (start == Start::Identifier) {
      scan_identifier(TokenKind::Identifier, position);
      break;
    }
    if (start == Start::Single) {
      position_ = position + 1;
      current_.kind = kSinglePunctuator[static_cast<unsigned char>(data[position])];
      break;
    }
    // Next, punctuators that stand alone (`.`, `<`, `=`, `:`...), told by the byte after them.
    if (start >= Start::Dot && start <= Start::Punctuator && position + 1 < size) {
      unsigned char c = static_cast<unsigned char>(data[position]);
      unsigned char after = static_cast<unsigned char>(data[position + 1]);
      const OneByteOperator &op = kOneByteOperator[c];
      if (stands_alone(op, c, after)) {
        position_ = position + 1;
        current_.kind = op.kind;
        break;
      }
    }
    if (scan_token())
      break;
  }
  in_invalid_run_ = false;
  current_.end = position_;
  return current_;
}

Token Lexer::peek() {
  LexerCheckpoint saved = checkpoint();
  Token token = next();
  rewind(saved);
  return token;
}

bool Lexer::next_may_be_word(std::string_view word) const {
  const uint32_t size = static_cast<uint32_t>(source_.size());
  uint32_t i = position_;
  while (i < size &&
         (source_[i] == ' ' || source_[i] == '\t' || source_[i] == '\n' || source_[i] == '\r')) {
    ++i;
  }
  if (i >= size)
    return false;
  unsigned char c = static_cast<unsigned char>(source_[i]);
  if (!is_identifier_byte(static_cast<char>(c))) {
    // A punctuator surely starts another token; other bytes may begin trivia or a name.
    bool punctuator = kStart[c] == Start::Single || kStart[c] == Start::Punctuator ||
                      kStart[c] == Start::Quote || kStart[c] == Start::Backtick;
    return !punctuator || c == '/' || (options_.html_comments && (c == '<' || c == '-'));
  }
  if (source_.compare(i, word.size(), word) != 0)
    return false;
  // A name goes on after the word with a letter, a digit, `$` or `_`; `\` and non-ASCII bytes
  // leave the answer to the lexer.
  i += static_cast<uint32_t>(word.size());
  return i >= size || !is_identifier_byte(source_[i]);
}

LexerCheckpoint Lexer::checkpoint() const {
  return {current_,
          position_,
          previous_end_,
          static_cast<uint32_t>(comments_.size()),
          static_cast<uint32_t>(errors_.size()),
          previous_kind_};
}

void Lexer::rewind(const LexerCheckpoint &checkpoint) {
  current_ = checkpoint.current;
  position_ = checkpoint.position;
  previous_end_ = checkpoint.previous_end;
  previous_kind_ = checkpoint.previous_kind;
  comments_.resize(checkpoint.comment_count);
  if (errors_.size() > checkpoint.error_count)
    errors_.resize(checkpoint.error_count);
}

// Skips whitespace and comments before a token; true when a line terminator was among them or
// `newline` says that one came before.
// Block comments that begin on the line of the token before them wait in [pending_begin,
// pending_end) until a line break follows them: then they are trailing.
bool Lexer::skip_trivia(bool newline) {
  size_t pending_begin = 0, pending_end = 0;
  auto line_break = [&] {
    newline = true;
    for (size_t i = pending_begin; i < pending_end; ++i)
      comments_[i].trailing = true;
    pending_begin = pending_end;
  };
  const uint32_t size = static_cast<uint32_t>(source_.size());
  while (position_ < size) {
    unsigned char c = static_cast<unsigned char>(source_[position_]);
    switch (c) {
    case ' ':
    case '\t':
    case 0x0B:
    case 0x0C:
      ++position_;
      continue;
    case '\n':
    case '\r':
      ++position_;
      line_break();
      position_ = skip_blanks(source_, position_); // indentation
      continue;
    case '/':
      if (at(position_ + 1) == '/') {
        skip_line_comment(position_, newline);
        continue;
      }
      if (at(position_ + 1) == '*') {
        bool same_line = !newline && previous_kind_ != TokenKind::EndOfFile;
        bool multiline = skip_block_comment(position_);
        if (multiline)
          line_break();
        if (same_line) {
          if (pending_begin == pending_end)
            pending_begin = comments_.size() - 1;
          pending_end = comments_.size();
        }
        continue;
      }
      return newline;
    case '<':
      if (options_.html_comments && source_.substr(position_, 4) == "<!--") {
        skip_line_comment(position_, newline);
        continue;
      }
      return newline;
    case '-':
      if (options_.html_comments && (newline || previous_kind_ == TokenKind::EndOfFile) &&
          source_.substr(position_, 3) == "-->") {
        skip_line_comment(position_, newline);
        continue;
      }
      return newline;
    default:
      if (c < 0x80)
        return newline;
      Decoded d = decode_utf8(source_, position_);
      if (d.cp == 0x2028 || d.cp == 0x2029) {
        line_break();
      } else if (!is_whitespace(d.cp)) {
        return newline;
      }
      position_ += d.length;
    }
  }
  return newline;
}

// A line comment stops before its line terminator. It is trailing when it shares the line of
// the token before it, unless that token is `=` or `(`: there the comment introduces what
// follows.
void Lexer::skip_line_comment(uint32_t start, bool newline) {
  const size_t size = source_.size();
  // The comment ends at the first LF, CR, U+2028 or U+2029 (E2 80 A8/A9); other E2 sequences
  // are text.
  size_t end = start + 2;
  for (;;) {
    end = find_first_of4(source_, static_cast<uint32_t>(end), '\n', '\r', '\xE2', '\n');
    if (end >= size || source_[end] != '\xE2' || is_separator_at(source_, end))
      break;
    ++end;
  }
  uint32_t i = static_cast<uint32_t>(end);
  position_ = i;
  bool trailing = !newline && previous_kind_ != TokenKind::EndOfFile &&
                  previous_kind_ != TokenKind::Equal && previous_kind_ != TokenKind::LParen;
  comments_.push_back({start, i, CommentKind::Line, trailing});
}

// Returns whether the comment holds a line terminator (it then counts as a line break).
bool Lexer::skip_block_comment(uint32_t start) {
  const char *data = source_.data();
  const size_t size = source_.size();
  // Look for the `/` of `*/`: documentation comments hold a `*` on every line but few slashes.
  size_t search = start + 3;
  size_t close = std::string_view::npos;
  while (search < size) {
    const void *slash = std::memchr(data + search, '/', size - search);
    if (slash == nullptr)
      break;
    size_t at_slash = static_cast<const char *>(slash) - data;
    if (data[at_slash - 1] == '*') {
      close = at_slash - 1;
      break;
    }
    search = at_slash + 1;
  }
  uint32_t end;
  if (close == std::string_view::npos) {
    report(start, "Unterminated comment");
    end = static_cast<uint32_t>(size);
  } else {
    end = static_cast<uint32_t>(close + 2);
  }
  position_ = end;
  comments_.push_back({start, end, CommentKind::Block, false});
  const char *body = data + start + 2;
  size_t length = end - start - 2;
  if (std::memchr(body, '\n', length) || std::memchr(body, '\r', length))
    return true;
  for (const char *p = body;
       (p = static_cast<const char *>(std::memchr(p, '\xE2', length - (p - body)))) != nullptr;
       ++p) {
    if (is_separator_at(source_, p - data))
      return true;
  }
  return false;
}

// Scans one token at position_; false when it skipped an invalid character instead.
bool Lexer::scan_token() {
  if (position_ >= source_.size()) {
    current_.kind = TokenKind::EndOfFile;
    return true;
  }
  unsigned char c = static_cast<unsigned char>(source_[position_]);
  switch (kStart[c]) {
  case Start::Identifier:
  case Start::Backslash:
    scan_identifier(TokenKind::Identifier, position_);
    return true;
  case Start::Digit:
    scan_number();
    return true;
  case Start::Single:
  case Start::Punctuator:
    scan_punctuator(c);
    return true;
  case Start::Quote:
    scan_string(static_cast<char>(c));
    return true;
  case Start::Backtick:
    ++position_;
    scan_template(TokenKind::NoSubstitutionTemplate, TokenKind::TemplateHead);
    return true;
  case Start::Dot:
    if (at(position_ + 1) >= '0' && at(position_ + 1) <= '9') {
      scan_number();
    } else {
      scan_punctuator(c);
    }
    return true;
  case Start::Hash:
    scan_private_name();
    return true;
  case Start::NonAscii:
    if (is_identifier_start(decode_utf8(source_, position_).cp)) {
      scan_identifier(TokenKind::Identifier, position_);
      return true;
    }
    break;
  case Start::Invalid:
  case Start::Trivia: // kStart has none
    break;
  }
  skip_invalid_character();
  return false;
}

// Reports a character that begins no token (once for a run of them) and steps over it. Kept
// out of scan_token so that the hot path needs no buffer.
void Lexer::skip_invalid_character() {
  Decoded d = decode_utf8(source_, position_);
  if (!in_invalid_run_) {
    char code[16];
    // Printable ASCII as itself; anything else as an escape, since it may be invisible.
    if (d.cp > 0x20 && d.cp < 0x7F) {
      code[0] = static_cast<char>(d.cp);
      code[1] = 0;
    } else {
      std::snprintf(code, sizeof code, d.cp > 0xFFFF ? "\\u{%X}" : "\\u%04X", d.cp);
    }
    report(position_, "Invalid character '" + std::string(code) + "'");
    in_invalid_run_ = true;
  }
  position_ += d.length;
}

// Maximal munch over the punctuators; `?.` before a digit is `?` then a number (`a?.5:b`).
void Lexer::scan_punctuator(unsigned char c) {
  using K = TokenKind;
  if (kSinglePunctuator[c] != K::EndOfFile) {
    ++position_;
    current_.kind = kSinglePunctuator[c];
    return;
  }
  char c1 = at(position_ + 1), c2 = at(position_ + 2), c3 = at(position_ + 3);
  K kind;
  uint32_t length = 1;
  auto pick = [&](K k, uint32_t n) {
    kind = k;
    length = n;
  };
  switch (c) {
  case '{':
    pick(K::LBrace, 1);
    break;
  case '}':
    pick(K::RBrace, 1);
    break;
  case '(':
    pick(K::LParen, 1);
    break;
  case ')':
    pick(K::RParen, 1);
    break;
  case '[':
    pick(K::LBracket, 1);
    break;
  case ']':
    pick(K::RBracket, 1);
    break;
  case ';':
    pick(K::Semicolon, 1);
    break;
  case ',':
    pick(K::Comma, 1);
    break;
  case ':':
    pick(K::Colon, 1);
    break;
  case '~':
    pick(K::Tilde, 1);
    break;
  case '@':
    pick(K::At, 1);
    break;
  case '.':
    if (c1 == '.' && c2 == '.')
      pick(K::Ellipsis, 3);
    else
      pick(K::Dot, 1);
    break;
  case '<':
    if (c1 == '<')
      pick(c2 == '=' ? K::ShiftLeftEqual : K::ShiftLeft, c2 == '=' ? 3 : 2);
    else if (c1 == '=')
      pick(K::LessEqual, 2);
    else
      pick(K::Less, 1);
    break;
  case '>':
    if (c1 == '>' && c2 == '>')
      pick(c3 == '=' ? K::ShiftRightUnsignedEqual : K::ShiftRightUnsigned, c3 == '=' ? 4 : 3);
    else if (c1 == '>')
      pick(c2 == '=' ? K::ShiftRightEqual : K::ShiftRight, c2 == '=' ? 3 : 2);
    else if (c1 == '=')
      pick(K::GreaterEqual, 2);
    else
      pick(K::Greater, 1);
    break;
  case '=':
    if (c1 == '=')
      pick(c2 == '=' ? K::StrictEqual : K::EqualEqual, c2 == '=' ? 3 : 2);
    else if (c1 == '>')
      pick(K::Arrow, 2);
    else
      pick(K::Equal, 1);
    break;
  case '!':
    if (c1 == '=')
      pick(c2 == '=' ? K::StrictNotEqual : K::NotEqual, c2 == '=' ? 3 : 2);
    else
      pick(K::Bang, 1);
    break;
  case '+':
    if (c1 == '+')
      pick(K::PlusPlus, 2);
    else if (c1 == '=')
      pick(K::PlusEqual, 2);
    else
      pick(K::Plus, 1);
    break;
  case '-':
    if (c1 == '-')
      pick(K::MinusMinus, 2);
    else if (c1 == '=')
      pick(K::MinusEqual, 2);
    else
      pick(K::Minus, 1);
    break;
  case '*':
    if (c1 == '*')
      pick(c2 == '=' ? K::StarStarEqual : K::StarStar, c2 == '=' ? 3 : 2);
    else if (c1 == '=')
      pick(K::StarEqual, 2);
    else
      pick(K::Star, 1);
    break;
  case '/':
    pick(c1 == '=' ? K::SlashEqual : K::Slash, c1 == '=' ? 2 : 1);
    break;
  case '%':
    pick(c1 == '=' ? K::PercentEqual : K::Percent, c1 == '=' ? 2 : 1);
    break;
  case '^':
    pick(c1 == '=' ? K::CaretEqual : K::Caret, c1 == '=' ? 2 : 1);
    break;
  case '&':
    if (c1 == '&')
      pick(c2 == '=' ? K::AmpAmpEqual : K::AmpAmp, c2 == '=' ? 3 : 2);
    else if (c1 == '=')
      pick(K::AmpEqual, 2);
    else
      pick(K::Amp, 1);
    break;
  case '|':
    if (c1 == '|')
      pick(c2 == '=' ? K::PipePipeEqual : K::PipePipe, c2 == '=' ? 3 : 2);
    else if (c1 == '=')
      pick(K::PipeEqual, 2);
    else
      pick(K::Pipe, 1);
    break;
  case '?':
    if (c1 == '?')
      pick(c2 == '=' ? K::QuestionQuestionEqual : K::QuestionQuestion, c2 == '=' ? 3 : 2);
    else if (c1 == '.' && !(c2 >= '0' && c2 <= '9'))
      pick(K::QuestionDot, 2);
    else
      pick(K::Question, 1);
    break;
  default:
    pick(K::Question, 1); // unreachable: the caller checked the byte
    break;
  }
  position_ += length;
  current_.kind = kind;
}

// Reads `\uXXXX` or `\u{X...}` at position_ (on the backslash); false if malformed.
bool Lexer::read_identifier_escape(uint32_t &cp) {
  if (at(position_ + 1) != 'u')
    return false;
  position_ += 2;
  return read_unicode_escape_value(cp);
}

// Returns false (after reporting) when the name is malformed; position_ then lies past it.
bool Lexer::scan_identifier_slow(uint32_t name_start) {
  scratch_.clear();
  position_ = name_start;
  bool escaped = false;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  while (position_ < size) {
    char c = source_[position_];
    bool first = position_ == name_start;
    if (is_identifier_byte(c) && !(first && c >= '0' && c <= '9')) {
      scratch_ += c;
      ++position_;
      continue;
    }
    if (c == '\\') {
      uint32_t escape_start = position_;
      uint32_t cp = 0;
      if (!read_identifier_escape(cp)) {
        report(escape_start, "Invalid Unicode escape sequence");
        position_ = std::max(position_, escape_start + 1);
        while (position_ < size && is_identifier_byte(source_[position_]))
          ++position_;
        current_.kind = TokenKind::Identifier;
        current_.value = store(scratch_);
        return false;
      }
      if (!(first ? is_identifier_start(cp) : is_identifier_part(cp))) {
        report(escape_start, "Invalid identifier character in escape sequence");
      }
      char buffer[4];
      scratch_.append(buffer, encode_utf8(cp, buffer));
      escaped = true;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80)
      break;
    Decoded d = decode_utf8(source_, position_);
    if (!(first ? is_identifier_start(d.cp) : is_identifier_part(d.cp)))
      break;
    scratch_.append(source_.substr(position_, d.length));
    position_ += d.length;
  }
  current_.escaped = escaped;
  current_.value = escaped ? store(scratch_) : source_.substr(name_start, position_ - name_start);
  return true;
}

// `#name` is a private name; `#` alone is the punctuator.
void Lexer::scan_private_name() {
  uint32_t name_start = position_ + 1;
  char c = at(name_start);
  bool starts_name = is_ascii_identifier_start(c) || c == '\\';
  if (!starts_name && static_cast<unsigned char>(c) >= 0x80) {
    starts_name = is_identifier_start(decode_utf8(source_, name_start).cp);
  }
  if (!starts_name) {
    ++position_;
    current_.kind = TokenKind::Hash;
    return;
  }
  scan_identifier(TokenKind::PrivateName, name_start);
  current_.kind = TokenKind::PrivateName;
}

void Lexer::rescan_as_regex() {
  position_ = current_.start + 1;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  bool in_class = false;
  for (;;) {
    if (position_ >= size || source_[position_] == '\n' || source_[position_] == '\r' ||
        is_separator_at(source_, position_)) {
      report(current_.start, "Unterminated regular expression literal");
      current_.kind = TokenKind::RegExp;
      current_.value = source_.substr(current_.start + 1, position_ - current_.start - 1);
      current_.raw = {};
      current_.end = position_;
      return;
    }
    char c = source_[position_];
    if (c == '\\') {
      ++position_;
      if (position_ < size && source_[position_] != '\n' && source_[position_] != '\r' &&
          !is_separator_at(source_, position_)) {
        ++position_;
      }
      continue;
    }
    if (c == '/' && !in_class)
      break;
    if (c == '[')
      in_class = true;
    if (c == ']')
      in_class = false;
    ++position_;
  }
  current_.kind = TokenKind::RegExp;
  current_.value = source_.substr(current_.start + 1, position_ - current_.start - 1);
  ++position_;
  uint32_t flags_start = position_;
  uint32_t seen = 0;
  while (position_ < size) {
    char c = source_[position_];
    bool part = is_identifier_byte(c);
    uint32_t length = 1;
    if (!part && (c == '\\' || static_cast<unsigned char>(c) >= 0x80)) {
      Decoded d = decode_utf8(source_, position_);
      part = c == '\\' || is_identifier_part(d.cp);
      length = c == '\\' ? 1 : d.length;
    }
    if (!part)
      break;
    const char *known = std::strchr("dgimsuvy", c);
    if (c == 0 || known == nullptr) {
      report(position_, "Invalid regular expression flag '" +
                            std::string(source_.substr(position_, length)) + "'");
    } else if (seen & (1u << (known - "dgimsuvy"))) {
      report(position_, std::string("Duplicate regular expression flag '") + c + "'");
    } else {
      seen |= 1u << (known - "dgimsuvy");
    }
    position_ += length;
  }
  constexpr uint32_t kU = 1u << 5, kV = 1u << 6;
  if ((seen & kU) && (seen & kV)) {
    report(flags_start, "Regular expression flags 'u' and 'v' cannot be combined");
  }
  current_.raw = source_.substr(flags_start, position_ - flags_start);
  current_.end = position_;
}

void Lexer::rescan_template_continuation() {
  position_ = current_.start + 1;
  uint32_t start = current_.start;
  bool newline = current_.newline_before;
  current_ = Token{};
  current_.start = start;
  current_.newline_before = newline;
  scan_template(TokenKind::TemplateTail, TokenKind::TemplateMiddle);
  current_.end = position_;
}

void Lexer::split_greater() {
  using K = TokenKind;
  K rest;
  switch (current_.kind) {
  case K::ShiftRight:
    rest = K::Greater;
    break;
  case K::ShiftRightUnsigned:
    rest = K::ShiftRight;
    break;
  case K::GreaterEqual:
    rest = K::Equal;
    break;
  case K::ShiftRightEqual:
    rest = K::GreaterEqual;
    break;
  case K::ShiftRightUnsignedEqual:
    rest = K::ShiftRightEqual;
    break;
  default:
    return;
  }
  previous_end_ = current_.start + 1;
  previous_kind_ = K::Greater;
  current_.kind = rest;
  current_.start += 1;
  current_.newline_before = false;
}

void Lexer::split_less() {
  using K = TokenKind;
  K rest;
  switch (current_.kind) {
  case K::ShiftLeft:
    rest = K::Less;
    break;
  case K::LessEqual:
    rest = K::Equal;
    break;
  case K::ShiftLeftEqual:
    rest = K::LessEqual;
    break;
  default:
    return;
  }
  previous_end_ = current_.start + 1;
  previous_kind_ = K::Less;
  current_.kind = rest;
  current_.start += 1;
  current_.newline_before = false;
}

} // namespace vorn::syntax
