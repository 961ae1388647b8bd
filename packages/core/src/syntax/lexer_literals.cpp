// Numeric, string and template literals: their forms, their errors and their decoded values.
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "syntax/lexer.h"
#include "syntax/lexer_scan.h"
#include "syntax/unicode.h"

namespace vorn::syntax {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
    return (c | 0x20) - 'a' + 10;
  return 99;
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }

#if !defined(__cpp_lib_to_chars)
// libc++ before version 17 has no from_chars for doubles. strtod reads the same digits in the C
// locale (the only one WASI has) and rounds correctly too; only out-of-range results differ:
// from_chars leaves `value` alone where strtod returns the rounded infinity or zero.
std::from_chars_result parse_double(const char *first, const char *last, double &value, bool hex) {
  std::string text = hex ? "0x" + std::string(first, last) + "p0" : std::string(first, last);
  errno = 0;
  char *end = nullptr;
  double parsed = std::strtod(text.c_str(), &end);
  std::from_chars_result result{last, std::errc()};
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
    result.ec = std::errc::result_out_of_range;
  else
    value = parsed;
  return result;
}
#else
std::from_chars_result parse_double(const char *first, const char *last, double &value, bool hex) {
  return hex ? std::from_chars(first, last, value, std::chars_format::hex)
             : std::from_chars(first, last, value);
}
#endif

// Digits of a power-of-two radix as an exactly rounded double: the bits are regrouped into
// hexadecimal digits, which from_chars rounds correctly however many there are.
double radix_value(int bits_per_digit, std::string_view digits, std::string &hex) {
  if (bits_per_digit == 4) {
    hex.assign(digits);
  } else {
    hex.clear();
    size_t total_bits = digits.size() * bits_per_digit;
    uint32_t pending = 0, pending_bits = static_cast<uint32_t>((4 - total_bits % 4) % 4);
    for (char c : digits) {
      pending = (pending << bits_per_digit) | static_cast<uint32_t>(digit_value(c));
      pending_bits += bits_per_digit;
      while (pending_bits >= 4) {
        pending_bits -= 4;
        hex += "0123456789abcdef"[(pending >> pending_bits) & 0xF];
      }
    }
  }
  double value = 0;
  auto result = parse_double(hex.data(), hex.data() + hex.size(), value, true);
  return result.ec == std::errc::result_out_of_range ? HUGE_VAL : value;
}

// from_chars leaves the value alone when it over- or underflows: the magnitude of the decimal
// exponent tells which (digits before the point plus the written exponent).
double decimal_value(std::string_view digits) {
  // Integers of up to 15 digits are exact in a double: no parse needed.
  if (digits.size() <= 15) {
    uint64_t integer = 0;
    size_t i = 0;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9')
      integer = integer * 10 + static_cast<uint64_t>(digits[i++] - '0');
    if (i == digits.size())
      return static_cast<double>(integer);
  }
  double value = 0;
  auto result = parse_double(digits.data(), digits.data() + digits.size(), value, false);
  if (result.ec != std::errc::result_out_of_range)
    return value;
  size_t e = digits.find_first_of("eE");
  std::string_view mantissa = digits.substr(0, e);
  size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return 0;
  size_t point = mantissa.find('.');
  if (point == std::string_view::npos)
    point = mantissa.size();
  long long magnitude = static_cast<long long>(point) - static_cast<long long>(first);
  if (e != std::string_view::npos) {
    long long exponent = 0;
    std::string_view text = digits.substr(e + 1);
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
      text.remove_prefix(1);
    for (char c : text)
      exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0 ? HUGE_VAL : 0.0;
}

} // namespace

