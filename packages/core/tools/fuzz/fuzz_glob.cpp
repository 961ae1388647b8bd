// The glob matcher against identities that hold for every pattern: a compiled pattern answers
// the same when reused, "!!" changes nothing, "!" inverts (exactly, unless a brace group may
// be malformed), an escaped path matches that path and nothing else, and the base directory is
// a static prefix ending before a separator. Input: pattern NUL path NUL second path. Timeouts
// catch matching that is not linear in the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lib/glob.h"

namespace {

using vorn::fuzz::fail;
using vorn::lib::Glob;
using vorn::lib::pattern_matches;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A pattern that matches exactly `path`: every special byte escaped, "/" left as the separator.
// Letters stay bare because "\b", "\n", "\r" and "\t" stand for control bytes.
std::string escaped(std::string_view path) {
  std::string pattern;
  for (char c : path) {
    bool bare = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '/' || static_cast<unsigned char>(c) >= 0x80;
    if (!bare) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Whether a path equals the escaped pattern's path, where "/" stands for either separator.
bool same_path(std::string_view literal, std::string_view path) {
  if (literal.size() != path.size()) return false;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == path[i]) continue;
    if (literal[i] != '/' || path[i] != '\\') return false;
  }
  return true;
}

void check_base_dir(std::string_view pattern) {
  std::string base = vorn::lib::base_dir(pattern);
  if (base.find_first_of("*?[{") != std::string::npos) fail("wildcard in base directory");
  if (base == "." && pattern.substr(0, 2) != "./" && pattern.substr(0, 2) != ".\\") return;
  bool prefix = pattern.substr(0, base.size()) == base;
  if (!prefix || base.size() >= pattern.size() || !is_separator(pattern[base.size()])) {
    fail("base directory is not a prefix before a separator");
  }
}

void check_inversions(std::string_view pattern, std::string_view path, bool matched) {
  // After a "!" a leading "**" stops being a whole segment, so those patterns are left out.
  if (!pattern.empty() && pattern[0] == '*') return;
  std::string inverted = "!" + std::string(pattern);
  bool inverted_match = pattern_matches(inverted, path);
  if (matched && inverted_match) fail("pattern and its inversion both match");
  bool may_be_malformed = pattern.find('{') != std::string_view::npos;
  if (!matched && !inverted_match && !may_be_malformed) fail("neither pattern nor inversion");
  if (pattern_matches("!" + inverted, path) != matched) fail("double inversion changes result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string_view pattern = input.substr(0, cut);
  std::string_view rest = cut == std::string_view::npos ? "" : input.substr(cut + 1);
  cut = rest.find('\0');
  std::string_view path = rest.substr(0, cut);
  std::string_view other = cut == std::string_view::npos ? "" : rest.substr(cut + 1);

  bool matched = pattern_matches(pattern, path);
  Glob glob(pattern);
  if (glob.matches(path) != matched) fail("compiled pattern disagrees");
  bool other_matched = glob.matches(other);
  if (glob.matches(path) != matched) fail("reused pattern changes its answer");
  if (pattern_matches(pattern, other) != other_matched) fail("reuse disagrees with a fresh one");

  check_inversions(pattern, path, matched);
  check_base_dir(pattern);

  if (!path.empty()) {
    Glob literal(escaped(path));
    if (!literal.matches(path)) fail("escaped path does not match itself");
    if (literal.matches(other) != same_path(path, other)) fail("escaped path matches another");
  }
  return 0;
}
