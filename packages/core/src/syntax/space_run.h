// The end of a run of spaces (indentation) for the lexer: sixteen bytes per step in blocks, eight
// in the scalar version, so most runs end within the first step without a branch per byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/byte_block.h"

namespace vorn::syntax {

inline uint32_t skip_spaces_scalar(std::string_view s, uint32_t i) {
  const uint32_t size = static_cast<uint32_t>(s.size());
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    while (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      uint64_t diff = word ^ kSpaces;
      if (diff != 0)
        return i + static_cast<uint32_t>(std::countr_zero(diff) / 8);
      i += 8;
    }
  }
  while (i < size && s[i] == ' ')
    ++i;
  return i;
}

// The first offset at or after `i` that holds no space, or the size of the text.
inline uint32_t skip_spaces(std::string_view s, uint32_t i) {
#if VORN_BYTE_BLOCKS
  if (block::skip(s.data(), i, static_cast<uint32_t>(s.size()),
                  [](block::Block x) { return block::equal(x, block::splat(' ')); }))
    return i;
#endif
  return skip_spaces_scalar(s, i);
}

} // namespace vorn::syntax