// Digits of `radix` at position_ with `_` separators, which must stand between two digits.
// Returns the number of digits; a decimal 8 or 9 under radix 8 sets saw_8_or_9 (legacy octal
// that turns out to be decimal).
uint32_t Lexer::scan_digits(int radix, bool &saw_8_or_9) {
  uint32_t count = 0;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  while (position_ < size) {
    char c = source_[position_];
    if (c == '_') {
      if (at(position_ + 1) == '_') {
        report(position_, "Multiple consecutive numeric separators are not permitted");
        while (at(position_) == '_')
          ++position_;
        continue;
      }
      bool ok = count > 0 && position_ + 1 < size && digit_value(source_[position_ + 1]) < radix;
      if (!ok)
        report(position_, "Numeric separators are not allowed here");
      ++position_;
      continue;
    }
    int value = digit_value(c);
    if (radix == 8 && (c == '8' || c == '9')) {
      saw_8_or_9 = true;
    } else if (value >= radix) {
      break;
    }
    scratch_ += c;
    ++count;
    ++position_;
  }
  return count;
}

void Lexer::compute_number_value(int radix, std::string_view digits) {
  if (radix == 10) {
    current_.number_value = decimal_value(digits);
  } else {
    current_.number_value = radix_value(radix == 16 ? 4 : radix == 8 ? 3 : 1, digits, scratch_raw_);
  }
}

// A number must not run into an identifier or another digit: `3in`, `0b12`, `1.5.toFixed`.
void Lexer::check_after_number() {
  if (position_ >= source_.size())
    return;
  char c = source_[position_];
  uint32_t cp = static_cast<unsigned char>(c);
  if (cp >= 0x80)
    cp = decode_utf8(source_, position_).cp;
  if (is_decimal(c) || c == '\\' || is_identifier_start(cp)) {
    report(position_, "An identifier or keyword cannot immediately follow a numeric literal");
    while (position_ < source_.size() &&
           (std::isalnum(static_cast<unsigned char>(source_[position_])) ||
            source_[position_] == '_' || source_[position_] == '$')) {
      ++position_;
    }
  }
}

// Most literals are short decimals (`0`, `1`, `200`, `0.5`): their value is accumulated in one
// pass, without the digit buffer. With at most 15 digits the digits are an exact integer and the
// power of ten dividing them is exact too, so the one division rounds correctly, as a full
// conversion would. Anything longer or with more to it (an exponent, separators, `n`, a leading
// zero, a name running into it) takes the general path from the start.
bool Lexer::scan_plain_decimal() {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char *data = source_.data();
  const uint32_t size = static_cast<uint32_t>(source_.size());
  const uint32_t start = position_;
  uint32_t i = start;
  uint64_t digits = 0;
  while (i < size && is_decimal(data[i]))
    digits = digits * 10 + static_cast<uint64_t>(data[i++] - '0');
  const uint32_t whole = i - start;
  if (data[start] == '0' && whole > 1)
    return false; // `017`, `08`: legacy forms
  uint32_t fraction = 0;
  if (i < size && data[i] == '.') {
    const uint32_t point = ++i;
    while (i < size && is_decimal(data[i]))
      digits = digits * 10 + static_cast<uint64_t>(data[i++] - '0');
    fraction = i - point;
  }
  if (whole + fraction == 0 || whole + fraction > 15)
    return false;
  if (i < size) {
    unsigned char after = static_cast<unsigned char>(data[i]);
    if (is_identifier_byte(static_cast<char>(after)) || after == '.' || after == '\\' ||
        after >= 0x80)
      return false;
  }
  current_.kind = TokenKind::Number;
  current_.number_value = static_cast<double>(digits) / kPowersOfTen[fraction];
  current_.value = source_.substr(start, i - start);
  position_ = i;
  return true;
}

