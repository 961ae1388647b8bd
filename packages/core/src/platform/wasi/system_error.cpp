// wasi-libc's errors carry WASI's own numbers; users see the host's number for the same error
// and wasi-libc's description of it.
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

#include "platform/wasi/host.h"

namespace vorn::platform {

std::string error_description(int error_number) {
  const char *text = std::strerror(error_number);
  if (text == nullptr || *text == '\0')
    return "Unknown error " + std::to_string(error_number);
  return text;
}

int invalid_path_error() { return EINVAL; }

int shown_error_number(int error_number) { return wasi::host_error_number(error_number); }

} // namespace vorn::platform
