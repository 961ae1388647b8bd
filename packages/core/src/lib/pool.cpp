#include "lib/pool.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <deque>
// A libc++ built without threads (wasi-libc's) says so with one macro before LLVM 20 and with
// another since.
#if defined(_LIBCPP_HAS_NO_THREADS) || (defined(_LIBCPP_HAS_THREADS) && !_LIBCPP_HAS_THREADS)
#define VORN_NO_STD_THREADS 1
#endif
#if !defined(VORN_NO_STD_THREADS)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "compiler/read_source.h"
#include "platform/thread.h"
#include "support/arena.h"

namespace vorn::lib {

namespace {

// The count a setting gives, or nullopt when it leaves the choice to the processor count.
std::optional<size_t> thread_count_in(std::optional<std::string_view> setting) {
  if (!setting || setting->empty())
    return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(setting->data(), setting->data() + setting->size(), value);
  bool all_digits = end == setting->data() + setting->size();
  if (error == std::errc::result_out_of_range && all_digits)
    return kMaxThreads;
  if (error != std::errc() || !all_digits || value == 0)
    return std::nullopt;
  return std::min<uint64_t>(value, kMaxThreads);
}

size_t thread_count_for(size_t processors) {
  return processors == 0 ? 1 : std::min(processors, kMaxThreads);
}

} // namespace

size_t thread_count_from_setting(std::optional<std::string_view> setting, size_t processors) {
  return thread_count_in(setting).value_or(thread_count_for(processors));
}

size_t thread_count_from_environment(size_t (*count_processors)()) {
  const char *setting = std::getenv("VORN_TRANSLATE_NUM_THREADS");
  std::optional<std::string_view> value;
  if (setting != nullptr)
    value = setting;
  if (std::optional<size_t> count = thread_count_in(value))
    return *count;
  return thread_count_for(count_processors());
}

#if defined(VORN_NO_STD_THREADS)

// A C++ library built without threads (wasi-libc's) leaves the pool to the calling thread,
// which runs every job of a batch itself.
struct WorkerPool::Shared {};

WorkerPool *WorkerPool::get() {
  static WorkerPool pool(1);
  return &pool;
}

WorkerPool::WorkerPool(size_t threads) : threads_(threads), shared_(nullptr) {}

bool WorkerPool::start() { return true; }

void WorkerPool::run(size_t count, const std::function<void(size_t)> &job) {
  for (size_t i = 0; i < count; ++i)
    job(i);
}

#else

// The parser guards its recursion with syntax::kMaxNestingDepth (4096 levels). Measured on the
// JavaScript grammar, parsing plus scope analysis takes at most about 800 bytes of stack per
// level (nested calls `f(f(...))` are the deepest), so about 3 MiB at the limit. 64 MiB leaves
// a wide margin for the TypeScript and JSX grammar and the analysis walk. The stack is
// reserved address space; only the pages touched cost memory.
//
// AddressSanitizer builds give every frame red zones, several times its size: the same depth
// then needs a larger stack.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VORN_ADDRESS_SANITIZER)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
constexpr size_t kWorkerStackBytes = size_t(kAddressSanitizer ? 256 : 64) << 20;

// Address space each worker takes its arenas' blocks from (see reserve_arena_memory); a file
// whose arena needs more goes on with blocks from the system allocator. AddressSanitizer
// builds keep to the allocator, which lets them see a use of an arena after its release.
constexpr size_t kArenaReserveBytes = size_t(64) << 20;
// What each new worker maps ahead of its first files: arena and read buffer of most files.
// 1 MiB of arena, not 256 KiB, takes a first call over an application's tree at 15 threads
// about 0.45 ms (3%) sooner, for 4 MB more at its peak; the arena keeps up to 4 MiB anyway.
constexpr size_t kWarmArenaBytes = size_t(1) << 20;
constexpr size_t kWarmReadBytes = size_t(64) << 10;

struct WorkerPool::Batch {
  const std::function<void(size_t)> *job;
  size_t count;
  std::atomic<size_t> next{0};
  // Guarded by Shared::mutex: workers inside the batch, and whether it left the queue.
  size_t workers = 0;
  bool dequeued = false;
  std::condition_variable finished;
};

struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable work_available;
  std::deque<Batch *> queue;
  std::once_flag start;
  // Where each worker goes to sleep once started: see thread_main.
  int caller_processor = -1;
  std::atomic<size_t> started{0};
};

