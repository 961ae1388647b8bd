// The text users see for a failed system call.
#pragma once

#include <string>

namespace vorn {

// The system's description of an error number, then " (os error N)", e.g.
// "No such file or directory (os error 2)".
std::string system_error_text(int error_number);

} // namespace vorn
