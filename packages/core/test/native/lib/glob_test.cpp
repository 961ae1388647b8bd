// The glob dialect and the base directory of a pattern, as tables of cases.
#include "lib/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::lib {
namespace {

struct MatchCase {
  std::string pattern;
  std::string path;
  bool expected;
};

template <size_t N> void expect_table(const MatchCase (&cases)[N]) {
  for (const MatchCase &c : cases) {
    EXPECT_EQ(pattern_matches(c.pattern, c.path), c.expected)
        << "pattern " << testing::PrintToString(c.pattern) << " path "
        << testing::PrintToString(c.path);
  }
}

TEST(PatternMatches, LiteralsQuestionMarksAndStars) {
  const MatchCase cases[] = {
      {"src/app/page.tsx", "src/app/page.tsx", true},
      {"src/app/page.tsx", "src/app/page.tsx2", false}, // the whole path, not a prefix
      {"src/app/page.tsx", "xsrc/app/page.tsx", false},
      {"src/a.ts", "src/A.ts", false},      // case-sensitive
      {"src/a.ts", "src\\a.ts", true},      // "/" matches either separator
      {"src\\**\\*.ts", "src/a.ts", false}, // "\" escapes: no separator in the pattern
      {"src/?.ts", "src/a.ts", true},
      {"src/?.ts", "src/ab.ts", false},
      {"src/?.ts", "src/\xC3\xA9.ts", false}, // one "?" per byte
      {"src/??.ts", "src/\xC3\xA9.ts", true},
      {"src/*.ts", "src/\xC3\xA9.ts", true},
      {"a?b", "a/b", false},
      {"a?b", "a\\b", false},
      {"*.ts", "a.ts", true},
      {"*.ts", "./a.ts", false}, // "*" does not cross a separator
      {"*.ts", ".ts", true},
      {"src/*", "src/", true},
      {"src/*.ts", "src/x/a.ts", false},
      {"*/x.ts", "./x.ts", true},
      {"*/x.ts", "./y/x.ts", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "acb", false},
      {"a***b", "aXb", true},
      {"a***b", "a/b", false},
      {"page.tsx", "./page.tsx", false},
      {"", "", true},
      {"", "a", false},
  };
  expect_table(cases);
}

TEST(PatternMatches, DoubleStars) {
  const MatchCase cases[] = {
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      {"**/b.ts", "b.ts", true},
      {"**/b.ts", "./b.ts", true},
      {"**/b.ts", "x/y/b.ts", true},
      {"**/b.ts", "x/yb.ts", false},
      {"**/*.ts", "./deep/er/a.ts", true},
      {"src/**", "src/a.ts", true},
      {"src/**", "src/x/y/a.ts", true},
      {"src/**", "src", false},
      {"src/**/*.tsx", "src/app/page.tsx", true},
      {"src/**/*.tsx", "src/page.tsx", true},
      {"src/**/*.tsx", "lib/page.tsx", false},
      {"**/**/**/x", "x", true},
      {"**/**/**/x", "a/b/c/d/x", true},
      {"a/**/**", "a/b/c", true},
      {"a**/b", "aXY/b", true}, // not a whole segment: "*"
      {"a**/b", "a/x/b", false},
      {"**.ts", "a.ts", true},
      {"**.ts", "x/a.ts", false},
      {"src/**.ts", "src/a/b.ts", false},
      {"!**/x.ts", "./x.ts", false}, // after "!", "**" is "*": "./x.ts" matches, inverted
      {"!**/x.ts", "a/b/x.ts", true},
      {"!**/*.test.ts", "./a.test.ts", false},
      {"!**/*.test.ts", "./src/a.test.ts", true},
      {"{**/a.ts,b}", "x/y/a.ts", true}, // first in an alternative: a whole segment
      {"x{**/a.ts,b}", "xq/a.ts", true},
      {"x{**/a.ts,b}", "x/y/a.ts", true},
      {"x/{a,**}", "x/a/b", false}, // "**" before "}" is not followed by "/" or the end
  };
  expect_table(cases);
}

TEST(PatternMatches, Classes) {
  const MatchCase cases[] = {
      {"src/[ab].ts", "src/a.ts", true},
      {"src/[ab].ts", "src/b.ts", true},
      {"src/[ab].ts", "src/c.ts", false},
      {"src/[!ab].ts", "src/c.ts", true},
      {"src/[!ab].ts", "src/a.ts", false},
      {"src/[^ab].ts", "src/c.ts", true},
      {"src/[a-c]x.ts", "src/bx.ts", true},
      {"src/[a-c]x.ts", "src/dx.ts", false},
      {"src/[]a].ts", "src/].ts", true},
      {"src/[]a].ts", "src/a.ts", true},
      {"src/[!]a].ts", "src/b.ts", true},
      {"src/[!]a].ts", "src/].ts", false},
      {"[-a]", "-", true},
      {"[a-]", "-", true},
      {"[a-]", "b", false},
      {"a[/]b", "a/b", true}, // a class can match a separator
      {"a[!x]b", "a/b", true},
      {"[\\]]", "]", true},
      {"[a\\-c]", "b", false}, // an escaped "-" is a member, not a range
      {"[a\\-c]", "-", true},
      {"[\\n]", "\n", true},
      {"[\\t-\\r]", "\x0B", true},
      {"[\xC3\xA9]", "\xC3", true}, // non-ASCII members are single bytes
      {"[\xC3\xA9]", "\xC3\xA9", false},
      {"[c-a]", "b", false},
      {"[ab", "a", false}, // still open at the end: fails
      {"![ab", "a", true}, // ...and "!" inverts that
      {"[", "[", false},
  };
  expect_table(cases);
}

TEST(PatternMatches, Alternatives) {
  const MatchCase cases[] = {
      {"src/**/{a,b/c}.ts", "src/a.ts", true},
      {"src/**/{a,b/c}.ts", "src/x/b/c.ts", true},
      {"src/**/{a,b/c}.ts", "src/x/b.ts", false},
      {"src/{a,{b,c}d}.ts", "src/cd.ts", true},
      {"src/{a,{b,c}d}.ts", "src/bd.ts", true},
      {"src/{a,{b,c}d}.ts", "src/c.ts", false},
      {"{src,lib}/**/*.ts", "./src/a.ts", false},
      {"./{src,lib}/**/*.ts", "./lib/x/a.ts", true},
      {"{a,}x", "x", true},
      {"{}x", "x", true},
      {"a,b}", "a,b}", true}, // outside a group "," and "}" are bytes
      {"{a\\,b}", "a,b", true},
      {"{a\\,b}", "a", false},
      {"{[a,b]}", "b]", true}, // a comma in a class still splits at the group's level
      {"{[a,b]}", "a", false}, // ...leaving "[a" an unclosed class
      {"{[{]}x", "{x", true},  // braces inside a class do not count
      {"{a,b", "a", false},    // never closed: nothing matches...
      {"!{a,b", "c", false},   // ...with or without "!"
      {"{a\\}", "a}", false},
      {"{{{{{{{{{{a}}}}}}}}}}", "a", true},    // ten deep
      {"{{{{{{{{{{{a}}}}}}}}}}}", "a", false}, // eleven deep
      {"!{{{{{{{{{{{a}}}}}}}}}}}", "b", false},
      {"{a,b\\", "a", false},
  };
  expect_table(cases);
}

TEST(PatternMatches, EscapesAndNegation) {
  const MatchCase cases[] = {
      {"a\\*b", "a*b", true},
      {"a\\*b", "axb", false},
      {"a\\?", "a?", true},
      {"\\[a]", "[a]", true},
      {"a\\nb", "a\nb", true},
      {"a\\bb", "a\bb", true},
      {"a\\rb", "a\rb", true},
      {"a\\tb", "a\tb", true},
      {"a\\xb", "axb", true},
      {"a\\", "a", false}, // a trailing "\" fails the match...
      {"!a\\", "a", true}, // ...which "!" inverts
      {"a\\/b", "a/b", true},
      {"a\\/b", "a\\b", false},
      {"!a", "b", true},
      {"!a", "a", false},
      {"!!a", "a", true},
      {"!!!a", "a", false},
      {"a!", "a!", true},
      {"!src/**/*.ts", "src/a.ts", false},
      {"!src/**/*.ts", "!src/a.ts", true}, // the walk from "!src" selects everything
      {"!*.md", "./README.md", true},
  };
  expect_table(cases);
}

TEST(PatternMatches, LongPathsStayLinear) {
  std::string path(100000, 'a');
  EXPECT_FALSE(pattern_matches("*a*a*a*a*a*a*a*a*a*a*a*a*b", path));
  EXPECT_TRUE(pattern_matches("**/**/**/**/**/*a", path));
}

// "*a" then fourteen "?": a deterministic matcher must tell apart every pattern of a/b in the
// last fifteen bytes, more states than the matcher caches; results must not change past that.
TEST(PatternMatches, PatternsWithVeryManyStatesMatchTheSame) {
  Glob glob("*a" + std::string(14, '?'));
  uint32_t seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string path;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245 + 12345;
      path += (seed >> 16) & 1 ? 'a' : 'b';
    }
    ASSERT_EQ(glob.matches(path), path[path.size() - 15] == 'a') << path;
  }
}

TEST(BaseDir, StaticPrefixUpToTheLastSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"src/**/*.tsx", "src"},
      {"app/[locale]/page.tsx", "app"},
      {"src/app/page.tsx", "src/app"},
      {"*.ts", "."},
      {"page.tsx", "."},
      {"/home/u/web/src/**", "/home/u/web/src"},
      {"!src/**", "!src"},
      {"/*.ts", ""},
      {"{src,lib}/**", "."},
      {"./{src,lib}/**", "."},
      {"src\\**\\*.ts", "src"},
      {"a\\b/c*", "a\\b"}, // "/" wins over "\"
      {"a}b,c]/d!/x?", "a}b,c]/d!"},
      {"", "."},
  };
  for (const auto &[pattern, expected] : cases) {
    EXPECT_EQ(base_dir(pattern), expected) << pattern;
  }
}

} // namespace
} // namespace vorn::lib
