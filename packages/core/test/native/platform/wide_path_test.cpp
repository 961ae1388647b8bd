// Windows paths between WTF-8 and UTF-16, and the long form handed to the system.
#if defined(_WIN32)
#include "platform/windows/wide_path.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// Compares exact converted strings to pin how Windows paths pass between WTF-8 and UTF-16, and
// what form long paths take when handed to the system.
TEST(WidePath, Wtf8AndUtf16RoundTripEvenUnpairedSurrogates) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"src\\page.tsx", L"src\\page.tsx"},
      {"\xC3\xA9\xE2\x82\xAC", L"\u00E9\u20AC"},
      {"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {"a\xED\xA0\x80", std::wstring{L'a', wchar_t(0xD800)}},
      {"\xED\xB0\x80z", std::wstring{wchar_t(0xDC00), L'z'}},
  };
  for (const auto &[wtf8, wide] : cases) {
    EXPECT_EQ(to_wide(wtf8), wide) << wtf8;
    EXPECT_EQ(from_wide(wide), wtf8) << wtf8;
  }
  // A byte that cannot be decoded becomes U+FFFD. That loses the byte, so this case cannot join
  // the round-trip table.
  EXPECT_EQ(to_wide("a\xFF"), (std::wstring{L'a', wchar_t(0xFFFD)}));
}

TEST(WidePath, LongPathsGetTheLongFormForTheSystemOnly) {
  EXPECT_EQ(system_path("src/a.ts"), L"src/a.ts");
  const std::string name(100, 'n');
  const std::wstring wide_name(100, L'n');
  EXPECT_EQ(system_path("C:\\" + name + "\\" + name + "/" + name),
            L"\\\\?\\C:\\" + wide_name + L"\\" + wide_name + L"\\" + wide_name);
  // Windows does not resolve dot segments behind the long prefix, so system_path must do it first:
  // name\name\..\name comes out as name\name.
  EXPECT_EQ(system_path("\\\\server\\share\\" + name + "\\" + name + "\\..\\" + name),
            L"\\\\?\\UNC\\server\\share\\" + wide_name + L"\\" + wide_name);
  std::wstring relative = system_path(name + "\\" + name + "\\" + name);
  EXPECT_TRUE(relative.starts_with(L"\\\\?\\")) << relative.size();
  EXPECT_TRUE(relative.ends_with(L"\\" + wide_name + L"\\" + wide_name + L"\\" + wide_name));
}

} // namespace
} // namespace vorn::platform
#endif
