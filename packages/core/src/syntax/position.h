// Byte offsets become "line:column" only when a message is made. Lines count "\n" only and
// columns count UTF-8 bytes, both from 1, the same convention as the file diagnostics, so a
// parser message and an analysis finding point at a place the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::syntax {

struct LineColumn {
  uint32_t line = 1;
  uint32_t column = 1;
};

// One scan from the start: for the occasional message.
LineColumn line_column(std::string_view source, uint32_t offset);

// Offsets of the first byte of every line, for many lookups in one text.
std::vector<uint32_t> line_starts(std::string_view source);
LineColumn line_column(const std::vector<uint32_t> &starts, uint32_t offset);

// "12:7"
std::string position_text(LineColumn position);

} // namespace vorn::syntax
