#include "platform/thread.h"

#include <windows.h>

namespace vorn::platform {

int current_processor() { return int(GetCurrentProcessorNumber()); }

// Windows gives each new thread of a process its own ideal processor, in turn, and wakes it there.
void rest_on_processor(size_t, int) {}

} // namespace vorn::platform
