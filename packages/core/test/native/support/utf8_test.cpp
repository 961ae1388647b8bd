// UTF-8 validation and the lossy conversion used for display paths.
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const std::pair<std::string, bool> kValidityCases[] = {
    {"", true},
    {"plain ascii text that is longer than eight bytes", true},
    {"\xC3\xA9", true},
    {"\xE2\x82\xAC", true},
    {"\xF0\x9F\x98\x80", true},
    {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
    {"\xEF\xBB\xBF", true},     // byte-order mark
    {std::string("a\0b", 3), true},
    {"\x80", false},         // lone continuation byte
    {"\xC3", false},         // truncated
    {"abcdefgh\xC3", false}, // truncated after an ASCII run
    {"\xC0\xAF", false},     // overlong
    {"\xC1\xBF", false},
    {"\xE0\x80\xAF", false},
    {"\xF0\x80\x80\xAF", false},
    {"\xED\xA0\x80", false},     // surrogate
    {"\xF4\x90\x80\x80", false}, // above U+10FFFF
    {"\xF5\x80\x80\x80", false},
    {"\xFF", false},
    {"\xE2\x82", false},
    {"\xE2\x82x", false},
    {"ab\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC", true},
    {"\xF0\x9F\x98\xC3\xA9", false},        // cut short by the next sequence
    {std::string(40, 'a') + "\xC3", false}, // after whole ASCII blocks
    {std::string(33, 'a') + "\xC3\xA9" + std::string(40, 'b'), true},
    {std::string(31, 'a') + "\xE2\x82\xAC" + std::string(64, 'c') + "\x80", false},
};

TEST(Utf8, ValidatesWellFormedTextOnly) {
  for (const auto &[text, valid] : kValidityCases) {
    EXPECT_EQ(is_valid_utf8(text), valid) << testing::PrintToString(text);
  }
}

TEST(Utf8, StreamValidationAgreesWhereverTheTextIsSplit) {
  for (const auto &[text, valid] : kValidityCases) {
    for (size_t split = 0; split <= text.size(); ++split) {
      Utf8StreamValidator stream;
      std::string_view view(text);
      stream.feed(view.substr(0, split));
      stream.feed(view.substr(split));
      EXPECT_EQ(stream.finish(), valid) << testing::PrintToString(text) << " split at " << split;
    }
    Utf8StreamValidator bytewise;
    for (char c : text)
      bytewise.feed(std::string_view(&c, 1));
    EXPECT_EQ(bytewise.finish(), valid) << testing::PrintToString(text) << " byte by byte";
  }
}

TEST(Utf8, LossyReplacesEachMaximalInvalidPart) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82x", "\xEF\xBF\xBDx"},           // one truncated sequence, one U+FFFD
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // no valid prefix: one per byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
      {"ok \xC3\xA9", "ok \xC3\xA9"},
  };
  for (const auto &[input, expected] : cases) {
    EXPECT_EQ(utf8_lossy(input), expected) << testing::PrintToString(input);
  }
}

// Windows paths are WTF-8: an unpaired surrogate of a file name is three bytes and one U+FFFD.
TEST(Utf8, Wtf8LossyReplacesEachSurrogateOnce) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xED\xA0\x80.ts", "a" + fffd + ".ts"},                    // U+D800
      {"\xED\xBF\xBF\xED\xA0\x80", fffd + fffd},                   // U+DFFF, then U+D800
      {"\xF0\x9F\x98\x80\xED\xB0\x80", "\xF0\x9F\x98\x80" + fffd}, // a pair, then a low one
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},                            // U+D7FF is no surrogate
      {"\xED\xA0", fffd + fffd},                                   // truncated: as in UTF-8
      {"x\xFFy", "x" + fffd + "y"},
  };
  for (const auto &[input, expected] : cases)
    EXPECT_EQ(wtf8_lossy(input), expected) << testing::PrintToString(input);
}

} // namespace
} // namespace vorn
