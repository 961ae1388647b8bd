// Checks of a FileResult's shape shared by the pipeline fuzz targets: every diagnostic line
// names the file; a file-level failure comes alone and without keys; positioned findings carry
// one of the analysis's own messages.
#pragma once

#include <string>
#include <string_view>

#include "compiler/file_result.h"
#include "fuzz_support.h"

namespace vorn::fuzz {

// Splits every diagnostic into lines, sorts each by what follows the path, and compares the totals
// with the keys once all entries are read. The path prefix must be checked before positioned()
// runs, since that function cuts it off unseen. Messages are compared whole, so a reworded or new
// analysis message must be changed here too, or fail() aborts the run.
inline constexpr std::string_view kMessages[] = {
    "useTranslations options must be a static object",
    "useTranslations accepts at most one options argument",
    "fromTranslations requires a translations object",
    "fromTranslations accepts at most two arguments",
    "fromTranslations options must be a static object",
    "translation call requires a static string argument",
    "translation call accepts at most two arguments",
    "translation key must be a static string",
    "translation options must be a static object",
    "translation options cannot use spread properties",
    "translation note must be a static string",
    "translation component cannot use spread attributes",
    "translation component requires a static text prop",
    "translation text must be a static string",
};

// Whether a line is "path:LINE:COLUMN: message" (checked in full) rather than "path: ...".
inline bool positioned(std::string_view line, std::string_view path) {
  std::string_view rest = line.substr(path.size());
  if (rest.substr(0, 2) == ": ") return false;
  // For "a.ts:3:14: msg", rest starts as ":3:14: msg"; the first pass strips ":3", the second
  // ":14", leaving ": msg".
  for (int field = 0; field < 2; ++field) {
    if (rest.empty() || rest[0] != ':') fail("diagnostic without position or message");
    rest.remove_prefix(1);
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // Lines and columns count from 1, so "0" and "07" are both refused; testing digits first keeps
    // rest[0] from being read when nothing is left.
    if (digits == 0 || rest[0] == '0') fail("bad line or column in a diagnostic");
    rest.remove_prefix(digits);
  }
  if (rest.substr(0, 2) != ": ") fail("no message after the position");
  rest.remove_prefix(2);
  for (std::string_view message : kMessages) {
    if (rest == message) return true;
  }
  fail("unknown message in a positioned diagnostic");
}

inline void check_file_result(const compiler::FileResult& result, std::string_view path) {
  bool file_level = false;
  bool found = false;
  for (const std::string& entry : result.diagnostics) {
    size_t start = 0;
    while (true) {
      size_t end = entry.find('\n', start);
      // On the last line end is npos, and the huge count is clamped to the text that remains. An
      // empty entry, or one ending in a newline, still yields an empty line to check.
      std::string_view line = std::string_view(entry).substr(start, end - start);
      if (line.substr(0, path.size()) != path) fail("diagnostic line without the file's path");
      if (positioned(line, path)) {
        found = true;
      } else {
        file_level = true;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  // Findings together with keys are fine; only a file-level line excludes both.
  if (file_level && (found || !result.keys.empty())) {
    fail("a file that failed before the analysis has findings or keys");
  }
}

}  // namespace vorn::fuzz
