#include "platform/thread.h"

#include <sched.h>

#include <cstring>

namespace vorn::platform {

int current_processor() { return sched_getcpu(); }

void rest_on_processor(size_t index, int after) {
  // A system with more processors than a cpu_set_t holds refuses the call: nothing moves.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    return;
  size_t count = size_t(CPU_COUNT(&allowed));
  if (count < 2)
    return;
  // `after` is -1 or a processor: the walk round begins at the next one and ends within one
  // turn, since `skip` is below the count of allowed processors.
  size_t skip = index % count;
  int target = after;
  do
    target = (target + 1) % CPU_SETSIZE;
  while (!CPU_ISSET(target, &allowed) || skip-- != 0);
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(target, &only);
  // The thread is on `target` when the first call returns. Should the second fail (the
  // process's processors changed meanwhile), every processor is asked for: the system keeps
  // those the process may use.
  if (sched_setaffinity(0, sizeof only, &only) != 0)
    return;
  if (sched_setaffinity(0, sizeof allowed, &allowed) != 0) {
    std::memset(&allowed, 0xff, sizeof allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
  }
}

} // namespace vorn::platform
