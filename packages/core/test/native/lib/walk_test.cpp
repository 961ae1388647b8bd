// The directory walk: order, links, the open-handle limit and errors.
#include "lib/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "compiler/compile_file.h"
#include "file_fixtures.h"
#include "platform/system_error.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vorn::lib {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object and so its own temporary tree, which TearDown removes
// whether or not the test passed.
class WalkTest : public testing::Test {
protected:
  void SetUp() override { root_ = test::make_temp_directory("vorn-walk"); }
  void TearDown() override {
    // With an error code the removal reports failure instead of throwing, so a leftover file
    // cannot fail a test.
    std::error_code ignored;
    // The long form reaches the paths beyond 260 characters too.
    fs::remove_all(platform::kWindowsPaths ? "\\\\?\\" + fs::absolute(root_).string() : root_,
                   ignored);
  }

  // The walked path of a path relative to the root, given with "/".
  std::string at(std::string relative) const {
    // Walked paths are compared as strings, so the separator has to be the system's own.
    std::replace(relative.begin(), relative.end(), '/', platform::kPathSeparator);
    return test::walked(root_, relative);
  }

  // Whether the system lets this process make symbolic links (Windows may not).
  bool make_link(const std::string &target, const std::string &link, bool directory) {
    // Returns false instead of failing, so that a test can skip where links are not permitted.
    // Windows distinguishes links to directories from links to files, hence the flag.
    std::error_code error;
    if (directory)
      fs::create_directory_symlink(target, link, error);
    else
      fs::create_symlink(target, link, error);
    return !error;
  }

  void file(const std::string &relative) {
    // An output stream does not create missing directories, so the parents must exist first.
    fs::create_directories(fs::path(at(relative)).parent_path());
    std::ofstream(at(relative)) << "x";
  }

  std::map<std::string, EntryType> walk_all(const std::string &start,
                                            std::vector<std::string> *order = nullptr) {
    // The map hides a path that is reported twice; the optional order list keeps each report in
    // sequence.
    std::map<std::string, EntryType> seen;
    auto error = walk(start, [&](const std::string &path, EntryType type) {
      seen[path] = type;
      if (order)
        order->push_back(path);
    });
    // A non-fatal check, because the fatal assertions of GoogleTest return without a value and
    // cannot be used in a function that returns one.
    EXPECT_FALSE(error.has_value()) << (error ? walk_error_text(*error) : "");
    return seen;
  }

  std::string root_;
};

// Descriptors (handles on Windows) this process holds open.
size_t open_descriptors() {
#if defined(_WIN32)
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
#else
  size_t count = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
#endif
}