void Lexer::scan_number() {
  if (scan_plain_decimal())
    return;
  const uint32_t start = position_;
  scratch_.clear();
  bool ignored = false;
  char c0 = source_[start];
  char c1 = (at(start + 1) | 0x20);
  current_.kind = TokenKind::Number;
  if (c0 == '0' && (c1 == 'x' || c1 == 'o' || c1 == 'b')) {
    int radix = c1 == 'x' ? 16 : c1 == 'o' ? 8 : 2;
    position_ += 2;
    if (scan_digits(radix, ignored) == 0 || ignored) {
      report(start, radix == 16  ? "Hexadecimal digit expected"
                    : radix == 8 ? "Octal digit expected"
                                 : "Binary digit expected");
    }
    compute_number_value(radix, scratch_);
    if (at(position_) == 'n') {
      ++position_;
      current_.kind = TokenKind::BigInt;
    }
  } else if (c0 == '0' && (is_decimal(at(start + 1)) || at(start + 1) == '_')) {
    // Legacy forms: `017` is octal; `08` and `019` are decimal, and only those take a fraction
    // or an exponent.
    current_.legacy_octal = true;
    ++position_;
    bool decimal = false;
    size_t errors_before = errors_.size();
    scan_digits(8, decimal);
    if (errors_.size() == errors_before &&
        source_.substr(start, position_ - start).find('_') != std::string_view::npos) {
      report(start, "Numeric separators are not allowed after a leading 0");
    }
    if (decimal) {
      if (at(position_) == '.') {
        scratch_ += '.';
        ++position_;
        scan_digits(10, ignored);
      }
      char e = at(position_) | 0x20;
      if (e == 'e') {
        scratch_ += 'e';
        ++position_;
        if (at(position_) == '+' || at(position_) == '-')
          scratch_ += source_[position_++];
        if (scan_digits(10, ignored) == 0)
          report(position_, "Digit expected");
      }
    }
    compute_number_value(decimal ? 10 : 8, scratch_);
    if (at(position_) == 'n') {
      report(start, "A bigint literal cannot be written in legacy octal form");
      ++position_;
    }
  } else {
    bool integer = true;
    if (c0 != '.')
      scan_digits(10, ignored);
    if (at(position_) == '.') {
      integer = false;
      scratch_ += '.';
      ++position_;
      scan_digits(10, ignored);
    }
    if ((at(position_) | 0x20) == 'e') {
      integer = false;
      scratch_ += 'e';
      ++position_;
      if (at(position_) == '+' || at(position_) == '-')
        scratch_ += source_[position_++];
      if (scan_digits(10, ignored) == 0)
        report(position_, "Digit expected");
    }
    compute_number_value(10, scratch_);
    if (at(position_) == 'n') {
      if (!integer)
        report(start, "A bigint literal must be an integer");
      ++position_;
      current_.kind = TokenKind::BigInt;
    }
  }
  current_.value = source_.substr(start, position_ - start);
  check_after_number();
}

// Exactly `count` hex digits at position_.
bool Lexer::read_hex(uint32_t count, uint32_t &value) {
  value = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int digit = digit_value(at(position_ + i));
    if (digit >= 16)
      return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  position_ += count;
  return true;
}

// After `\u`: `XXXX` or `{X...}` up to 10FFFF. On failure position_ stays after `\u`.
bool Lexer::read_unicode_escape_value(uint32_t &cp) {
  if (at(position_) != '{')
    return read_hex(4, cp);
  uint32_t i = position_ + 1;
  uint32_t value = 0;
  bool any = false;
  while (digit_value(at(i)) < 16) {
    value = value * 16 + static_cast<uint32_t>(digit_value(at(i)));
    if (value > 0x10FFFF)
      return false;
    any = true;
    ++i;
  }
  if (!any || at(i) != '}')
    return false;
  position_ = i + 1;
  cp = value;
  return true;
}

