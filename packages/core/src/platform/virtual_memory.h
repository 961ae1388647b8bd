// Address space reserved in one piece and backed by memory page by page, for the arenas.
#pragma once

#include <cstddef>

namespace vorn::platform {

// Reserves `bytes` of address space, none of it usable yet. Null when the system refused.
void *reserve_pages(size_t bytes);

// Makes [address, address + bytes) of a reserve readable and writable. False when the system
// has no memory left for it.
bool commit_pages(void *address, size_t bytes);

// Gives the memory behind committed pages back to the system; they must be committed again
// before the next use.
void decommit_pages(void *address, size_t bytes);

// Releases a whole reserve.
void release_pages(void *address, size_t bytes);

} // namespace vorn::platform
