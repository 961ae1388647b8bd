// Component-wise path equality, which de-duplicates base directories and selected files.
#include "lib/path_set.h"

#include <gtest/gtest.h>

namespace vorn::lib {
namespace {

TEST(PathKey, EqualPathsShareAKey) {
  const std::pair<std::string, std::string> equal[] = {
      {"src/app", "src//app/"},
      {"src/app", "src/./app"},
      {"src/app", "src/app/."},
      {"./src", ".//src/"},
      {"/a/b", "//a///b"},
      {".", "./"},
      {".", "./."},
  };
  for (const auto &[a, b] : equal)
    EXPECT_EQ(path_key(a), path_key(b)) << a << " vs " << b;

  const std::pair<std::string, std::string> different[] = {
      {"./src", "src"}, {"/a", "a"},     {"a/../b", "b"}, // ".." is not resolved
      {"Src", "src"},   {"a/b", "a\\b"},                  // only "/" separates here
      {"", "."},
  };
  for (const auto &[a, b] : different)
    EXPECT_NE(path_key(a), path_key(b)) << a << " vs " << b;
}

TEST(PathSet, KeepsTheFirstSpelling) {
  PathSet set;
  EXPECT_TRUE(set.insert("src//app/"));
  EXPECT_FALSE(set.insert("src/app"));
  EXPECT_TRUE(set.insert("./src/app"));
  EXPECT_EQ(set.paths(), (std::vector<std::string>{"src//app/", "./src/app"}));
}

} // namespace
} // namespace vorn::lib
