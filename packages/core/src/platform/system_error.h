// The operating system's errors: its description of an error number. Every platform function
// that can fail returns the system's error number (errno on POSIX, GetLastError on Windows),
// 0 for success; the text shown to users is made from these above this layer.
#pragma once

#include <string>

namespace vorn::platform {

// The system's description of an error number, e.g. "No such file or directory".
std::string error_description(int error_number);

// The number of the system's error for a path it cannot name (one holding a NUL byte).
int invalid_path_error();

} // namespace vorn::platform
