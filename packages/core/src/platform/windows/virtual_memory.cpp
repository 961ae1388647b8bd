/*
 * Address space is reserved without access, then made usable range by range on commit.
 */
#include "platform/virtual_memory.h"

#include <windows.h>

namespace vorn::platform {

void *reserve_pages(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
}

bool commit_pages(void *address, size_t bytes) {
  return VirtualAlloc(address, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void decommit_pages(void *address, size_t bytes) { VirtualFree(address, bytes, MEM_DECOMMIT); }

// MEM_RELEASE requires size zero and the exact address reserve_pages returned.
void release_pages(void *address, size_t) { VirtualFree(address, 0, MEM_RELEASE); }

} // namespace vorn::platform
