/*
 * Formats a system error through the platform layer, which also picks the number shown.
 */
#include "support/system_error_text.h"

#include "platform/system_error.h"

namespace vorn {

std::string system_error_text(int error_number) {
  return platform::error_description(error_number) + " (os error " +
         std::to_string(platform::shown_error_number(error_number)) + ")";
}

} // namespace vorn
