// Where a pool thread goes to sleep: it is moved, never left bound to one processor.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vorn::platform {
namespace {

#if defined(__linux__)
cpu_set_t allowed_now() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  return set;
}

// Each case runs on a thread of its own, which may be narrowed to two processors first.
void expect_moved_and_free(bool narrowed, size_t index, int after) {
  std::thread([&] {
    if (narrowed) {
      cpu_set_t all = allowed_now();
      cpu_set_t two;
      CPU_ZERO(&two);
      for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
          CPU_SET(cpu, &two);
          ++kept;
        }
      ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    }
    cpu_set_t before = allowed_now();
    rest_on_processor(index, after);
    cpu_set_t after_call = allowed_now();
    EXPECT_TRUE(CPU_EQUAL(&before, &after_call)) << index << " after " << after;
    int now = current_processor(); // -1 in the portable build, which moves nothing
    EXPECT_TRUE(now < 0 || CPU_ISSET(now, &before)) << index << " after " << after;
  }).join();
}
#endif

TEST(Processor, ARestingThreadMayStillRunAnywhereItCouldBefore) {
  // Indices past the processor count wrap around; -1 counts from the first processor.
  const std::vector<size_t> indices = {0, 1, 7, 1000, size_t(-1)};
  for (bool narrowed : {false, true})
    for (size_t index : indices)
      for (int after : {-1, 0, current_processor()}) {
#if defined(__linux__)
        expect_moved_and_free(narrowed, index, after);
#else
        (void)narrowed;
        rest_on_processor(index, after);
#endif
      }
}

} // namespace
} // namespace vorn::platform
