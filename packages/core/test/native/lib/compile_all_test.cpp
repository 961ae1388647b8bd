// Merging per-file results, the pool's thread-count setting and the pool itself.
#include "lib/compile_all.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "file_fixtures.h"
#include "lib/pool.h"

namespace vorn::lib {
namespace {

using compiler::FileResult;

// The list is sorted by unsigned byte, not by UTF-16 unit: U+FF5E starts with EF and so precedes
// U+1F600, which starts with F0, while UTF-16 would put the surrogate D83D first. The key with a
// NUL is built with an explicit length of 3, since the plain literal would end at "a"; its 00 byte
// sorts before the space in "a b".
TEST(MergeResults, SortsDistinctKeysByUtf8Bytes) {
  std::vector<FileResult> results = {
      {{}, {"b", "B", "\xC3\xA9"}},
      {{}, {"a", "ab", "b"}},
      {{}, {"a b", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E", "a"}}, // U+1F600, U+FF5E
      {{}, {std::string("a\0b", 3)}},
  };
  Result<CompileResult> merged = merge_results(results);
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(merged.value().translation_keys,
            (std::vector<std::string>{"B", "a", std::string("a\0b", 3), "a b", "ab", "b",
                                      "\xC3\xA9", "\xEF\xBD\x9E", "\xF0\x9F\x98\x80"}));
}

// One diagnostic anywhere drops the keys of all files, here k1 and k2. An entry may itself hold
// several lines, as the one for b.ts does, and is joined as it stands.
TEST(MergeResults, AnyDiagnosticFailsWithAllOfThemInFileOrder) {
  std::vector<FileResult> results = {
      {{"a.ts:1:1: one", "a.ts:2:1: two"}, {"k1"}},
      {{}, {"k2"}},
      {{"b.ts: p1\nb.ts: p2", "b.ts:3:3: three"}, {}},
  };
  Result<CompileResult> merged = merge_results(results);
  ASSERT_FALSE(merged.ok());
  EXPECT_EQ(merged.error().status, kGenericFailure);
  EXPECT_EQ(merged.error().reason,
            "a.ts:1:1: one\na.ts:2:1: two\nb.ts: p1\nb.ts: p2\nb.ts:3:3: three");
}

TEST(MergeResults, NothingGivesNoKeys) {
  std::vector<FileResult> results;
  Result<CompileResult> merged = merge_results(results);
  ASSERT_TRUE(merged.ok());
  EXPECT_TRUE(merged.value().translation_keys.empty());
}

TEST(ThreadCountSetting, PositiveIntegersElseProcessors) {
  struct Case {
    std::optional<std::string_view> setting;
    size_t processors;
    size_t expected;
  };
  // Only a string made wholly of digits counts as a setting, so a sign, a space or a suffix falls
  // back to the processors, as zero does. Both sources are held to 1..65535: 65536 gives 65535,
  // and no setting with 0 processors gives 1.
  const Case cases[] = {
      {"1", 8, 1},
      {"15", 8, 15},
      {"0", 8, 8},
      {std::nullopt, 8, 8},
      {"", 8, 8},
      {"abc", 8, 8},
      {"4x", 8, 8},
      {" 4", 8, 8},
      {"-3", 8, 8},
      {"+3", 8, 8},
      {"2.5", 8, 8},
      {"65535", 8, 65535},
      {"65536", 8, 65535},
      {"99999999999999999999999", 8, 65535},
      {std::nullopt, 0, 1},
      {"0", 0, 1},
      {std::nullopt, 100000, 65535},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(thread_count_from_setting(c.setting, c.processors), c.expected)
        << (c.setting ? std::string(*c.setting) : "(absent)") << " with " << c.processors;
  }
}

// Sets the thread-count setting, or removes it (nullptr).
void set_thread_setting(const char *value) {
#if defined(_WIN32)
  // On Windows an empty value removes the variable, so both branches leave it absent for nullptr.
  _putenv_s("VORN_TRANSLATE_NUM_THREADS", value ? value : "");
#else
  if (value)
    setenv("VORN_TRANSLATE_NUM_THREADS", value, 1);
  else
    unsetenv("VORN_TRANSLATE_NUM_THREADS");
#endif
}

// Counting processors reads a file on Linux: a setting that gives a count must not pay for it.
TEST(ThreadCountSetting, CountsProcessorsOnlyWhenTheSettingGivesNoCount) {
  // Static storage lets the lambda count without a capture.
  static int counted;
  auto count = [] {
    ++counted;
    return size_t(6);
  };
  const char *saved = std::getenv("VORN_TRANSLATE_NUM_THREADS");
  // A copy, because changing the environment may invalidate the pointer that getenv returned.
  std::optional<std::string> restore;
  if (saved != nullptr)
    restore = saved;
  struct Case {
    const char *setting;
    size_t expected;
    int counted;
  };
  for (const Case &c : {Case{"3", 3, 0}, Case{"0", 6, 1}, Case{"x", 6, 1}, Case{nullptr, 6, 1}}) {
    counted = 0;
    set_thread_setting(c.setting);
    EXPECT_EQ(thread_count_from_environment(count), c.expected)
        << (c.setting ? c.setting : "(absent)");
    EXPECT_EQ(counted, c.counted) << (c.setting ? c.setting : "(absent)");
  }
  set_thread_setting(restore ? restore->c_str() : nullptr);
}

TEST(WorkerPool, RunsEveryIndexOnceOffTheCallingThread) {
  WorkerPool *pool = WorkerPool::get();
  ASSERT_TRUE(pool->start());
  const size_t count = 5000;
  // Sized at construction because atomics can be neither copied nor moved; each starts at zero.
  std::vector<std::atomic<int>> runs(count);
  std::atomic<bool> on_caller{false};
  const auto caller = std::this_thread::get_id();
  // The body refers to locals that are read straight afterwards, so run() must return only when
  // every index is done.
  pool->run(count, [&](size_t i) {
    runs[i].fetch_add(1);
    if (std::this_thread::get_id() == caller)
      on_caller = true;
  });
  for (size_t i = 0; i < count; ++i)
    ASSERT_EQ(runs[i].load(), 1) << i;
  EXPECT_FALSE(on_caller.load());
  pool->run(0, [&](size_t) { on_caller = true; });
  EXPECT_FALSE(on_caller.load());
}

TEST(WorkerPool, ServesBatchesFromSeveralThreadsAtOnce) {
  WorkerPool *pool = WorkerPool::get();
  ASSERT_TRUE(pool->start());
  std::vector<std::thread> callers;
  // Plain ints suffice: each caller has its own row, a batch hands each index out once, and a
  // caller's next round starts after run() returns. Twenty rounds therefore leave 20 in each slot.
  std::vector<std::vector<int>> slots(6, std::vector<int>(2000, 0));
  for (size_t c = 0; c < slots.size(); ++c) {
    // The row number is captured by value, since the loop changes it while earlier threads run.
    callers.emplace_back([&, c] {
      for (int round = 0; round < 20; ++round) {
        pool->run(slots[c].size(), [&](size_t i) { slots[c][i] += 1; });
      }
    });
  }
  for (std::thread &caller : callers)
    caller.join();
  for (const auto &batch : slots) {
    for (int value : batch)
      ASSERT_EQ(value, 20);
  }
}

// The directory is missing for both paths, yet the second reports its extension: that error takes
// precedence over the failed read.
TEST(CompileAll, CompilesEveryPathAndReportsEach) {
  Result<CompileResult> compiled = compile_all({"/nonexistent-dir/a.ts", "/nonexistent-dir/b.md"});
  ASSERT_FALSE(compiled.ok());
  EXPECT_EQ(compiled.error().reason,
            "/nonexistent-dir/a.ts: " + test::system_texts().path_not_found + "\n" +
                "/nonexistent-dir/b.md: Unknown file extension: Please provide a valid file "
                "extension: .js, .mjs, .jsx or .cjs for JavaScript, or .ts, .d.ts, .mts, .cts or "
                ".tsx for TypeScript");
}

// Whichever thread compiles which file, the message follows the order of the file list.
TEST(CompileAll, ReportsInListOrderWhateverTheSizes) {
  const std::string root = test::make_temp_directory("vorn-compile-all");
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    // Rising sizes: the threads finish the files in another order than the list's.
    std::string path = root + "/f" + std::to_string(i) + ".ts";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is compiled. Padding grows from 0 to 39000 spaces.
    std::ofstream(path) << "// @vorn-translate\n"
                        << std::string(size_t(i) * 1000, ' ') << "let = ;\n";
    paths.push_back(path);
  }
  Result<CompileResult> compiled = compile_all(paths);
  // Removed before the assertions, since a failing ASSERT leaves the test at once.
  std::filesystem::remove_all(root);
  ASSERT_FALSE(compiled.ok());
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream in(compiled.error().reason); std::getline(in, line);) {
    // A message may run over several lines; only those that begin with a path are kept.
    if (line.starts_with(root))
      lines.push_back(line);
  }
  // Fatal on a mismatch, because the loop below indexes one list by the size of the other.
  ASSERT_EQ(lines.size(), paths.size()) << compiled.error().reason;
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_TRUE(lines[i].starts_with(paths[i] + ":")) << i << ": " << lines[i];
}

} // namespace
} // namespace vorn::lib
