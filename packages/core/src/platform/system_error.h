// The operating system's errors: its description of an error number. Every platform function
// that can fail returns the system's error number (errno on POSIX, GetLastError on Windows),
// 0 for success; the text shown to users is made from these above this layer.
#pragma once

#include <string>

namespace vorn::platform {

// The system's description of an error number, e.g. "No such file or directory".
std::string error_description(int error_number);

// The number users see for an error: the system's own, except under WASI, whose numbers
// differ from the host's (its ENOENT is 44): there the host's number for the same error.
#if defined(__wasi__)
int shown_error_number(int error_number);
#else
inline int shown_error_number(int error_number) { return error_number; }
#endif

// The number of the system's error for a path it cannot name (one holding a NUL byte).
int invalid_path_error();

} // namespace vorn::platform