TEST_F(WalkTest, DepthFirstWithEachDirectoryBeforeItsContents) {
  file("a/b/c.ts");
  file("a/d.ts");
  file("e.ts");
  std::vector<std::string> order;
  auto seen = walk_all(root_, &order);
  std::map<std::string, EntryType> expected = {
      {root_, EntryType::Directory},     {at("a"), EntryType::Directory},
      {at("a/b"), EntryType::Directory}, {at("a/b/c.ts"), EntryType::File},
      {at("a/d.ts"), EntryType::File},   {at("e.ts"), EntryType::File},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(order.front(), root_);
  // A path that was not reported gets the position order.size(), one past the last entry.
  auto position = [&](const std::string &path) {
    return std::find(order.begin(), order.end(), path) - order.begin();
  };
  EXPECT_LT(position(at("a")), position(at("a/b")));
  EXPECT_LT(position(at("a/b")), position(at("a/b/c.ts")));
  // Depth first: a's subtree is finished before anything else of the root comes, or after.
  auto a = position(at("a")), c = position(at("a/b/c.ts"));
  // Directory order is up to the system, so e.ts may come before or after "a" but not between "a"
  // and its deepest file.
  auto e = position(at("e.ts"));
  EXPECT_TRUE(e < a || e > c);
}

TEST_F(WalkTest, DeepTreesKeepAtMostTenHandlesOpenAndLoseNoEntry) {
  std::string chain;
  std::map<std::string, EntryType> expected = {{root_, EntryType::Directory}};
  // Thirty nested directories with three files each exceed the handle limit, so the walk has to
  // close directories that it has not finished. With the root, 121 entries are expected.
  for (int depth = 0; depth < 30; ++depth) {
    chain += (depth == 0 ? "d" : "/d") + std::to_string(depth);
    expected[at(chain)] = EntryType::Directory;
    // Siblings after the subdirectory must survive the closing of their directory's handle.
    for (int sibling = 0; sibling < 3; ++sibling) {
      std::string name = chain + "/f" + std::to_string(sibling) + ".ts";
      file(name);
      expected[at(name)] = EntryType::File;
    }
  }
  size_t baseline = open_descriptors();
  size_t most = 0;
  std::map<std::string, EntryType> seen;
  // The count is taken inside the callback, while the walk still holds its directories open;
  // afterwards there would be no peak to see.
  auto error = walk(root_, [&](const std::string &path, EntryType type) {
    seen[path] = type;
    most = std::max(most, open_descriptors());
  });
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(seen, expected);
  // One more descriptor is the listing of /proc/self/fd itself.
  EXPECT_LE(most, baseline + kMaxOpenDirectories + 1);
  // The count must be back at its starting value, which shows that the walk leaves no handle
  // behind.
  EXPECT_EQ(open_descriptors(), baseline);
}

TEST_F(WalkTest, LinksAreReportedAndNotFollowedBelowTheRoot) {
  file("real/a.ts");
  if (!make_link(at("real/a.ts"), at("file-link.ts"), false))
    GTEST_SKIP() << "this system does not let the test make symbolic links";
  // The first link has shown that links can be made here, so a failure from now on is an error and
  // not a reason to skip.
  ASSERT_TRUE(make_link(at("real"), at("dir-link"), true));
  ASSERT_TRUE(make_link(at("missing"), at("dangling"), false));
  auto seen = walk_all(root_);
  EXPECT_EQ(seen[at("file-link.ts")], EntryType::Symlink);
  EXPECT_EQ(seen[at("dir-link")], EntryType::Symlink);
  EXPECT_EQ(seen[at("dangling")], EntryType::Symlink);
  EXPECT_EQ(seen.count(at("dir-link/a.ts")), 0u);
  // The root, "real", its file and the three links make six. Indexing the map above would add a
  // missing key, so this total also depends on those links having been reported.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(WalkTest, ARootLinkToADirectoryIsListedUnderTheLinkPath) {
  file("real/a.ts");
  if (!make_link(at("real"), at("link"), true))
    GTEST_SKIP() << "this system does not let the test make symbolic links";
  auto seen = walk_all(at("link"));
  // The root keeps the type Symlink although its contents are listed, and the entries carry the
  // link's path, not that of "real".
  std::map<std::string, EntryType> expected = {
      {at("link"), EntryType::Symlink},
      {at("link/a.ts"), EntryType::File},
  };
  EXPECT_EQ(seen, expected);
  ASSERT_TRUE(make_link(at("real/a.ts"), at("file-link"), false));
  // A link to a file has nothing to list, so it stays the single entry and gives no error.
  EXPECT_EQ(walk_all(at("file-link")),
            (std::map<std::string, EntryType>{{at("file-link"), EntryType::Symlink}}));
}

TEST_F(WalkTest, ARegularFileRootIsItsOnlyEntry) {
  file("a.ts");
  EXPECT_EQ(walk_all(at("a.ts")),
            (std::map<std::string, EntryType>{{at("a.ts"), EntryType::File}}));
}

TEST_F(WalkTest, JoinsNamesWithOneSeparator) {
  file("a.ts");
  // The separator that already ends the root is kept and no second one is added; on Windows the
  // same holds for either kind.
  EXPECT_EQ(walk_all(root_ + "/").count(root_ + "/a.ts"), 1u);
  if (platform::kWindowsPaths) {
    EXPECT_EQ(walk_all(root_ + "\\").count(root_ + "\\a.ts"), 1u);
  }
}

TEST_F(WalkTest, ErrorsNameThePathAndTheSystemError) {
  const test::SystemTexts texts = test::system_texts();
  auto error = walk(at("missing"), [](const std::string &, EntryType) {});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(walk_error_text(*error),
            "IO error for operation on " + at("missing") + ": " + texts.not_found);
  // Kept apart from the case above because Windows has separate errors for a missing name and a
  // missing parent directory, while POSIX reports ENOENT for both.
  auto below = walk(at("missing/deeper"), [](const std::string &, EntryType) {});
  ASSERT_TRUE(below.has_value());
  EXPECT_EQ(walk_error_text(*below),
            "IO error for operation on " + at("missing/deeper") + ": " + texts.path_not_found);
  // The explicit length keeps the NUL in the path. A system call would stop reading there and see
  // the existing root, so the walk has to report the path as invalid instead.
  auto nul = walk(root_ + std::string("\0x", 2), [](const std::string &, EntryType) {});
  ASSERT_TRUE(nul.has_value());
  EXPECT_EQ(nul->error_number, platform::invalid_path_error());
}

TEST_F(WalkTest, SystemErrorsWithoutAPathAreTheTextAlone) {
  // Without a path there is no "IO error for operation on" prefix.
  EXPECT_EQ(walk_error_text({std::nullopt, 5}), test::os_error(5));
  if (!platform::kWindowsPaths) {
    auto empty = walk("", [](const std::string &, EntryType) {});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(walk_error_text(*empty),
              "IO error for operation on : No such file or directory (os error 2)");
  }
}

#if defined(_WIN32)
// What only Windows has: names that are not valid UTF-16, paths beyond the classic limit of 260
// characters, and junctions.

TEST_F(WalkTest, AnUnpairedSurrogateSurvivesTheWalkAndIsShownAsOneReplacement) {
  // Its diagnostics show U+FFFD in its place, once; the name is no valid file name.
  const std::string walked = at("bad\xED\xA0\x80.ts");
  // ED A0 80 is the lone surrogate D800 written as three bytes, and the three together become one
  // U+FFFD. The file does not exist yet, so this diagnostic comes from the name alone.
  compiler::FileResult result = compiler::compile_file(walked);
  EXPECT_EQ(result.diagnostics, std::vector<std::string>{
                                    at("bad\xEF\xBF\xBD.ts") +
                                    ": Unknown file extension: Please provide a valid file name."});
  // The wide string carries the unpaired surrogate to the file system without a conversion that
  // might reject it.
  std::ofstream(fs::path(root_) / std::wstring(L"bad\xD800.ts")) << "x";
  if (!fs::exists(fs::path(root_) / std::wstring(L"bad\xD800.ts")))
    GTEST_SKIP() << "this file system cannot hold the name (wine keeps names as UTF-8)";
  auto seen = walk_all(root_);
  ASSERT_EQ(seen.count(walked), 1u) << testing::PrintToString(seen);
  EXPECT_EQ(seen[walked], EntryType::File);
}

TEST_F(WalkTest, PathsLongerThan260CharactersAreWalkedAndRead) {
  // Six names of 50 characters, their separators and "/page.ts" make 313 characters even before
  // the root is added.
  std::string relative;
  for (int depth = 0; depth < 6; ++depth)
    relative += (depth == 0 ? "" : "/") + std::string(50, char('a' + depth));
  relative += "/page.ts";
  // Made through the long form, which every system call of the test needs here.
  fs::path long_form =
      fs::path(L"\\\\?\\" + fs::absolute(root_).wstring()) / fs::path(relative).make_preferred();
  fs::create_directories(long_form.parent_path());
  std::ofstream(long_form) << "// @vorn-translate\nlet = ;";
  ASSERT_GT(at(relative).size(), 260u);
  auto seen = walk_all(root_);
  ASSERT_EQ(seen.count(at(relative)), 1u);
  compiler::FileResult result = compiler::compile_file(at(relative));
  ASSERT_EQ(result.diagnostics.size(), 1u);
  EXPECT_TRUE(result.diagnostics[0].starts_with(at(relative) + ": ")) << result.diagnostics[0];
  // A failed read would also give one diagnostic starting with the path; the absence of "os error"
  // shows that the file was opened and its syntax error reported.
  EXPECT_EQ(result.diagnostics[0].find("os error"), std::string::npos) << result.diagnostics[0];
}

// A junction (mount point) made with the reparse data that the system expects of one.
bool make_junction(const std::string &target, const std::string &link) {
  // A junction is reparse data attached to a directory, so an empty one is created first.
  if (!CreateDirectoryA(link.c_str(), nullptr))
    return false;
  // Windows opens a directory this way only with the backup flag; the other flag addresses the
  // reparse point itself and not its target.
  HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
  std::wstring print = fs::absolute(target).wstring();
  // Sizes are in bytes, two for each UTF-16 unit, and the added 2 leaves room for a NUL after both
  // names.
  std::vector<unsigned char> data(20 + (substitute.size() + print.size() + 2) * 2);
  auto put16 = [&](size_t at, size_t value) {
    data[at] = static_cast<unsigned char>(value);
    data[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(data.data(), &tag, 4);
  // The length field leaves out the eight bytes of the header that it belongs to.
  put16(4, data.size() - 8);
  put16(8, 0);
  // Name lengths exclude the NUL, but the second name starts after it: a first name of 10 units
  // has length 20 and puts the second at offset 22.
  put16(10, substitute.size() * 2);
  put16(12, (substitute.size() + 1) * 2);
  put16(14, print.size() * 2);
  std::memcpy(data.data() + 16, substitute.c_str(), (substitute.size() + 1) * 2);
  std::memcpy(data.data() + 16 + (substitute.size() + 1) * 2, print.c_str(),
              (print.size() + 1) * 2);
  DWORD returned = 0;
  bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(), DWORD(data.size()),
                              nullptr, 0, &returned, nullptr);
  // The handle is closed whether or not the call succeeded, and the outcome has already been
  // stored.
  CloseHandle(handle);
  return made;
}

TEST_F(WalkTest, AJunctionBelowTheRootIsALinkAndNotWalked) {
  file("real/a.ts");
  if (!make_junction(at("real"), at("junction")))
    GTEST_SKIP() << "this system does not let the test make a junction";
  auto seen = walk_all(root_);
  EXPECT_EQ(seen[at("junction")], EntryType::Symlink);
  EXPECT_EQ(seen.count(at("junction/a.ts")), 0u);
  // As a root it is walked, under its own path.
  EXPECT_EQ(walk_all(at("junction")).count(at("junction/a.ts")), 1u);
}
#endif

} // namespace
} // namespace vorn::lib
