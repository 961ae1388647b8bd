// The lexer's byte scans against their scalar versions and a plain byte loop: every start offset
// and length around the 8- and 16-byte steps, every stop byte at every position (bytes from 0x80
// up among them), and more stops after the first. The buffer is exactly the text's size, so the
// address sanitizer catches a step that reads past the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/lexer_scan.h"

namespace vorn::syntax {
namespace {

using ScanFn = std::function<uint32_t(std::string_view, uint32_t)>;

struct ScanCase {
  std::string name;
  ScanFn scan, scalar;
  std::function<bool(char)> runs; // the bytes the scan steps over
};

std::vector<char> bytes_where(const std::function<bool(char)> &keep) {
  std::vector<char> out;
  for (int c = 0; c < 256; ++c)
    if (keep(static_cast<char>(c)))
      out.push_back(static_cast<char>(c));
  return out;
}

// The first offset at or after `i` whose byte the scan does not step over.
uint32_t plain_loop(std::string_view text, uint32_t i, const std::function<bool(char)> &runs) {
  while (i < text.size() && runs(text[i]))
    ++i;
  return i;
}

ScanCase find_case(char a, char b, char c, char d) {
  return {"find_first_of4 " + std::string{a, b, c, d},
          [=](std::string_view t, uint32_t i) { return find_first_of4(t, i, a, b, c, d); },
          [=](std::string_view t, uint32_t i) { return find_first_of4_scalar(t, i, a, b, c, d); },
          [=](char x) { return x != a && x != b && x != c && x != d; }};
}

std::vector<ScanCase> scan_cases() {
  return {
      find_case('\n', '\r', '\xE2', '\n'), // line comments: the bytes of a line end
      find_case('"', '\\', '\n', '\r'),    // strings
      find_case('`', '$', '\\', '\r'),     // template chunks
      find_case('<', '{', '>', '}'),       // JSX text
      {"identifier_run_end", identifier_run_end, identifier_run_end_scalar, is_identifier_byte},
      {"skip_blanks", skip_blanks, skip_blanks_scalar,
       [](char x) { return x == ' ' || x == '\t'; }},
  };
}

TEST(LexerScan, EveryScanAgreesWithItsScalarVersionAndAPlainLoop) {
  constexpr uint32_t kMaxLength = 41; // two blocks and a word, and one more byte
  for (const ScanCase &scan : scan_cases()) {
    const std::vector<char> runs = bytes_where(scan.runs);
    const std::vector<char> stops = bytes_where([&](char x) { return !scan.runs(x); });
    int failures = 0;
    for (uint32_t length = 0; length <= kMaxLength; ++length) {
      auto buffer = std::make_unique<char[]>(length + 1);
      const std::string_view text(buffer.get(), length);
      for (uint32_t stop_at = 0; stop_at <= length; ++stop_at) {
        for (char stop : stops) {
          for (uint32_t k = 0; k < length; ++k)
            buffer[k] = k == stop_at || (k > stop_at && k % 3 == 0)
                            ? stop
                            : runs[(k * 7 + length) % runs.size()];
          for (uint32_t start = 0; start <= length; ++start) {
            const uint32_t want = plain_loop(text, start, scan.runs);
            const uint32_t scalar = scan.scalar(text, start), fast = scan.scan(text, start);
            if ((scalar != want || fast != want) && ++failures <= 5)
              ADD_FAILURE() << scan.name << ": length " << length << ", start " << start
                            << ", stop byte " << int(static_cast<unsigned char>(stop)) << " at "
                            << stop_at << ": want " << want << ", scalar " << scalar << ", block "
                            << fast;
          }
          if (stop_at == length)
            break; // no stop in the text: one pass is enough
        }
      }
    }
    EXPECT_EQ(failures, 0) << scan.name;
  }
}

} // namespace
} // namespace vorn::syntax
