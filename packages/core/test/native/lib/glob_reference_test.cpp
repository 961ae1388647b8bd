// The glob matcher against a plain backtracking matcher written from the dialect's rules, on
// random short patterns and paths over the characters that mean something.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/glob.h"

namespace vorn::lib {
namespace {

// Brace groups are expanded into whole patterns first. Zero-width markers keep what the
// expansion would lose: where an alternative begins (a "**" may be a whole segment there) and
// where it ends (a class or "**" may not reach past it).
constexpr char kAltBegin = '\x01';
constexpr char kAltEnd = '\x02';

bool separator(char c) { return c == '/' || c == '\\'; }
// Neither random alphabet of the test contains these two bytes, so a marker cannot be confused
// with a pattern or path character.
bool marker(char c) { return c == kAltBegin || c == kAltEnd; }

char unescape(char c) {
  switch (c) {
  case 'b':
    return 8;
  case 'n':
    return 10;
  case 'r':
    return 13;
  case 't':
    return 9;
  default:
    return c;
  }
}

// The table is indexed by byte value, so a char must be cast to unsigned char first: a negative
// index would fall outside it.
struct Class {
  bool members[256] = {};
  size_t end = 0; // index after "]"
};

// Parses the class at t[i] == '['; nullopt when no "]" closes it before a marker or the end.
std::optional<Class> parse_class(const std::string &t, size_t i) {
  Class cls;
  size_t j = i + 1;
  bool negated = j < t.size() && (t[j] == '!' || t[j] == '^');
  if (negated)
    ++j;
  // Reads one member and moves k past it. An escape takes two bytes, so after the step of 2 the
  // escaped byte is at k - 1.
  auto one = [&](size_t &k) -> std::optional<unsigned char> {
    if (k >= t.size() || marker(t[k]))
      return std::nullopt;
    if (t[k] != '\\')
      return static_cast<unsigned char>(t[k++]);
    if (k + 1 >= t.size() || marker(t[k + 1]))
      return std::nullopt;
    k += 2;
    return static_cast<unsigned char>(unescape(t[k - 1]));
  };
  // A "]" in first place is a member, not the end: "[]a]" holds "]" and "a".
  for (bool first = true;; first = false) {
    if (j >= t.size() || marker(t[j]))
      return std::nullopt;
    if (t[j] == ']' && !first)
      break;
    auto low = one(j);
    if (!low)
      return std::nullopt;
    // A "-" before the closing "]" is an ordinary member, so "[a-]" holds "a" and "-". A reversed
    // range such as "[c-a]" adds nothing, because the loop below does not run.
    if (j + 1 < t.size() && t[j] == '-' && t[j + 1] != ']' && !marker(t[j + 1])) {
      ++j;
      auto high = one(j);
      if (!high)
        return std::nullopt;
      // The counter is wider than a byte, so a range that ends at 255 stops instead of wrapping to
      // 0.
      for (unsigned b = *low; b <= *high; ++b)
        cls.members[b] = true;
    } else {
      cls.members[*low] = true;
    }
  }
  // Flipping the whole table makes separators members as well, so "[!x]" matches "/".
  if (negated)
    for (bool &m : cls.members)
      m = !m;
  cls.end = j + 1;
  return cls;
}

// Tells whether the pattern from i matches the whole rest of the path from j. It tries the
// possible lengths of a star by recursion, which can take exponential time and suits only short
// inputs.
bool match(const std::string &t, size_t i, const std::string &s, size_t j, bool start_is_segment) {
  if (i == t.size())
    return j == s.size();
  char c = t[i];
  if (marker(c))
    return match(t, i + 1, s, j, start_is_segment);
  if (c == '\\') {
    if (i + 1 == t.size())
      return false;
    return j < s.size() && s[j] == unescape(t[i + 1]) &&
           match(t, i + 2, s, j + 1, start_is_segment);
  }
  if (c == '?')
    return j < s.size() && !separator(s[j]) && match(t, i + 1, s, j + 1, start_is_segment);
  if (c == '/')
    return j < s.size() && separator(s[j]) && match(t, i + 1, s, j + 1, start_is_segment);
  if (c == '[') {
    auto cls = parse_class(t, i);
    if (!cls)
      return false;
    return j < s.size() && cls->members[static_cast<unsigned char>(s[j])] &&
           match(t, cls->end, s, j + 1, start_is_segment);
  }
  if (c == '*') {
    size_t run = 0;
    while (i + run < t.size() && t[i + run] == '*')
      ++run;
    // Only a "**" at the very start of the pattern depends on start_is_segment; the caller passes
    // false when it has removed a leading "!".
    bool after = i == 0 ? start_is_segment : (t[i - 1] == '/' || t[i - 1] == kAltBegin);
    if (run == 2 && after && i + 2 == t.size())
      return true;
    if (run == 2 && after && t[i + 2] == '/') {
      for (size_t k = j; k <= s.size(); ++k)
        if ((k == j || separator(s[k - 1])) && match(t, i + 3, s, k, start_is_segment))
          return true;
      return false;
    }
    // Other runs act as one star. The rest is tried before the separator check, so the star may
    // stop in front of a separator but not pass it.
    for (size_t k = j; k <= s.size(); ++k) {
      if (match(t, i + run, s, k, start_is_segment))
        return true;
      if (k < s.size() && separator(s[k]))
        return false;
    }
    return false;
  }
  return j < s.size() && s[j] == c && match(t, i + 1, s, j + 1, start_is_segment);
}

// Expands the first group; false when a group is never closed.
bool expand(const std::string &t, std::vector<std::string> &out) {
  // Each call replaces the first group by one alternative at a time and expands the result again,
  // which deals with later and nested groups: "{a,{b,c}d}" becomes a, bd and cd, with markers
  // between. Nesting has no limit here, and the test's nine-character patterns cannot get past ten
  // levels.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\\') {
      ++i;
      continue;
    }
    if (t[i] == '[') {
      auto cls = parse_class(t, i);
      if (!cls) {
        // The class runs to the end of its alternative, which fails; scanning goes on after it.
        while (i < t.size() && t[i] != kAltEnd)
          ++i;
        continue;
      }
      // Leaves i on the "]", and the loop's increment moves past it. Braces inside the class are
      // thus not taken for a group.
      i = cls->end - 1;
      continue;
    }
    if (t[i] != '{')
      continue;
    std::vector<std::string> alternatives;
    std::string current;
    int depth = 0;
    bool in_class = false;
    for (size_t j = i + 1; j < t.size(); ++j) {
      char c = t[j];
      if (c == '\\' && j + 1 < t.size()) {
        current += c;
        current += t[++j];
        continue;
      }
      if (in_class) {
        // A comma ends the class as well as the alternative, so "{[a,b]}" splits into "[a" and
        // "b]".
        if (c == ']' || c == ',')
          in_class = false;
        if (c == ',' && depth == 0) {
          alternatives.push_back(current);
          current.clear();
          continue;
        }
      } else if (c == '[') {
        in_class = true;
        current += c;
        // The negation sign and a leading "]" are copied along with the "[", or that "]" would end
        // the class too early.
        if (j + 1 < t.size() && (t[j + 1] == '!' || t[j + 1] == '^'))
          current += t[++j];
        if (j + 1 < t.size() && t[j + 1] == ']')
          current += t[++j];
        continue;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && depth > 0) {
        --depth;
      } else if (c == '}') {
        alternatives.push_back(current);
        for (const std::string &alternative : alternatives) {
          std::string whole = t.substr(0, i) + kAltBegin + alternative + kAltEnd + t.substr(j + 1);
          if (!expand(whole, out))
            return false;
        }
        return true;
      } else if (c == ',' && depth == 0) {
        alternatives.push_back(current);
        current.clear();
        continue;
      }
      current += c;
    }
    // The group is still open at the end. The caller then returns false before it looks at the "!"
    // count, so negation does not turn this into a match.
    return false;
  }
  out.push_back(t);
  return true;
}

