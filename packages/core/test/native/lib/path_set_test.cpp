// Component-wise path equality, which de-duplicates base directories and selected files.
#include "lib/path_set.h"

#include <gtest/gtest.h>

namespace vorn::lib {
namespace {

TEST(PathEquality, ComparesComponents) {
  const std::pair<std::string, std::string> equal[] = {
      {"src/app", "src//app/"},
      {"src/app", "src/./app"},
      {"src/app", "src/app/."},
      {"./src", ".//src/"},
      {"/a/b", "//a///b"},
      {".", "./"},
      {".", "./."},
  };
  for (const auto &[a, b] : equal) {
    EXPECT_TRUE(paths_equal(a, b)) << a << " vs " << b;
    EXPECT_EQ(path_hash(a), path_hash(b)) << a << " vs " << b;
  }

  const std::pair<std::string, std::string> different[] = {
      {"./src", "src"}, {"/a", "a"},     {"a/../b", "b"}, // ".." is not resolved
      {"Src", "src"},   {"a/b", "a\\b"},                  // only "/" separates here
      {"", "."},        {"/", ""},       {"a/b", "a/b/c"}, {"a", "a/.."}, {"/.", "."},
  };
  for (const auto &[a, b] : different) {
    EXPECT_FALSE(paths_equal(a, b)) << a << " vs " << b;
    EXPECT_FALSE(paths_equal(b, a)) << b << " vs " << a;
  }
}

TEST(PathSet, KeepsTheFirstSpelling) {
  PathSet set;
  EXPECT_TRUE(set.insert("src//app/"));
  EXPECT_FALSE(set.insert("src/app"));
  EXPECT_TRUE(set.insert("./src/app"));
  EXPECT_EQ(set.paths(), (std::vector<std::string>{"src//app/", "./src/app"}));
}

TEST(PathSet, StaysCorrectAcrossGrowth) {
  PathSet set;
  for (int i = 0; i < 5000; ++i)
    ASSERT_TRUE(set.insert("d" + std::to_string(i % 50) + "/f" + std::to_string(i)));
  for (int i = 0; i < 5000; ++i)
    ASSERT_FALSE(set.insert("d" + std::to_string(i % 50) + "//f" + std::to_string(i) + "/."));
  EXPECT_EQ(set.size(), 5000u);
}

} // namespace
} // namespace vorn::lib
