// Offset to line and column.
#include "syntax/position.h"

#include <algorithm>
#include <cstring>

namespace vorn::syntax {

// Turns a byte offset into a line and column, either by one scan up to the offset or by binary
// search in the table line_starts builds. In both, a newline byte belongs to the line it ends. The
// scan clamps an offset past the end of the text; the table lookup has no text length to clamp to.
LineColumn line_column(std::string_view source, uint32_t offset) {
  size_t end = std::min<size_t>(offset, source.size());
  LineColumn position;
  size_t line_start = 0;
  const char *data = source.data();
  const void *found = nullptr;
  while (line_start < end && (found = std::memchr(data + line_start, '\n', end - line_start))) {
    line_start = static_cast<const char *>(found) - data + 1;
    ++position.line;
  }
  position.column = static_cast<uint32_t>(end - line_start + 1);
  return position;
}

std::vector<uint32_t> line_starts(std::string_view source) {
  std::vector<uint32_t> starts{0};
  const char *data = source.data();
  size_t at = 0;
  const void *found = nullptr;
  while (at < source.size() && (found = std::memchr(data + at, '\n', source.size() - at))) {
    at = static_cast<const char *>(found) - data + 1;
    starts.push_back(static_cast<uint32_t>(at));
  }
  return starts;
}

LineColumn line_column(const std::vector<uint32_t> &starts, uint32_t offset) {
  auto it = std::upper_bound(starts.begin(), starts.end(), offset);
  uint32_t line_start = it == starts.begin() ? 0 : *(it - 1);
  return {static_cast<uint32_t>(it - starts.begin()), offset - line_start + 1};
}

std::string position_text(LineColumn position) {
  return std::to_string(position.line) + ":" + std::to_string(position.column);
}

} // namespace vorn::syntax
