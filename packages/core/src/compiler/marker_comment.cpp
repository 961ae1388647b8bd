#include "compiler/marker_comment.h"

#include <algorithm>

namespace vorn::compiler {

using syntax::Comment;
using syntax::CommentKind;

static constexpr std::string_view kMarker = "@vorn-translate";

static bool is_white_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point at `i` of valid UTF-8 and advances `i` past it.
static uint32_t next_code_point(std::string_view text, size_t &i) {
  auto byte = [&](size_t k) { return uint32_t(uint8_t(text[k])); };
  uint32_t b = byte(i);
  size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + length > text.size())
    length = 1; // never for validated text; stay in bounds
  uint32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < length; ++k)
    c = (c << 6) | (byte(i + k) & 0x3F);
  i += length;
  return c;
}

// The offset of the first code point at or after `i` that is not White_Space.
static size_t skip_white_space(std::string_view text, size_t i) {
  while (i < text.size()) {
    size_t next = i;
    if (!is_white_space(next_code_point(text, next)))
      break;
    i = next;
  }
  return i;
}

const Comment *comment_before(const CompileContext &context, uint32_t position) {
  auto after = std::upper_bound(context.comments.begin(), context.comments.end(), position,
                                [](uint32_t p, const Comment &comment) { return p < comment.end; });
  return after == context.comments.begin() ? nullptr : &*(after - 1);
}

bool is_marker_content(std::string_view source_text, const Comment &comment) {
  uint32_t close = comment.kind == CommentKind::Block ? 2 : 0;
  if (comment.end > source_text.size() || comment.end < comment.start + 2 + close)
    return false;
  std::string_view content =
      source_text.substr(comment.start + 2, comment.end - close - comment.start - 2);
  // Only the leading trim matters: what follows the marker may be anything but "/", and
  // trailing White_Space is not "/".
  content.remove_prefix(skip_white_space(content, 0));
  if (!content.starts_with(kMarker))
    return false;
  return !content.substr(kMarker.size()).starts_with('/');
}

static bool is_ascii_space(char c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool has_marker_comment(const CompileContext &context, uint32_t position) {
  const Comment *comment = comment_before(context, position);
  if (comment == nullptr || comment->trailing)
    return false;
  // The cheap test first: most calls are preceded by code, not by their comment.
  std::string_view between = context.source_text.substr(comment->end, position - comment->end);
  return std::all_of(between.begin(), between.end(), is_ascii_space) &&
         is_marker_content(context.source_text, *comment);
}

bool has_jsx_marker_comment(const CompileContext &context, uint32_t position) {
  const Comment *comment = comment_before(context, position);
  if (comment == nullptr)
    return false;
  std::string_view between = context.source_text.substr(comment->end, position - comment->end);
  size_t brace = skip_white_space(between, 0);
  if (brace == between.size() || between[brace] != '}' ||
      skip_white_space(between, brace + 1) != between.size()) {
    return false;
  }
  return is_marker_content(context.source_text, *comment);
}

} // namespace vorn::compiler