bool reference_matches(const std::string &pattern, const std::string &path) {
  size_t bangs = 0;
  while (bangs < pattern.size() && pattern[bangs] == '!')
    ++bangs;
  std::vector<std::string> expanded;
  if (!expand(pattern.substr(bangs), expanded))
    return false;
  bool matched = false;
  for (const std::string &t : expanded)
    matched = matched || match(t, 0, path, 0, bangs == 0);
  // An odd number of "!" inverts the result and an even number cancels out: "!!a" matches "a".
  return matched != (bangs % 2 == 1);
}

TEST(PatternMatches, AgreesWithABacktrackingReference) {
  std::mt19937 random(20261222);
  const std::string pattern_chars = "ab/*?[]!-{},\\^";
  const std::string path_chars = "ab/\\-]!,{";
  auto pick = [&](const std::string &from, size_t max) {
    std::string text;
    for (size_t n = random() % (max + 1); n > 0; --n)
      text += from[random() % from.size()];
    return text;
  };
  // Paths made from the pattern's own literal bytes match far more often than random ones.
  auto path_like = [&](const std::string &pattern) {
    std::string path;
    for (char c : pattern) {
      if (random() % 4 == 0)
        path += path_chars[random() % path_chars.size()];
      else if (std::string("ab/-]!,").find(c) != std::string::npos)
        path += c;
    }
    return path;
  };
  size_t matched = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string pattern = pick(pattern_chars, 9);
    // One Glob serves all twenty paths of a pattern, so whatever it keeps between calls is tested
    // as well.
    Glob glob(pattern);
    for (int k = 0; k < 20; ++k) {
      std::string path = k % 2 ? pick(path_chars, 7) : path_like(pattern);
      bool expected = reference_matches(pattern, path);
      ASSERT_EQ(glob.matches(path), expected) << "pattern " << testing::PrintToString(pattern)
                                              << " path " << testing::PrintToString(path);
      matched += expected;
    }
  }
  // Enough of both outcomes for the comparison to mean something.
  EXPECT_GT(matched, 40000u) << matched;
  // 20000 patterns with 20 paths each make 400000 comparisons, so the bounds ask for more than a
  // tenth and less than nine tenths of matches.
  EXPECT_LT(matched, 360000u);
}

} // namespace
} // namespace vorn::lib
