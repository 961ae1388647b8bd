/*
 * Converts by hand in both directions so that unpaired surrogates, which strict converters reject
 * or replace, survive a round trip. system_path converts first, because the limit counts UTF-16
 * units rather than bytes, and resolves only long paths. When resolving fails it returns the plain
 * converted path, leaving the error to the call that receives it.
 */
#include "platform/windows/wide_path.h"

#include <windows.h>

namespace vorn::platform {
namespace {

// Room that a directory path must leave for a name of 12 units when the classic limit applies.
constexpr size_t kShortPathUnits = 248;

void append_utf16(std::wstring &out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(wchar_t(code_point));
    return;
  }
  // U+1F600 leaves 0xF600 here: its top ten bits give 0xD83D, its low ten 0xDE00.
  code_point -= 0x10000;
  out.push_back(wchar_t(0xD800 + (code_point >> 10)));
  out.push_back(wchar_t(0xDC00 + (code_point & 0x3FF)));
}

} // namespace

std::wstring to_wide(std::string_view path) {
  std::wstring out;
  out.reserve(path.size());
  auto p = reinterpret_cast<const unsigned char *>(path.data());
  auto end = p + path.size();
  while (p < end) {
    unsigned char lead = *p;
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || size_t(end - p) < length) {
      out.push_back(wchar_t(0xFFFD));
      ++p;
      continue;
    }
    // The mask drops the length bits of the lead byte: 0xC3 keeps 3, and a following 0xA9 makes it
    // 0xE9.
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    bool continued = true;
    for (size_t i = 1; i < length; ++i) {
      continued = continued && (p[i] & 0xC0) == 0x80;
      code_point = (code_point << 6) | (p[i] & 0x3F);
    }
    // Only the lead byte is given up, so the bytes after it are decoded afresh: E2 41 42 becomes
    // U+FFFD, A, B.
    if (!continued || code_point > 0x10FFFF) {
      out.push_back(wchar_t(0xFFFD));
      ++p;
      continue;
    }
    append_utf16(out, code_point);
    p += length;
  }
  return out;
}

std::string from_wide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = char16_t(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Reverses append_utf16; a surrogate without its partner skips this and takes the three-byte
      // branch below.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (char16_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    if (unit < 0x80) {
      out.push_back(char(unit));
    } else if (unit < 0x800) {
      out.push_back(char(0xC0 | (unit >> 6)));
      out.push_back(char(0x80 | (unit & 0x3F)));
    } else if (unit < 0x10000) {
      out.push_back(char(0xE0 | (unit >> 12)));
      out.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
      out.push_back(char(0x80 | (unit & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (unit >> 18)));
      out.push_back(char(0x80 | ((unit >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
      out.push_back(char(0x80 | (unit & 0x3F)));
    }
  }
  return out;
}

std::wstring system_path(std::string_view path) {
  std::wstring wide = to_wide(path);
  if (wide.size() < kShortPathUnits || wide.starts_with(L"\\\\?\\"))
    return wide;
  // GetFullPathNameW resolves the path against the current directory, "/" as "\" and "." and
  // ".." by name, as the system would for a short path; "\\?\" paths are taken literally.
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0)
    return wide;
  std::wstring full(needed, L'\0');
  DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The first call counts the terminating null and a successful second one does not, so written
  // must be below needed; otherwise the result did not fit, as when the current directory changed
  // in between.
  if (written == 0 || written >= needed)
    return wide;
  full.resize(written);
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\"))
    return full;
  // The two leading backslashes are replaced: \\server\share becomes \\?\UNC\server\share.
  if (full.starts_with(L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

} // namespace vorn::platform
