// wasi-libc as Debian builds it has no threads.
#include "platform/thread.h"

namespace vorn::platform {

bool start_detached_thread(size_t, void (*)(void *), void *) { return false; }

} // namespace vorn::platform
