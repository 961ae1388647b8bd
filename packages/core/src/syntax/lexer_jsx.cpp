// JSX scanning modes: text between tags, and names, strings and punctuators inside a tag.
// Character references are decoded the way Babel decodes them: `&name;` with a known name of
// at most 10 characters, `&#123;` and `&#x1F600;`; anything else stays literal text.
#include "syntax/char_refs.h"
#include "syntax/lexer.h"
#include "syntax/lexer_scan.h"
#include "syntax/unicode.h"

namespace vorn::syntax {

namespace {

// The reference at text[i] (on `&`): its code point and length, or length 0 if it is none.
struct Reference {
  uint32_t cp = 0;
  // Counts from the `&` through the `;`. Callers must test this and not `cp`: `&#0;` is a
  // reference of length 4 whose `cp` is 0.
  size_t length = 0;
};

Reference read_reference(std::string_view text, size_t i) {
  size_t p = i + 1;
  if (p < text.size() && text[p] == '#') {
    ++p;
    uint32_t radix = 10;
    // Only a lowercase `x` switches to hexadecimal. In `&#X41;` the `X` is no decimal digit, so no
    // digits are read and the text stays literal.
    if (p < text.size() && text[p] == 'x') {
      radix = 16;
      ++p;
    }
    size_t digits_start = p;
    uint32_t value = 0;
    for (; p < text.size(); ++p) {
      char c = text[p];
      // 99 is above either radix, so any other character ends the digit loop.
      uint32_t digit = c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
                       : radix == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f'
                           ? static_cast<uint32_t>((c | 0x20) - 'a' + 10)
                           : 99;
      if (digit >= radix)
        break;
      value = value * radix + digit;
      // Testing after each digit also keeps `value` from wrapping: the largest value carried on,
      // 0x10FFFF, times 16 plus 15 still fits in 32 bits.
      if (value > 0x10FFFF)
        return {};
    }
    if (p == digits_start || p >= text.size() || text[p] != ';')
      return {};
    // For `&#123;` with `i` at 0, `p` stops on the `;` at 5 and the length is 6.
    return {value, p + 1 - i};
  }
  // The `;` itself must lie within these ten bytes, so a stray `&` cannot pair with a semicolon
  // much further on.
  size_t limit = std::min(text.size(), p + 10);
  size_t semicolon = text.find(';', p);
  if (semicolon == std::string_view::npos || semicolon >= limit)
    return {};
  uint32_t cp = lookup_character_reference(text.substr(p, semicolon - p));
  if (cp == 0)
    return {};
  return {cp, semicolon + 1 - i};
}

bool is_jsx_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
         c == '_' || c == '-';
}

} // namespace

// Without an `&` the result is `raw` itself, with no copy; otherwise the text is built in
// `scratch_` and the result points into the arena.
std::string_view Lexer::decode_character_references(std::string_view raw) {
  size_t amp = raw.find('&');
  if (amp == std::string_view::npos)
    return raw;
  scratch_.assign(raw.substr(0, amp));
  char buffer[4];
  for (size_t i = amp; i < raw.size();) {
    if (raw[i] != '&') {
      scratch_ += raw[i++];
      continue;
    }
    Reference ref = read_reference(raw, i);
    // Only the `&` is taken as text, and scanning resumes at the next byte, so a reference right
    // behind a failed one still decodes: `&#&#65;` becomes `&#A`.
    if (ref.length == 0) {
      scratch_ += raw[i++];
      continue;
    }
    scratch_.append(buffer, encode_utf8(ref.cp, buffer));
    i += ref.length;
  }
  // `scratch_` is reused by later tokens, so the token needs its own copy.
  return store(scratch_);
}

const Token &Lexer::next_jsx_child() {
  begin_token(false);
  const uint32_t size = static_cast<uint32_t>(source_.size());
  if (position_ >= size) {
    finish(TokenKind::EndOfFile);
    return current_;
  }
  char c = source_[position_];
  if (c == '<' || c == '{') {
    ++position_;
    finish(c == '<' ? TokenKind::Less : TokenKind::LBrace);
    return current_;
  }
  // The byte here is neither `<` nor `{`, so the text token holds at least one byte and the lexer
  // always advances.
  scan_jsx_text();
  return current_;
}

