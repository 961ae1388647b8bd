// The lexer's search for the first of four bytes in a run of text (the end of a string, a comment,
// a template chunk or JSX text): sixteen bytes per step in blocks, eight in the scalar version.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/byte_block.h"

namespace vorn::syntax {

// The first offset at or after `i` that holds one of four bytes, or the size of the text. Eight
// bytes per step: a byte of `word ^ (c * 0x01..01)` is zero exactly where `word` holds c, and the
// lowest byte flagged by the zero-byte test is always a true match (borrows only run upwards).
inline uint32_t find_first_of4_scalar(std::string_view text, uint32_t i, char a, char b, char c,
                                      char d) {
  const char *data = text.data();
  const uint32_t size = static_cast<uint32_t>(text.size());
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto spread = [](char byte) { return kOnes * static_cast<unsigned char>(byte); };
    auto zero_bytes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    const uint64_t ma = spread(a), mb = spread(b), mc = spread(c), md = spread(d);
    while (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      uint64_t hits = zero_bytes(word ^ ma) | zero_bytes(word ^ mb) | zero_bytes(word ^ mc) |
                      zero_bytes(word ^ md);
      if (hits != 0)
        return i + static_cast<uint32_t>(std::countr_zero(hits) / 8);
      i += 8;
    }
  }
  while (i < size && data[i] != a && data[i] != b && data[i] != c && data[i] != d)
    ++i;
  return i;
}

inline uint32_t find_first_of4(std::string_view text, uint32_t i, char a, char b, char c, char d) {
#if VORN_BYTE_BLOCKS
  using block::either, block::equal;
  const block::Block va = block::splat(a), vb = block::splat(b), vc = block::splat(c),
                     vd = block::splat(d);
  if (block::find(text.data(), i, static_cast<uint32_t>(text.size()), [&](block::Block x) {
        return either(either(equal(x, va), equal(x, vb)), either(equal(x, vc), equal(x, vd)));
      }))
    return i;
#endif
  return find_first_of4_scalar(text, i, a, b, c, d);
}

} // namespace vorn::syntax
