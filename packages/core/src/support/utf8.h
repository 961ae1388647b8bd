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

// The same for WTF-8, where a surrogate of UTF-16 may stand alone as three bytes: each such
// surrogate is one U+FFFD.
std::string wtf8_lossy(std::string_view bytes);

// A path as users see it: valid Unicode, with U+FFFD for what is not (the system's paths are
// UTF-8 on POSIX and WTF-8 on Windows).
std::string display_path(std::string_view path);

// Validates a text that arrives in pieces, a sequence possibly split between two of them.
class Utf8StreamValidator {
public:
  // False as soon as the bytes so far cannot begin a valid text.
  bool feed(std::string_view bytes);
  // Whether everything fed is valid and no sequence is left unfinished.
  bool finish() const { return valid_ && pending_size_ == 0; }

private:
  unsigned char pending_[4] = {};
  size_t pending_size_ = 0;
  bool valid_ = true;
};

} // namespace vorn
