#include "compiler/marker_comment.h"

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

static bool reaches(const expr::SmallList<MarkerReach> &reaches, uint32_t position) {
  for (uint32_t i = 0; i < reaches.size(); ++i) {
    if (position >= reaches[i].from && position <= reaches[i].to)
      return true;
  }
  return false;
}

// A node right after the comment has it as its nearest comment, since nothing between them can
// begin another comment: for the plain form only ASCII whitespace may stand between them (and
// the comment must be a leading one), for the JSX form White_Space, one "}", White_Space.
MarkerReaches find_marker_reaches(std::span<const Comment> comments, std::string_view source_text) {
  MarkerReaches found;
  for (const Comment &comment : comments) {
    if (!is_marker_content(source_text, comment))
      continue;
    if (!comment.trailing) {
      size_t to = comment.end;
      while (to < source_text.size() && is_ascii_space(source_text[to]))
        ++to;
      found.plain.push_back({comment.end, uint32_t(to)});
    }
    size_t brace = skip_white_space(source_text, comment.end);
    if (brace < source_text.size() && source_text[brace] == '}') {
      found.jsx.push_back({uint32_t(brace + 1), uint32_t(skip_white_space(source_text, brace + 1))});
    }
  }
  return found;
}

bool has_marker_comment(const CompileContext &context, uint32_t position) {
  return reaches(context.markers.plain, position);
}

bool has_jsx_marker_comment(const CompileContext &context, uint32_t position) {
  return reaches(context.markers.jsx, position);
}

} // namespace vorn::compiler
