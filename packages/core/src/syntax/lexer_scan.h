// Byte searches shared by the lexer's scanners: the first of a few bytes in a run of text, and the
// end of a run of ASCII identifier bytes; sixteen bytes per step with SSE2, eight elsewhere.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::syntax {

// The first offset at or after `i` that holds one of four bytes, or the size of the text. Eight
// bytes per step: a byte of `word ^ (c * 0x01..01)` is zero exactly where `word` holds c, and the
// lowest byte flagged by the zero-byte test is always a true match (borrows only run upwards).
inline uint32_t find_first_of4(std::string_view text, uint32_t i, char a, char b, char c, char d) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto spread = [](char byte) { return kOnes * static_cast<unsigned char>(byte); };
  auto zero_bytes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const uint64_t ma = spread(a), mb = spread(b), mc = spread(c), md = spread(d);
  const char *data = text.data();
  const uint32_t size = static_cast<uint32_t>(text.size());
#if defined(__SSE2__)
  // Sixteen bytes per step where SSE2 is there (every x86-64).
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c),
                vd = _mm_set1_epi8(d);
  while (i + 16 <= size) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                                _mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, vd)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0)
      return i + static_cast<uint32_t>(std::countr_zero(mask));
    i += 16;
  }
#endif
  while (i + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    uint64_t hits = zero_bytes(word ^ ma) | zero_bytes(word ^ mb) | zero_bytes(word ^ mc) |
                    zero_bytes(word ^ md);
    if (hits != 0)
      return i + static_cast<uint32_t>(std::countr_zero(hits) / 8);
    i += 8;
  }
  while (i < size && data[i] != a && data[i] != b && data[i] != c && data[i] != d)
    ++i;
  return i;
}

// ASCII letters, digits, `$` and `_`.
inline constexpr auto kIdentifierByte = [] {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c)
    table[c] = table[c - 'a' + 'A'] = true;
  for (int c = '0'; c <= '9'; ++c)
    table[c] = true;
  table['$'] = table['_'] = true;
  return table;
}();

inline bool is_identifier_byte(char c) { return kIdentifierByte[static_cast<unsigned char>(c)]; }

// The end of the run of ASCII identifier bytes that starts at or before `i`. Names average about
// eight bytes, so most end within the first step, and the step has no branch per byte: the loop
// exit of a byte-wise scan is what mispredicts.
inline uint32_t identifier_run_end(std::string_view text, uint32_t i) {
  const char *data = text.data();
  const uint32_t size = static_cast<uint32_t>(text.size());
#if defined(__SSE2__)
  while (i + 16 <= size) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
    // Signed compares: bytes from 0x80 up are negative and fall outside every range.
    __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20)); // A-Z onto a-z
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                   _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                  _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
    __m128i other = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('_')),
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8('$')));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), other)));
    if (mask != 0xFFFF)
      return i + static_cast<uint32_t>(std::countr_one(mask));
    i += 16;
  }
#endif
  while (i + 4 <= size && is_identifier_byte(data[i]) & is_identifier_byte(data[i + 1]) &
                              is_identifier_byte(data[i + 2]) & is_identifier_byte(data[i + 3]))
    i += 4;
  while (i < size && is_identifier_byte(data[i]))
    ++i;
  return i;
}

} // namespace vorn::syntax
