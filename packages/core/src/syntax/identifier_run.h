// The end of a run of ASCII identifier bytes (letters, digits, `$`, `_`), the lexer's scan of
// names: sixteen bytes per step in blocks, four in the scalar version.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "syntax/byte_block.h"

namespace vorn::syntax {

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
inline uint32_t identifier_run_end_scalar(std::string_view text, uint32_t i) {
  const char *data = text.data();
  const uint32_t size = static_cast<uint32_t>(text.size());
  auto flag = [data](uint32_t k) { return unsigned{is_identifier_byte(data[k])}; };
  while (i + 4 <= size && (flag(i) & flag(i + 1) & flag(i + 2) & flag(i + 3)))
    i += 4;
  while (i < size && is_identifier_byte(data[i]))
    ++i;
  return i;
}

inline uint32_t identifier_run_end(std::string_view text, uint32_t i) {
#if VORN_BYTE_BLOCKS
  using block::either, block::equal, block::in_range, block::splat;
  if (block::skip(text.data(), i, static_cast<uint32_t>(text.size()), [](block::Block x) {
        block::Block folded = either(x, splat(0x20)); // A-Z onto a-z
        return either(either(in_range(folded, 'a', 'z'), in_range(x, '0', '9')),
                      either(equal(x, splat('_')), equal(x, splat('$'))));
      }))
    return i;
#endif
  return identifier_run_end_scalar(text, i);
}

} // namespace vorn::syntax
