#include "platform/virtual_memory.h"

#include <sys/mman.h>

namespace vorn::platform {

// Pages of a private anonymous mapping cost memory only once touched, so the reserve is mapped
// readable and writable at once and committing is free.
void *reserve_pages(size_t bytes) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_NORESERVE)
  flags |= MAP_NORESERVE;
#endif
  void *base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool commit_pages(void *, size_t) { return true; }

void decommit_pages(void *address, size_t bytes) { ::madvise(address, bytes, MADV_DONTNEED); }

void release_pages(void *address, size_t bytes) { ::munmap(address, bytes); }

} // namespace vorn::platform
