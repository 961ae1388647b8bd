// Identifier and whitespace classification of non-ASCII code points, and UTF-8 coding.
#include "syntax/unicode.h"

#include <algorithm>

namespace vorn::syntax {

namespace {

// Classifies code points and converts them to and from UTF-8. Identifier tests answer ASCII by
// comparison and search a range table for the rest. That search looks only at the last range
// starting at or before the code point, so tables must be sorted and free of overlaps. Decoding
// and encoding both put kReplacementCharacter in place of surrogates and values above 0x10FFFF.
bool in_ranges(const CodePointRange *ranges, size_t size, uint32_t cp) {
  const CodePointRange *end = ranges + size;
  const CodePointRange *it = std::upper_bound(
      ranges, end, cp, [](uint32_t c, const CodePointRange &r) { return c < r.first; });
  return it != ranges && cp <= (it - 1)->last;
}

// Setting bit 0x20 folds upper case onto lower case: 'A' (0x41) becomes 0x61, while '@' (0x40)
// becomes 0x60 and stays outside.
bool is_ascii_letter(uint32_t cp) { return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z'; }

} // namespace

bool is_identifier_start(uint32_t cp) {
  if (cp < 0x80)
    return is_ascii_letter(cp) || cp == '$' || cp == '_';
  return in_ranges(unicode_tables::kIdStart, unicode_tables::kIdStart_size, cp);
}

bool is_identifier_part(uint32_t cp) {
  if (cp < 0x80)
    return is_ascii_letter(cp) || (cp >= '0' && cp <= '9') || cp == '$' || cp == '_';
  // The zero-width non-joiner and joiner may continue an identifier but not start one.
  if (cp == 0x200C || cp == 0x200D)
    return true;
  return in_ranges(unicode_tables::kIdContinue, unicode_tables::kIdContinue_size, cp);
}

bool is_whitespace(uint32_t cp) {
  switch (cp) {
  case '\t':
  case 0x0B:
  case 0x0C:
  case ' ':
  case 0xA0:
  case 0xFEFF:
  case 0x1680:
  case 0x202F:
  case 0x205F:
  case 0x3000:
    return true;
  default:
    return cp >= 0x2000 && cp <= 0x200A;
  }
}

// The offset must lie inside the text, as the first byte is read unchecked. Malformed input
// reports length 1, so a caller that advances by the length resumes at the next byte.
Decoded decode_utf8(std::string_view text, size_t offset) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + offset;
  size_t left = text.size() - offset;
  uint32_t b0 = p[0];
  if (b0 < 0x80)
    return {b0, 1};
  uint32_t length, cp, min;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacementCharacter, 1};
  }
  if (left < length)
    return {kReplacementCharacter, 1};
  for (uint32_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return {kReplacementCharacter, 1};
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {kReplacementCharacter, 1};
  }
  return {cp, length};
}

// The buffer needs room for up to four bytes; the result is the number written, with no
// terminator.
uint32_t encode_utf8(uint32_t cp, char *out) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    cp = kReplacementCharacter;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

} // namespace vorn::syntax
