/*
 * Starts detached pthreads, handing entry and argument over in a heap-allocated Start.
 */
#include "platform/thread.h"

#include <pthread.h>

namespace vorn::platform {
namespace {

struct Start {
  void (*entry)(void *);
  void *argument;
};

void *run(void *start) {
  // Copied and freed before the entry runs, because an entry that never returns would keep the
  // allocation.
  Start copy = *static_cast<Start *>(start);
  delete static_cast<Start *>(start);
  copy.entry(copy.argument);
  return nullptr;
}

} // namespace

bool start_detached_thread(size_t stack_bytes, void (*entry)(void *), void *argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return false;
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto *start = new Start{entry, argument};
  pthread_t thread;
  bool started = pthread_create(&thread, &attributes, &run, start) == 0;
  // The new thread owns start only if creation succeeded; otherwise run never executes to free it.
  if (!started)
    delete start;
  pthread_attr_destroy(&attributes);
  return started;
}

} // namespace vorn::platform
