// The per-file pipeline up to the parser: file names, source kinds, reading and the library
// test.
#include "compiler/compile_file.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "compiler/read_source.h"
#include "compiler/source_kind_of.h"
#include "file_fixtures.h"

namespace vorn::compiler {
namespace {

using syntax::Extension;
using syntax::Language;
using syntax::ModuleKind;

// A path is first turned into a source kind or a rejection, and the later tests run real files
// through reading, UTF-8 checking and the search for the library's name. Tests that touch files
// share a fixture with a fresh directory, and most go through compile_file, while those about
// block reuse and size limits call read_source directly. The expected texts here put one prefix
// before both kinds of rejection, a bad extension and a bad file name.
const std::string kExtensionMessage = "Unknown file extension: " + std::string(kInvalidExtension);
const std::string kNameMessage = "Unknown file extension: " + std::string(kInvalidFileName);

TEST(SourceKindOf, FollowsTheExtensionTable) {
  struct Case {
    std::string path;
    Language language;
    ModuleKind module_kind;
    bool jsx;
    Extension extension;
  };
  // The extension decides language, module kind and JSX, except that a ".d" part in the name can
  // make it a declaration file. For .ts further parts may follow it, as in "a.d.css.ts". A name
  // that starts with ".d" stays plain TypeScript, as does "x.d/a.ts", where the ".d" belongs to
  // the directory, and .tsx has no declaration form.
  const Case cases[] = {
      {"a.js", Language::JavaScript, ModuleKind::Unambiguous, false, Extension::Js},
      {"a.mjs", Language::JavaScript, ModuleKind::Module, false, Extension::Mjs},
      {"a.cjs", Language::JavaScript, ModuleKind::CommonJS, false, Extension::Cjs},
      {"a.jsx", Language::JavaScript, ModuleKind::Unambiguous, true, Extension::Jsx},
      {"a.ts", Language::TypeScript, ModuleKind::Unambiguous, false, Extension::Ts},
      {"a.mts", Language::TypeScript, ModuleKind::Module, false, Extension::Mts},
      {"a.cts", Language::TypeScript, ModuleKind::CommonJS, false, Extension::Cts},
      {"a.tsx", Language::TypeScript, ModuleKind::Unambiguous, true, Extension::Tsx},
      {"src/x.y/page.test.tsx", Language::TypeScript, ModuleKind::Unambiguous, true,
       Extension::Tsx},
      // Declaration files, by name.
      {"types.d.ts", Language::TypeScriptDeclaration, ModuleKind::Unambiguous, false,
       Extension::Ts},
      {"a.d.css.ts", Language::TypeScriptDeclaration, ModuleKind::Unambiguous, false,
       Extension::Ts},
      {"dir/.d.ts", Language::TypeScript, ModuleKind::Unambiguous, false, Extension::Ts},
      {"x.d/a.ts", Language::TypeScript, ModuleKind::Unambiguous, false, Extension::Ts},
      {"a.d.mts", Language::TypeScriptDeclaration, ModuleKind::Module, false, Extension::Mts},
      {"a.d.cts", Language::TypeScriptDeclaration, ModuleKind::CommonJS, false, Extension::Cts},
      {".d.mts", Language::TypeScript, ModuleKind::Module, false, Extension::Mts},
      {"a.x.mts", Language::TypeScript, ModuleKind::Module, false, Extension::Mts},
      {"a.d.tsx", Language::TypeScript, ModuleKind::Unambiguous, true, Extension::Tsx},
  };
  for (const Case &c : cases) {
    auto kind = source_kind_of(c.path);
    // Stops the test on a rejection, since std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<syntax::SourceKind>(kind)) << c.path;
    const auto &k = std::get<syntax::SourceKind>(kind);
    EXPECT_EQ(k.language, c.language) << c.path;
    EXPECT_EQ(k.module_kind, c.module_kind) << c.path;
    EXPECT_EQ(k.jsx, c.jsx) << c.path;
    EXPECT_EQ(k.extension, c.extension) << c.path;
  }
}

// Windows separates names with "\\" too, and a drive's prefix is no part of a name.
TEST(SourceKindOf, FindsTheNameWithTheSystemsSeparators) {
  struct Case {
    std::string path;
    bool valid_on_windows, valid_elsewhere;
  };
  // Only the last case depends on the system. With "\\" as a separator the trailing one is dropped
  // and the name is "x.ts"; elsewhere it is an ordinary character, so the extension becomes "ts\\"
  // and is unknown.
  const Case cases[] = {
      {"src\\a.ts", true, true},        {"a.ts\\..", false, false},
      {"C:a.ts", true, true},           {"C:", false, false},
      {"C:\\", false, false},           {"src\\.", false, false},
      {"C:\\src\\x.ts\\", true, false},
  };
  for (const Case &c : cases) {
    bool valid = std::holds_alternative<syntax::SourceKind>(source_kind_of(c.path));
    EXPECT_EQ(valid, platform::kWindowsPaths ? c.valid_on_windows : c.valid_elsewhere) << c.path;
  }
}

TEST(SourceKindOf, RejectsOtherNames) {
  // Extensions match by exact case, and a leading dot starts a name rather than an extension, so
  // "dir/.ts" has none. Invalid UTF-8 anywhere in the name gives the file name message, even for
  // "\xFF.ts", whose extension alone would pass.
  const std::pair<std::string, std::string_view> cases[] = {
      {"notes.txt", kInvalidExtension}, {"Main.JS", kInvalidExtension},
      {"a.Ts", kInvalidExtension},      {"README", kInvalidExtension},
      {"dir/.ts", kInvalidExtension},   {"a.ts.bak", kInvalidExtension},
      {"a.", kInvalidExtension},        {"a.j\xFFs", kInvalidFileName}, // not valid UTF-8
      {"a/..", kInvalidFileName},       {"..", kInvalidFileName},
      {"/", kInvalidFileName},          {"", kInvalidFileName},
      {"\xFF.ts", kInvalidFileName},    {".", kInvalidFileName},
  };
  for (const auto &[path, message] : cases) {
    auto kind = source_kind_of(path);
    ASSERT_TRUE(std::holds_alternative<UnknownExtension>(kind)) << path;
    EXPECT_EQ(std::get<UnknownExtension>(kind).message, message) << path;
  }
}

// Gives each test its own empty directory and removes it with its contents afterwards, so names
// such as "short.ts" can recur across tests.
class CompileFileTest : public testing::Test {
protected:
  void SetUp() override { dir_ = test::make_temp_directory("vorn-compile"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string &name, const std::string &contents) {
    std::string path = dir_ + "/" + name;
    // Binary mode keeps Windows from translating line feeds, so the bytes on disk are exactly
    // those given. The temporary stream closes at the end of this statement, so the file is
    // complete before its path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  std::string dir_;
};

TEST_F(CompileFileTest, FileLevelFailuresAreOneDiagnostic) {
  struct Case {
    std::string name;
    std::string contents;
    std::string message;
  };
  // "Main.JS" mentions the library and still gets only the extension message. The last three hold
  // a lead byte without its continuation, an overlong form of "/" and an encoded surrogate. None
  // of them mentions the library, so the UTF-8 check must apply even to files that are otherwise
  // skipped.
  const Case cases[] = {
      {"notes.txt", "", kExtensionMessage},
      {"Main.JS", "@vorn-translate", kExtensionMessage},
      {"bad.ts", "const a = '\xC3';", "stream did not contain valid UTF-8"},
      {"overlong.ts", "\xC0\xAF", "stream did not contain valid UTF-8"},
      {"surrogate.ts", "\xED\xA0\x80", "stream did not contain valid UTF-8"},
  };
  for (const Case &c : cases) {
    std::string path = write(c.name, c.contents);
    FileResult result = compile_file(path);
    EXPECT_EQ(result.diagnostics, std::vector<std::string>{path + ": " + c.message}) << c.name;
    EXPECT_TRUE(result.keys.empty());
  }
}

TEST_F(CompileFileTest, AMissingFileReportsTheSystemError) {
  FileResult result = compile_file(dir_ + "/deleted.ts");
  EXPECT_EQ(result.diagnostics,
            std::vector<std::string>{dir_ + "/deleted.ts: " + test::system_texts().not_found});
  // This directory exists, but a path ending in ".." has no file name, so it is rejected by name
  // and no system error appears.
  FileResult directory = compile_file(dir_ + "/..");
  EXPECT_EQ(directory.diagnostics, std::vector<std::string>{dir_ + "/..: " + kNameMessage});
}

TEST_F(CompileFileTest, ReadingADirectoryReportsTheSystemError) {
  // The .ts ending gets the directory past the extension check, so the failure comes from reading
  // it.
  std::filesystem::create_directory(dir_ + "/folder.ts");
  FileResult result = compile_file(dir_ + "/folder.ts");
  EXPECT_EQ(result.diagnostics,
            std::vector<std::string>{dir_ + "/folder.ts: " + test::system_texts().read_directory});
}

TEST_F(CompileFileTest, AFifoInPlaceOfTheFileDoesNotBlock) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs in the file system";
#else
  std::string path = dir_ + "/pipe.ts";
  // Nothing opens the writing end, so a plain blocking open for reading would wait forever. The
  // mode lets the owner read and write, which rules out a permission error as the outcome.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  FileResult result = compile_file(path);
  EXPECT_TRUE(result.diagnostics.empty());
  EXPECT_TRUE(result.keys.empty());
#endif
}

// A thread reads its next file into the block of the last one it released: texts still held
// must never be overwritten, and a reused block must hold exactly the new file.
TEST_F(CompileFileTest, ReadBlocksAreReusedOnlyOnceReleased) {
  auto text_of = [](const std::variant<Source, ReadError> &read) {
    return std::string(std::get<Source>(read).text());
  };
  std::string long_text(5000, 'a'), short_text = "short";
  {
    // Both results are alive together, so the second read must not take the block that still holds
    // the first text.
    auto first = read_source(write("long.ts", long_text), "");
    auto second = read_source(write("short.ts", short_text), "");
    EXPECT_EQ(text_of(first), long_text);
    EXPECT_EQ(text_of(second), short_text);
  }
  // Locals are destroyed in reverse order, so the block with the 5000 letters was released last.
  // Reading "short" after that would show leftover letters if the length were not reset.
  auto reused = read_source(write("short.ts", short_text), "");
  // The short text is still held here, so this longer read must leave it intact.
  auto fresh = read_source(write("long.ts", long_text), "");
  EXPECT_EQ(text_of(reused), short_text);
  EXPECT_EQ(text_of(fresh), long_text);
  auto empty = read_source(write("empty.ts", ""), "");
  EXPECT_EQ(text_of(empty), "");
}

TEST_F(CompileFileTest, FilesNotMentioningTheLibraryYieldNothing) {
  // The near misses lack the last letter, change the case or use a space. The final text is a
  // syntax error behind a byte-order mark, and its empty result shows that the parser is not
  // reached. Its literal is split because the "c" of "const" would otherwise be read as part of
  // the hex escape.
  for (const std::string text : {"", "@vorn-translat", "@Vorn-translate", "@vorn translate (",
                                 "\xEF\xBB\xBF"
                                 "const = ;"}) {
    FileResult result = compile_file(write("a.ts", text));
    EXPECT_TRUE(result.diagnostics.empty()) << text;
    EXPECT_TRUE(result.keys.empty());
  }
}

TEST_F(CompileFileTest, TheDisplayPathReplacesInvalidUtf8) {
  // The byte 0xFF cannot occur in UTF-8, so the diagnostic shows U+FFFD in its place. The name
  // message also wins over the one for the unknown .txt extension.
  std::string path = dir_ + "/bad\xFF.txt";
  write("bad\xFF.txt", "");
  FileResult result = compile_file(path);
  EXPECT_EQ(result.diagnostics,
            std::vector<std::string>{dir_ + "/bad\xEF\xBF\xBD.txt: " + kNameMessage});
}

// Files at or above the size limit are streamed in 1 MiB chunks: sequences and the needle may
// straddle two chunks. A small limit stands in for 4 GiB.
TEST_F(CompileFileTest, OversizedFilesAreStreamedThroughTheSameChecks) {
  const size_t mib = size_t(1) << 20;
  // Overwrites letters instead of inserting, so the text stays exactly 3 MiB as long as the insert
  // ends within it, and the chunk borders stay at 1 and 2 MiB.
  auto big = [&](size_t at, const std::string &insert) {
    std::string text(3 * mib, 'a');
    text.replace(at, insert.size(), insert);
    return text;
  };
  struct Case {
    std::string text;
    bool mentions;
    bool valid;
  };
  // At mib - 7 the first chunk ends with "@vorn-t" and the next starts with "ranslate"; at 3 * mib
  // - 15 the 15-byte needle ends on the last byte. The four-byte character is split two and two.
  // "\xC3" is refuted by the "a" opening the next chunk, while "\xE2" is only known to be
  // incomplete when the file ends.
  const Case cases[] = {
      {big(mib - 7, "@vorn-translate"), true, true},
      {big(2 * mib - 1, "@vorn-translate"), true, true},
      {big(3 * mib - 15, "@vorn-translate"), true, true},
      {big(mib - 2, "\xF0\x9F\x98\x80"), false, true},
      {big(mib - 7, "@vorn-translat"), false, true},
      {big(2 * mib - 1, "\xC3"), false, false},
      {big(3 * mib - 1, "\xE2"), false, false},
  };
  for (const Case &c : cases) {
    std::string path = write("big.ts", c.text);
    auto read = read_source(path, "@vorn-translate", 1024);
    if (!c.valid) {
      ASSERT_TRUE(std::holds_alternative<ReadError>(read));
      EXPECT_EQ(std::get<ReadError>(read).message, "stream did not contain valid UTF-8");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Source>(read));
    const Source &source = std::get<Source>(read);
    // An oversized source carries no text, only whether the needle was found, so callers must look
    // at too_large before using text().
    EXPECT_TRUE(source.too_large);
    EXPECT_TRUE(source.text().empty());
    EXPECT_EQ(source.mentions_needle, c.mentions);
  }
  // One byte is below the same limit, so this file is read whole and keeps its text.
  auto small = read_source(write("small.ts", "x"), "@vorn-translate", 1024);
  ASSERT_TRUE(std::holds_alternative<Source>(small));
  EXPECT_EQ(std::get<Source>(small).text(), "x");
  EXPECT_FALSE(std::get<Source>(small).too_large);
}

} // namespace
} // namespace vorn::compiler