WorkerPool *WorkerPool::get() {
  // Never destroyed: detached workers may still wait on the pool while the process exits.
  static WorkerPool *pool = [] {
    size_t threads =
        thread_count_from_environment([] { return size_t(std::thread::hardware_concurrency()); });
    return new WorkerPool(threads);
  }();
  return pool;
}

WorkerPool::WorkerPool(size_t threads) : threads_(threads), shared_(new Shared) {}

// The caller starts one thread, which starts the others: the first call that compiles pays for
// one thread start, and the rest come up while it walks the directories.
bool WorkerPool::start() {
  std::call_once(shared_->start, [this] {
    shared_->caller_processor = platform::current_processor();
    if (!platform::start_detached_thread(kWorkerStackBytes, &WorkerPool::first_thread_main, this))
      threads_ = 0;
  });
  return threads_ != 0;
}

void WorkerPool::first_thread_main(void *pool) {
  // A system that refuses more threads leaves a smaller pool, not a failed one.
  for (size_t i = 1; i < static_cast<WorkerPool *>(pool)->threads_; ++i) {
    if (!platform::start_detached_thread(kWorkerStackBytes, &WorkerPool::thread_main, pool))
      break;
  }
  thread_main(pool);
}

void WorkerPool::thread_main(void *argument) {
  auto *pool = static_cast<WorkerPool *>(argument);
  // Without the reserve, arenas use the system allocator: slower to start, not wrong.
  if (!kAddressSanitizer && reserve_arena_memory(kArenaReserveBytes))
    warm_arena_memory(kWarmArenaBytes);
  // The threads start while the first call that compiles walks: the memory that most files
  // need is mapped then, instead of page by page under the first files, which a later call
  // does not pay.
  compiler::warm_read_buffer(kWarmReadBytes);
  // Linux wakes a thread on the processor it last ran on while that one looks idle. Threads
  // that start together often end up asleep on the same processor; woken together by the
  // first batch, one then waits out the other's time slice, 3 ms or more of a 10 ms batch.
  // Each goes to sleep on a processor of its own instead, the caller's last.
  platform::rest_on_processor(pool->shared_->started.fetch_add(1), pool->shared_->caller_processor);
  pool->work();
}

void WorkerPool::work() {
  std::unique_lock lock(shared_->mutex);
  while (true) {
    shared_->work_available.wait(lock, [this] { return !shared_->queue.empty(); });
    Batch *batch = shared_->queue.front();
    ++batch->workers;
    lock.unlock();
    for (size_t i; (i = batch->next.fetch_add(1, std::memory_order_relaxed)) < batch->count;) {
      (*batch->job)(i);
    }
    lock.lock();
    // Every index is taken: no one else may join this batch.
    if (!batch->dequeued) {
      batch->dequeued = true;
      std::erase(shared_->queue, batch);
    }
    if (--batch->workers == 0)
      batch->finished.notify_all();
  }
}

void WorkerPool::run(size_t count, const std::function<void(size_t)> &job) {
  if (count == 0)
    return;
  Batch batch;
  batch.job = &job;
  batch.count = count;
  std::unique_lock lock(shared_->mutex);
  shared_->queue.push_back(&batch);
  shared_->work_available.notify_all();
  // Once dequeued, all indices were handed out; once no worker is inside, all have run.
  batch.finished.wait(lock, [&] { return batch.dequeued && batch.workers == 0; });
}

#endif

} // namespace vorn::lib
