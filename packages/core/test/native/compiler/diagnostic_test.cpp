// Diagnostic texts to the byte: line and column counting and the two shapes.
#include "compiler/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::compiler {
namespace {

struct PositionCase {
  std::string text;
  uint32_t offset;
  std::string expected; // "line:column"
};

TEST(FormatDiagnostic, CountsLinesByLineFeedAndColumnsByBytes) {
  const PositionCase cases[] = {
      {"", 0, "1:1"},
      {"abc", 0, "1:1"},
      {"ab\ncd", 4, "2:2"},
      {"ab\ncd", 2, "1:3"}, // the line feed itself belongs to line 1
      {"ab\ncd", 3, "2:1"},
      {"a\r\nb", 3, "2:1"},
      {"a\r\nb", 1, "1:2"},
      {"a\rb\rc", 4, "1:5"}, // carriage returns alone end no line
      {"a\xE2\x80\xA8"
       "b",
       4, "1:5"},                  // nor does U+2028
      {"\xC3\xA9x", 2, "1:3"},     // a two-byte character counts two columns
      {"\xEF\xBB\xBFx", 3, "1:4"}, // a byte-order mark counts three
      {"\ta", 1, "1:2"},           // a tab counts one
      {"ab\ncd", 99, "2:3"},       // past the end: the end
      {"ab\n", 3, "2:1"},
      {"\n\n\n", 3, "4:1"},
  };
  for (const PositionCase &c : cases) {
    EXPECT_EQ(format_diagnostic(c.text, "f.ts", c.offset, "m"), "f.ts:" + c.expected + ": m")
        << "offset " << c.offset << " in " << testing::PrintToString(c.text);
  }
}

TEST(FormatDiagnostic, PrintsPathAndMessageUnchanged) {
  EXPECT_EQ(
      format_diagnostic("x", "C:/my dir/a b.tsx", 0, "translation key must be a static string"),
      "C:/my dir/a b.tsx:1:1: translation key must be a static string");
  EXPECT_EQ(format_diagnostic("x", "", 0, ""), ":1:1: ");
  EXPECT_EQ(format_diagnostic("abc", "p", UINT32_MAX, "m"), "p:1:4: m");
}

TEST(FileDiagnostic, IsPathColonSpaceMessage) {
  EXPECT_EQ(file_diagnostic("src/a.ts", "parser panicked"), "src/a.ts: parser panicked");
}

TEST(JoinedFileDiagnostics, OneLinePerMessageWithoutATrailingLineFeed) {
  const std::vector<std::string> two = {"Expected `;` but found `)`", "Unexpected token"};
  EXPECT_EQ(joined_file_diagnostics("src/a b.ts", two),
            "src/a b.ts: Expected `;` but found `)`\nsrc/a b.ts: Unexpected token");
  EXPECT_EQ(joined_file_diagnostics("a.ts", {"only"}), "a.ts: only");
  EXPECT_EQ(joined_file_diagnostics("a.ts", {"", ""}), "a.ts: \na.ts: ");
}

} // namespace
} // namespace vorn::compiler
