// Starting threads with a stack of a given size, which std::thread cannot choose.
#pragma once

#include <cstddef>

namespace vorn::platform {

// Starts a thread that runs entry(argument) and is never joined. False when the system refused.
bool start_detached_thread(size_t stack_bytes, void (*entry)(void *), void *argument);

} // namespace vorn::platform
