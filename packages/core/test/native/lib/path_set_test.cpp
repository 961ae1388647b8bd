// Component-wise path equality, which de-duplicates base directories and selected files.
#include "lib/path_set.h"

#include <gtest/gtest.h>

#include "platform/path.h"

namespace vorn::lib {
namespace {

TEST(PathEquality, ComparesComponents) {
  const std::pair<std::string, std::string> equal[] = {
      {"src/app", "src//app/"},
      {"src/app", "src/./app"},
      {"src/app", "src/app/."},
      {"./src", ".//src/"},
      {".", "./"},
      {".", "./."},
  };
  for (const auto &[a, b] : equal) {
    EXPECT_TRUE(paths_equal(a, b)) << a << " vs " << b;
    // Equal paths must hash alike, or a hashed set would miss the duplicate. The unequal pairs
    // below are not checked for different hashes, since collisions are allowed.
    EXPECT_EQ(path_hash(a), path_hash(b)) << a << " vs " << b;
  }

  // A leading "." counts as a component, while one further on does not, so "./src" differs from
  // "src" although "src/./app" equals "src/app".
  const std::pair<std::string, std::string> different[] = {
      {"./src", "src"}, {"/a", "a"}, {"a/../b", "b"}, // ".." is not resolved
      {"Src", "src"},   {"", "."},   {"/", ""},       {"a/b", "a/b/c"}, {"a", "a/.."}, {"/.", "."},
  };
  for (const auto &[a, b] : different) {
    EXPECT_FALSE(paths_equal(a, b)) << a << " vs " << b;
    EXPECT_FALSE(paths_equal(b, a)) << b << " vs " << a;
  }
}

// Windows separates with "\\" too, and a drive or network prefix is a component of its own.
TEST(PathEquality, FollowsTheSystemsSeparatorsAndPrefixes) {
  struct Case {
    std::string a, b;
    bool equal_on_windows, equal_elsewhere;
  };
  const Case cases[] = {
      {"src\\app", "src/app/", true, false},
      {".\\src\\x.ts", "./src/x.ts", true, false},
      {"a\\.\\b", "a/b", true, false},
      {"C:\\src", "C:/src", true, false},
      {"C:\\src", "C:src", false, false}, // the drive's root, or its current directory
      {"C:src", "C:./src", true, false},  // "." after a prefix is no start
      {"c:/src", "C:/src", false, false},
      {"\\\\server\\share\\a", "//server/share/a", true, false},
      {"\\\\server\\share\\a", "\\server\\share\\a", false, false},
      {"\\\\server\\share", "\\\\server\\other", false, false},
      {"//server/share", "/server/share", false, true},
      {"\\\\?\\C:\\a", "C:\\a", false, false},
      {"\\src", "/src", true, false},
      {"/a/b", "//a///b", false, true}, // a network prefix on Windows
      // Backslashes in whole 8-byte words and in the last, partial one.
      {"abcdefg\\hijklmno\\p\\q.ts", "abcdefg/hijklmno/p/q.ts", true, false},
      {"C:\\Users\\dev\\app\\src\\x.tsx", "C:/Users/dev/app/src//x.tsx", true, false},
  };
  for (const Case &c : cases) {
    bool expected = platform::kWindowsPaths ? c.equal_on_windows : c.equal_elsewhere;
    EXPECT_EQ(paths_equal(c.a, c.b), expected) << c.a << " vs " << c.b;
    EXPECT_EQ(paths_equal(c.b, c.a), expected) << c.b << " vs " << c.a;
    if (expected) {
      EXPECT_EQ(path_hash(c.a), path_hash(c.b)) << c.a << " vs " << c.b;
    }
  }
}

TEST(PathSet, KeepsTheFirstSpelling) {
  PathSet set;
  EXPECT_TRUE(set.insert("src//app/"));
  EXPECT_FALSE(set.insert("src/app"));
  // Accepted as new because of its leading ".", whereas the line before repeats the first path
  // without its extra separators.
  EXPECT_TRUE(set.insert("./src/app"));
  EXPECT_EQ(set.paths(), (std::vector<std::string>{"src//app/", "./src/app"}));
}

TEST(PathSet, StaysCorrectAcrossGrowth) {
  PathSet set;
  for (int i = 0; i < 5000; ++i)
    ASSERT_TRUE(set.insert("d" + std::to_string(i % 50) + "/f" + std::to_string(i)));
  // The second spelling of each path adds "//" and "/.", so it is found only if hashing and
  // comparison both work on components after the set has grown. The number in the file name keeps
  // the 5000 paths distinct, and refused inserts must leave the size alone.
  for (int i = 0; i < 5000; ++i)
    ASSERT_FALSE(set.insert("d" + std::to_string(i % 50) + "//f" + std::to_string(i) + "/."));
  EXPECT_EQ(set.size(), 5000u);
}

} // namespace
} // namespace vorn::lib
