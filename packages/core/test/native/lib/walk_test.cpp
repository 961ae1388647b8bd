// The directory walk: order, links, the open-handle limit and errors.
#include "lib/walk.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

namespace vorn::lib {
namespace {

namespace fs = std::filesystem;

class WalkTest : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorn-walk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void file(const std::string &relative) {
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    std::ofstream(root_ + "/" + relative) << "x";
  }

  std::map<std::string, EntryType> walk_all(const std::string &start,
                                            std::vector<std::string> *order = nullptr) {
    std::map<std::string, EntryType> seen;
    auto error = walk(start, [&](const std::string &path, EntryType type) {
      seen[path] = type;
      if (order)
        order->push_back(path);
    });
    EXPECT_FALSE(error.has_value()) << (error ? walk_error_text(*error) : "");
    return seen;
  }

  std::string root_;
};

size_t open_descriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST_F(WalkTest, DepthFirstWithEachDirectoryBeforeItsContents) {
  file("a/b/c.ts");
  file("a/d.ts");
  file("e.ts");
  std::vector<std::string> order;
  auto seen = walk_all(root_, &order);
  std::map<std::string, EntryType> expected = {
      {root_, EntryType::Directory},          {root_ + "/a", EntryType::Directory},
      {root_ + "/a/b", EntryType::Directory}, {root_ + "/a/b/c.ts", EntryType::File},
      {root_ + "/a/d.ts", EntryType::File},   {root_ + "/e.ts", EntryType::File},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(order.front(), root_);
  auto position = [&](const std::string &path) {
    return std::find(order.begin(), order.end(), path) - order.begin();
  };
  EXPECT_LT(position(root_ + "/a"), position(root_ + "/a/b"));
  EXPECT_LT(position(root_ + "/a/b"), position(root_ + "/a/b/c.ts"));
  // Depth first: a's subtree is finished before anything else of the root comes, or after.
  auto a = position(root_ + "/a"), c = position(root_ + "/a/b/c.ts");
  auto e = position(root_ + "/e.ts");
  EXPECT_TRUE(e < a || e > c);
}

TEST_F(WalkTest, DeepTreesKeepAtMostTenHandlesOpenAndLoseNoEntry) {
  std::string chain;
  std::map<std::string, EntryType> expected = {{root_, EntryType::Directory}};
  for (int depth = 0; depth < 30; ++depth) {
    chain += "/d" + std::to_string(depth);
    expected[root_ + chain] = EntryType::Directory;
    // Siblings after the subdirectory must survive the closing of their directory's handle.
    for (int sibling = 0; sibling < 3; ++sibling) {
      std::string name = chain + "/f" + std::to_string(sibling) + ".ts";
      file(name.substr(1));
      expected[root_ + name] = EntryType::File;
    }
  }
  size_t baseline = open_descriptors();
  size_t most = 0;
  std::map<std::string, EntryType> seen;
  auto error = walk(root_, [&](const std::string &path, EntryType type) {
    seen[path] = type;
    most = std::max(most, open_descriptors());
  });
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(seen, expected);
  // One more descriptor is the listing of /proc/self/fd itself.
  EXPECT_LE(most, baseline + kMaxOpenDirectories + 1);
  EXPECT_EQ(open_descriptors(), baseline);
}

TEST_F(WalkTest, LinksAreReportedAndNotFollowedBelowTheRoot) {
  file("real/a.ts");
  fs::create_symlink(root_ + "/real/a.ts", root_ + "/file-link.ts");
  fs::create_directory_symlink(root_ + "/real", root_ + "/dir-link");
  fs::create_symlink(root_ + "/missing", root_ + "/dangling");
  auto seen = walk_all(root_);
  EXPECT_EQ(seen[root_ + "/file-link.ts"], EntryType::Symlink);
  EXPECT_EQ(seen[root_ + "/dir-link"], EntryType::Symlink);
  EXPECT_EQ(seen[root_ + "/dangling"], EntryType::Symlink);
  EXPECT_EQ(seen.count(root_ + "/dir-link/a.ts"), 0u);
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(WalkTest, ARootLinkToADirectoryIsListedUnderTheLinkPath) {
  file("real/a.ts");
  fs::create_directory_symlink(root_ + "/real", root_ + "/link");
  auto seen = walk_all(root_ + "/link");
  std::map<std::string, EntryType> expected = {
      {root_ + "/link", EntryType::Symlink},
      {root_ + "/link/a.ts", EntryType::File},
  };
  EXPECT_EQ(seen, expected);
  fs::create_symlink(root_ + "/real/a.ts", root_ + "/file-link");
  EXPECT_EQ(walk_all(root_ + "/file-link"),
            (std::map<std::string, EntryType>{{root_ + "/file-link", EntryType::Symlink}}));
}

TEST_F(WalkTest, ARegularFileRootIsItsOnlyEntry) {
  file("a.ts");
  EXPECT_EQ(walk_all(root_ + "/a.ts"),
            (std::map<std::string, EntryType>{{root_ + "/a.ts", EntryType::File}}));
}

TEST_F(WalkTest, JoinsNamesWithOneSeparator) {
  file("a.ts");
  auto seen = walk_all(root_ + "/");
  EXPECT_EQ(seen.count(root_ + "/a.ts"), 1u);
}

TEST_F(WalkTest, ErrorsNameThePathAndTheSystemError) {
  auto error = walk(root_ + "/missing", [](const std::string &, EntryType) {});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(walk_error_text(*error), "IO error for operation on " + root_ +
                                         "/missing: No such file or directory (os error 2)");
  auto empty = walk("", [](const std::string &, EntryType) {});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(walk_error_text(*empty),
            "IO error for operation on : No such file or directory (os error 2)");
  EXPECT_EQ(walk_error_text({std::nullopt, 5}), "Input/output error (os error 5)");
  auto nul = walk(root_ + std::string("\0x", 2), [](const std::string &, EntryType) {});
  ASSERT_TRUE(nul.has_value());
  EXPECT_EQ(nul->error_number, EINVAL);
}

} // namespace
} // namespace vorn::lib
