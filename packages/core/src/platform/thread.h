// Starting threads with a stack of a given size, which std::thread cannot choose, and where they
// sleep.
#pragma once

#include <cstddef>

namespace vorn::platform {

// Starts a thread that runs entry(argument) and is never joined. False when the system refused.
bool start_detached_thread(size_t stack_bytes, void (*entry)(void *), void *argument);

// The processor the calling thread runs on, or -1 where the system does not tell.
int current_processor();

// Moves the calling thread onto the index-th processor that it may run on, counted round from
// the one after processor `after` (-1: from the first), and lets it run on all of them again.
// Where the system wakes a thread on the processor it last ran on, this is where it wakes next.
// Does nothing where the system places threads itself or refuses.
void rest_on_processor(size_t index, int after);

} // namespace vorn::platform
