#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace vorn::platform {
namespace {

// strerror_r has two signatures: the XSI one returns 0 and fills the buffer, the GNU one
// (glibc with _GNU_SOURCE, which C++ compilers define there) returns the text, which may or
// may not be the buffer. Overloads take whichever the C library declares.
[[maybe_unused]] const char *text_of(int result, const char *buffer) {
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char *text_of(const char *result, const char *) { return result; }

} // namespace

std::string error_description(int error_number) {
  char buffer[256] = {};
  const char *text = text_of(strerror_r(error_number, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0')
    return "Unknown error " + std::to_string(error_number);
  return text;
}

int invalid_path_error() { return EINVAL; }

} // namespace vorn::platform
