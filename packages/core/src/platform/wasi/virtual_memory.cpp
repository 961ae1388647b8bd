// WebAssembly memory only grows: there is no address space to reserve apart from it, so the
// arenas take their blocks from the allocator.
#include "platform/virtual_memory.h"

namespace vorn::platform {

void *reserve_pages(size_t) { return nullptr; }

bool commit_pages(void *, size_t) { return false; }

void decommit_pages(void *, size_t) {}

void release_pages(void *, size_t) {}

} // namespace vorn::platform
