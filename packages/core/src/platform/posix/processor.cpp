#include "platform/thread.h"

namespace vorn::platform {

// Portable POSIX has no way to name or choose a processor.
int current_processor() { return -1; }

void rest_on_processor(size_t, int) {}

} // namespace vorn::platform
