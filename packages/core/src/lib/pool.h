// The process-wide pool of worker threads that compiles files. Created on first use, sized
// then from VORN_TRANSLATE_NUM_THREADS, never shut down; its threads start with the first file
// to compile. Calls from several JavaScript threads share it, each waiting for its own batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn::lib {

inline constexpr size_t kMaxThreads = 65535;

// The pool size for a value of the thread-count setting (nullopt when it is not set): a
// positive decimal integer is taken (at most kMaxThreads); 0, absent or anything else means
// the number of logical processors, at least 1.
size_t thread_count_from_setting(std::optional<std::string_view> setting, size_t processors);

// The same for the setting that VORN_TRANSLATE_NUM_THREADS holds now. The processors are
// counted only when the setting gives no count: on Linux that reads a file, which costs a
// first call about as much as starting a thread.
size_t thread_count_from_environment(size_t (*count_processors)());

class WorkerPool {
public:
  // The pool, created with its size by the first caller. Starts no thread.
  static WorkerPool *get();

  // Starts the threads the first time: the caller pays for one thread start, and the others
  // come up in the background. False if no thread could start, then and on every later call.
  bool start();

  // Runs job(i) for every i in [0, count) on pool threads, handing out indices one at a time
  // so that a few large files do not hold up a fixed share of the work. Returns when all
  // have run. `job` must not throw; start() must have returned true.
  void run(size_t count, const std::function<void(size_t)> &job);

private:
  struct Batch;
  explicit WorkerPool(size_t threads);
  void work();
  static void thread_main(void *pool);
  static void first_thread_main(void *pool);

  size_t threads_ = 0; // asked for; fewer run if the system refused some
  struct Shared;
  Shared *shared_;
};

} // namespace vorn::lib
