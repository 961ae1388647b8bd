// UTF-8 validation and lossy conversion for file texts and path names read from the system.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// Well-formed UTF-8 as the Unicode standard defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence at the end.
bool is_valid_utf8(std::string_view bytes);

// The text with every maximal ill-formed subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

} // namespace vorn