// Decodes the escape at position_ (on the backslash) into `out`. False for an escape that is
// invalid: in a string that is an error the caller reports, in a template it only drops the
// cooked text. Legacy octal escapes and `\8` `\9` set legacy_octal (invalid in templates).
bool Lexer::decode_escape(bool in_template, TextWriter &out) {
  ++position_;
  if (position_ >= source_.size())
    return true; // reported as an unterminated literal
  char c = source_[position_];
  char buffer[4];
  switch (c) {
  case 'n':
    out += '\n';
    ++position_;
    return true;
  case 't':
    out += '\t';
    ++position_;
    return true;
  case 'r':
    out += '\r';
    ++position_;
    return true;
  case 'b':
    out += '\b';
    ++position_;
    return true;
  case 'f':
    out += '\f';
    ++position_;
    return true;
  case 'v':
    out += '\v';
    ++position_;
    return true;
  case '\r':
    ++position_;
    if (at(position_) == '\n')
      ++position_;
    return true;
  case '\n':
    ++position_;
    return true;
  case 'x': {
    ++position_;
    uint32_t value;
    if (!read_hex(2, value))
      return false;
    out.append(buffer, encode_utf8(value, buffer));
    return true;
  }
  case 'u': {
    ++position_;
    uint32_t cp;
    if (!read_unicode_escape_value(cp))
      return false;
    // A surrogate pair written as two escapes is the one code point; a lone surrogate has no
    // UTF-8 form and becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && at(position_) == '\\' && at(position_ + 1) == 'u') {
      uint32_t saved = position_;
      position_ += 2;
      uint32_t low;
      if (read_unicode_escape_value(low) && low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else {
        position_ = saved;
      }
    }
    out.append(buffer, encode_utf8(cp, buffer));
    return true;
  }
  default:
    break;
  }
  if (c == '0' && !is_decimal(at(position_ + 1))) {
    out += '\0';
    ++position_;
    return true;
  }
  if (is_decimal(c)) {
    if (in_template)
      return false;
    current_.legacy_octal = true;
    if (c >= '8') {
      out += c;
      ++position_;
      return true;
    }
    // ZeroToThree OctalDigit OctalDigit, or FourToSeven OctalDigit.
    uint32_t value = static_cast<uint32_t>(c - '0');
    uint32_t max_digits = c <= '3' ? 3 : 2;
    ++position_;
    for (uint32_t n = 1; n < max_digits && at(position_) >= '0' && at(position_) <= '7'; ++n) {
      value = value * 8 + static_cast<uint32_t>(source_[position_] - '0');
      ++position_;
    }
    out.append(buffer, encode_utf8(value, buffer));
    return true;
  }
  // Any other character stands for itself; U+2028 and U+2029 are line continuations.
  Decoded d = decode_utf8(source_, position_);
  if (d.cp != 0x2028 && d.cp != 0x2029)
    out.append(source_.substr(position_, d.length));
  position_ += d.length;
  return true;
}

// The end of the run of string text from `i` that needs no decoding: up to the closing quote, a
// backslash, CR, LF or the end of the source.
uint32_t Lexer::skip_plain_string_text(char quote, uint32_t i) const {
  return find_first_of4(source_, i, quote, '\\', '\n', '\r');
}

// Where the string whose text starts at `i` stops: its closing quote, a line break or the end
// of the source. Escapes are stepped over as the decoder consumes them.
uint32_t Lexer::string_text_end(char quote, uint32_t i) const {
  const uint32_t size = static_cast<uint32_t>(source_.size());
  for (;;) {
    i = skip_plain_string_text(quote, i);
    if (i >= size || source_[i] != '\\')
      return i;
    i += at(i + 1) == '\r' && at(i + 2) == '\n' ? 3 : 2;
    if (i >= size)
      return size;
  }
}

void Lexer::scan_string(char quote) {
  const uint32_t start = position_;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  const char *data = source_.data();
  uint32_t i = skip_plain_string_text(quote, start + 1);
  current_.kind = TokenKind::String;
  if (i < size && source_[i] == quote) {
    current_.value = source_.substr(start + 1, i - start - 1);
    position_ = i + 1;
    return;
  }
  const size_t bound = string_text_end(quote, i) - start - 1;
  TextWriter out = begin_text(bound);
  out.append(data + start + 1, i - start - 1);
  position_ = i;
  for (;;) {
    if (position_ >= size || source_[position_] == '\n' || source_[position_] == '\r') {
      report(start, "Unterminated string literal");
      break;
    }
    char c = source_[position_];
    if (c == quote) {
      ++position_;
      break;
    }
    if (c == '\\') {
      uint32_t escape_start = position_;
      bool octal_before = current_.legacy_octal;
      if (!decode_escape(false, out)) {
        report(escape_start, at(escape_start + 1) == 'x' ? "Invalid hexadecimal escape sequence"
                                                         : "Invalid Unicode escape sequence");
      } else if (options_.typescript && !octal_before && current_.legacy_octal) {
        // TypeScript rejects octal escapes and `\8` `\9` in every file, strict or not;
        // JavaScript only in strict code, which the parser checks.
        report(escape_start, at(escape_start + 1) >= '8'
                                 ? "Escape sequences '\\8' and '\\9' are not allowed"
                                 : "Octal escape sequences are not allowed");
      }
      continue;
    }
    uint32_t run_end = std::max(skip_plain_string_text(quote, position_), position_ + 1);
    out.append(data + position_, run_end - position_);
    position_ = run_end;
  }
  current_.value = end_text(out, bound);
}