void Lexer::scan_jsx_text() {
  const uint32_t start = position_;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  while (position_ < size) {
    position_ = find_first_of4(source_, position_, '<', '{', '>', '}');
    if (position_ >= size)
      break;
    char c = source_[position_];
    if (c == '<' || c == '{')
      break;
    // The error does not end the token: the character stays part of the text.
    report(position_, std::string("Unexpected token '") + c + "'. Did you mean `{'" + c +
                          "'}` or `" + (c == '>' ? "&gt;" : "&rbrace;") + "`?");
    // Without this step the search would stop on the same byte forever.
    ++position_;
  }
  current_.raw = source_.substr(start, position_ - start);
  current_.value = decode_character_references(current_.raw);
  finish(TokenKind::JSXText);
}

const Token &Lexer::next_jsx_tag() {
  // Both must be saved before `current_` is reset below.
  previous_end_ = current_.end;
  previous_kind_ = current_.kind;
  bool newline = skip_trivia();
  current_ = Token{};
  current_.newline_before = newline;
  current_.start = position_;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  if (position_ >= size) {
    finish(TokenKind::EndOfFile);
    return current_;
  }
  char c = source_[position_];
  // `EndOfFile` marks "no single-character token"; the real end of input has already returned
  // above.
  TokenKind single = TokenKind::EndOfFile;
  switch (c) {
  case '<':
    single = TokenKind::Less;
    break;
  // Taking one byte keeps `>=` or `>>` from merging, so the tag's closing `>` is a token of its
  // own.
  case '>':
    single = TokenKind::Greater;
    break;
  case '/':
    single = TokenKind::Slash;
    break;
  case '=':
    single = TokenKind::Equal;
    break;
  case '{':
    single = TokenKind::LBrace;
    break;
  case '}':
    single = TokenKind::RBrace;
    break;
  case ':':
    single = TokenKind::Colon;
    break;
  case '.':
    single = TokenKind::Dot;
    break;
  case '"':
  case '\'':
    scan_jsx_string(c);
    return current_;
  case '\\':
    // Names in tags are JSX identifiers, which have no escapes (`<\u0061>` is no `<a>`).
    report(position_, "JSX names cannot contain escapes");
    break;
  default:
    break;
  }
  if (single != TokenKind::EndOfFile) {
    ++position_;
    finish(single);
    return current_;
  }
  // Digits and `-` may continue a name but not begin one.
  bool name_start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
  if (!name_start && static_cast<unsigned char>(c) >= 0x80) {
    name_start = is_identifier_start(decode_utf8(source_, position_).cp);
  }
  if (name_start) {
    scan_jsx_identifier();
    return current_;
  }
  in_invalid_run_ = false;
  // A false result means no token was produced, so trivia is skipped and the start moved up,
  // leaving the rejected bytes outside the token.
  while (!scan_token()) {
    skip_trivia();
    current_.start = position_;
  }
  current_.end = position_;
  return current_;
}

// A JSX name: an identifier that may also hold `-` (`data-id`, `aria-label`).
void Lexer::scan_jsx_identifier() {
  const uint32_t start = position_;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  while (position_ < size) {
    char c = source_[position_];
    if (is_jsx_name_byte(c)) {
      ++position_;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80)
      break;
    Decoded d = decode_utf8(source_, position_);
    if (!is_identifier_part(d.cp))
      break;
    position_ += d.length;
  }
  // The name is a view of the source, with no keyword lookup.
  current_.value = source_.substr(start, position_ - start);
  finish(TokenKind::Identifier);
}

// Attribute strings have no escapes and may span lines.
void Lexer::scan_jsx_string(char quote) {
  const uint32_t start = position_;
  // A backslash does not protect a quote: `"a\"` ends at its second `"` and its value is `a\`.
  size_t close = source_.find(quote, start + 1);
  std::string_view raw;
  if (close == std::string_view::npos) {
    report(start, "Unterminated string literal");
    raw = source_.substr(start + 1);
    // The rest of the source becomes the string, so the next token is the end of file.
    position_ = static_cast<uint32_t>(source_.size());
  } else {
    // With the opening quote at 10 and the closing one at 13, the text is the 2 bytes from 11, and
    // scanning resumes at 14.
    raw = source_.substr(start + 1, close - start - 1);
    position_ = static_cast<uint32_t>(close + 1);
  }
  current_.value = decode_character_references(raw);
  finish(TokenKind::String);
}

} // namespace vorn::syntax
