// Byte searches shared by the lexer's scanners: the first of a few bytes in a run of text,
// sixteen bytes per step with SSE2 and eight elsewhere.
#pragma once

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

} // namespace vorn::syntax
