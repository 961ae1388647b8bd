// The end of a run of blanks (spaces and tabs: indentation) for the lexer: sixteen bytes per step
// in blocks, eight in the scalar version, so most runs end within the first step without a branch
// per byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/byte_block.h"

namespace vorn::syntax {

inline uint32_t skip_blanks_scalar(std::string_view s, uint32_t i) {
  const uint32_t size = static_cast<uint32_t>(s.size());
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    constexpr uint64_t kSpaces = 0x2020202020202020ull, kTabs = 0x0909090909090909ull;
    // The high bit of each zero byte of x, exactly: no carry crosses from one byte to the next.
    auto zero_bytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    while (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      uint64_t stops = ~(zero_bytes(word ^ kSpaces) | zero_bytes(word ^ kTabs)) & kHigh;
      if (stops != 0)
        return i + static_cast<uint32_t>(std::countr_zero(stops) / 8);
      i += 8;
    }
  }
  while (i < size && (s[i] == ' ' || s[i] == '\t'))
    ++i;
  return i;
}

// The first offset at or after `i` that holds neither a space nor a tab, or the size of the text.
inline uint32_t skip_blanks(std::string_view s, uint32_t i) {
#if VORN_BYTE_BLOCKS
  using block::either, block::equal, block::splat;
  if (block::skip(s.data(), i, static_cast<uint32_t>(s.size()), [](block::Block x) {
        return either(equal(x, splat(' ')), equal(x, splat('\t')));
      }))
    return i;
#endif
  return skip_blanks_scalar(s, i);
}

} // namespace vorn::syntax
