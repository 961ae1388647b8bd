// How this system spells paths. Paths above this layer are bytes: UTF-8 on POSIX, and on
// Windows WTF-8, the same encoding that also holds a UTF-16 name's unpaired surrogates.
#pragma once

namespace vorn::platform {

#if defined(_WIN32)
inline constexpr bool kWindowsPaths = true;
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr bool kWindowsPaths = false;
inline constexpr char kPathSeparator = '/';
#endif

// "/" everywhere, and "\" too on Windows.
constexpr bool is_path_separator(char c) { return c == '/' || (kWindowsPaths && c == '\\'); }

} // namespace vorn::platform
