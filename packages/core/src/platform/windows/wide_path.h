// Paths between this program's WTF-8 and the wide-character (UTF-16) API of Windows.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

// UTF-16 of a WTF-8 path: a surrogate encoded on its own comes back as that unit. A byte that
// begins no sequence becomes U+FFFD (paths from the system or from JavaScript have none).
std::wstring to_wide(std::string_view path);

// WTF-8 of UTF-16 text: a pair is one four-byte sequence, an unpaired surrogate three bytes.
std::string from_wide(std::wstring_view text);

// The form of `path` handed to the system. Paths too long for the classic limit of 260 units
// are made absolute (from the current directory) and get the "\\?\" prefix ("\\?\UNC\" for a
// network path), which lifts the limit; shorter ones are passed as they are.
std::wstring system_path(std::string_view path);

} // namespace vorn::platform