// Where the template text from `i` stops: "`", "${" or the end of the source, escapes stepped
// over as the decoder consumes them.
uint32_t Lexer::template_text_end(uint32_t i) const {
  const uint32_t size = static_cast<uint32_t>(source_.size());
  for (;;) {
    i = skip_plain_template_text(i);
    if (i >= size)
      return size;
    if (source_[i] == '\\') {
      i += at(i + 1) == '\r' && at(i + 2) == '\n' ? 3 : 2;
      if (i >= size)
        return size;
    } else if (source_[i] == '\r') {
      ++i;
    } else {
      return i;
    }
  }
}

// The end of the run of template text from `i` that needs no decoding: up to "`", "${", a
// backslash, CR or the end of the source.
uint32_t Lexer::skip_plain_template_text(uint32_t i) const {
  for (;;) {
    i = find_first_of4(source_, i, '`', '$', '\\', '\r');
    if (i < source_.size() && source_[i] == '$' && at(i + 1) != '{') {
      ++i; // a `$` that opens no substitution is text
      continue;
    }
    return i;
  }
}

// Template text from position_ (just after "`" or "}") to "`" (kind `complete`) or "${" (kind
// `open`). Raw text keeps escapes as written but turns CRLF and CR into LF.
void Lexer::scan_template(TokenKind complete, TokenKind open) {
  const uint32_t text_start = position_;
  const uint32_t size = static_cast<uint32_t>(source_.size());
  // Text up to the first escape or CR needs no copy; most templates end before either.
  position_ = skip_plain_template_text(text_start);
  TextWriter out{nullptr};
  size_t bound = 0;
  const bool simple =
      position_ >= size || (source_[position_] != '\\' && source_[position_] != '\r');
  if (!simple) {
    bound = template_text_end(position_) - text_start;
    out = begin_text(bound);
    out.append(source_.data() + text_start, position_ - text_start);
  }
  bool cooked_ok = true;
  TokenKind kind = complete;
  uint32_t text_end;
  for (;;) {
    if (position_ >= size) {
      report(current_.start, "Unterminated template literal");
      text_end = position_;
      break;
    }
    char c = source_[position_];
    if (c == '`') {
      text_end = position_++;
      break;
    }
    if (c == '$' && at(position_ + 1) == '{') {
      text_end = position_;
      position_ += 2;
      kind = open;
      break;
    }
    if (c == '\\') {
      uint32_t escape_start = position_;
      if (!decode_escape(true, out)) {
        cooked_ok = false;
        position_ = escape_start + 1;
        if (position_ < size)
          position_ += decode_utf8(source_, position_).length;
      }
      continue;
    }
    if (c == '\r') {
      out += '\n';
      ++position_;
      if (at(position_) == '\n')
        ++position_;
      continue;
    }
    uint32_t run_end = std::max(skip_plain_template_text(position_), position_ + 1);
    out.append(source_.data() + position_, run_end - position_);
    position_ = run_end;
  }
  current_.kind = kind;
  std::string_view raw = source_.substr(text_start, text_end - text_start);
  if (simple) {
    current_.value = current_.raw = raw;
    return;
  }
  current_.has_cooked = cooked_ok;
  std::string_view cooked = end_text(out, bound);
  current_.value = cooked_ok ? cooked : std::string_view();
  if (raw.find('\r') == std::string_view::npos) {
    current_.raw = raw;
    return;
  }
  TextWriter normal = begin_text(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      normal += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n')
        ++i;
    } else {
      normal += raw[i];
    }
  }
  current_.raw = end_text(normal, raw.size());
}

} // namespace vorn::syntax
