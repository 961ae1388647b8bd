#include "platform/thread.h"

#include <process.h>
#include <windows.h>

namespace vorn::platform {
namespace {

struct Start {
  void (*entry)(void *);
  void *argument;
};

unsigned __stdcall run(void *start) {
  Start copy = *static_cast<Start *>(start);
  delete static_cast<Start *>(start);
  copy.entry(copy.argument);
  return 0;
}

} // namespace

bool start_detached_thread(size_t stack_bytes, void (*entry)(void *), void *argument) {
  auto *start = new Start{entry, argument};
  // The size is reserved address space; pages are committed as the stack grows into them.
  uintptr_t thread = _beginthreadex(nullptr, unsigned(stack_bytes), &run, start,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) {
    delete start;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

} // namespace vorn::platform
