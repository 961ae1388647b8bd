/*
 * Composes the diagnostic strings, either with a line and column worked out from a byte offset or
 * with the path alone.
 */
#include "compiler/diagnostic.h"

#include <algorithm>
#include <cstring>

namespace vorn::compiler {

std::string format_diagnostic(std::string_view source_text, std::string_view path, uint32_t offset,
                              std::string_view message) {
  size_t n = std::min<size_t>(offset, source_text.size());
  // Positions are computed only for findings, so one scan with memchr is all it costs.
  size_t line = 1, line_start = 0;
  const char *base = source_text.data();
  const char *end = base + n;
  for (const char *p = base; p < end;) {
    auto newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    if (newline == nullptr)
      break;
    ++line;
    p = newline + 1;
    line_start = size_t(p - base);
  }
  size_t column = n - line_start + 1;
  std::string out;
  // The 24 covers two numbers of up to ten digits and four characters of punctuation.
  out.reserve(path.size() + message.size() + 24);
  out.append(path).append(":").append(std::to_string(line)).append(":");
  out.append(std::to_string(column)).append(": ").append(message);
  return out;
}

std::string file_diagnostic(std::string_view path, std::string_view message) {
  std::string out;
  out.reserve(path.size() + 2 + message.size());
  out.append(path).append(": ").append(message);
  return out;
}

std::string joined_file_diagnostics(std::string_view path,
                                    const std::vector<std::string> &messages) {
  std::string joined;
  for (const std::string &message : messages) {
    if (!joined.empty())
      joined += '\n';
    joined += file_diagnostic(path, message);
  }
  return joined;
}

} // namespace vorn::compiler
