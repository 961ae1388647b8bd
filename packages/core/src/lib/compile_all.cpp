#include "lib/compile_all.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>

#include "compiler/compile_file.h"
#include "lib/pool.h"
#include "platform/file_status.h"
#include "support/utf8.h"
#if defined(__wasi__)
#include "lib/wasi_helpers.h"
#endif

namespace vorn::lib {
namespace {

// A job that threw instead of returning its FileResult; it fails the whole call.
enum class Fault : uint8_t { None, OutOfMemory, Internal };

struct Slot {
  compiler::FileResult result;
  Fault fault = Fault::None;
  std::string what;
};

void compile_into(const std::string &path, Slot &slot) noexcept {
  try {
    slot.result = compiler::compile_file(path);
  } catch (const std::bad_alloc &) {
    slot.fault = Fault::OutOfMemory;
  } catch (const std::exception &error) {
    slot.fault = Fault::Internal;
    try {
      slot.what = error.what();
    } catch (...) {
    }
  } catch (...) {
    slot.fault = Fault::Internal;
  }
}

Error fault_error(const Slot &slot, const std::string &path) {
  std::string shown = display_path(path);
  if (slot.fault == Fault::OutOfMemory)
    return {kGenericFailure, "out of memory while compiling " + shown};
  std::string reason = "internal error while compiling " + shown;
  if (!slot.what.empty())
    reason += ": " + slot.what;
  return {kGenericFailure, reason};
}

// Byte-wise order of the UTF-8 texts: unsigned bytes, a prefix first.
bool utf8_less(const std::string &a, const std::string &b) {
  return std::string_view(a) < std::string_view(b);
}

// The order in which the pool takes the files: the largest first, so that the last files
// handed out are small and the threads finish together instead of waiting for one that drew a
// large file near the end. The sizes are looked up on the pool, a stat per file. With one
// thread there is nothing to balance: walk order.
std::vector<size_t> compile_order(const std::vector<std::string> &paths, WorkerPool &pool) {
  std::vector<size_t> order(paths.size());
  std::iota(order.begin(), order.end(), size_t(0));
  if (pool.size() < 2 || paths.size() <= pool.size())
    return order;
  std::vector<uint64_t> sizes(paths.size(), 0);
  pool.run(paths.size(), [&](size_t i) { sizes[i] = platform::file_size(paths[i]).value_or(0); });
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

} // namespace

Result<CompileResult> merge_results(std::vector<compiler::FileResult> &results) {
  // Sorting brings equal keys together, so duplicates go with one pass after the sort.
  std::vector<std::string> keys;
  std::vector<std::string> diagnostics;
  for (compiler::FileResult &result : results) {
    for (std::string &key : result.keys)
      keys.push_back(std::move(key));
    for (std::string &diagnostic : result.diagnostics)
      diagnostics.push_back(std::move(diagnostic));
  }
  if (!diagnostics.empty()) {
    std::string reason;
    for (size_t i = 0; i < diagnostics.size(); ++i) {
      if (i > 0)
        reason += '\n';
      reason += diagnostics[i];
    }
    return Error{kGenericFailure, std::move(reason)};
  }
  std::sort(keys.begin(), keys.end(), utf8_less);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return CompileResult{std::move(keys)};
}

Result<CompileResult> compile_all(std::vector<std::string> paths) {
  WorkerPool *pool = WorkerPool::get();
  if (pool == nullptr)
    return Error{kGenericFailure, "could not start any worker thread"};
  std::vector<Slot> slots(paths.size());
  std::vector<size_t> order = compile_order(paths, *pool);
#if defined(__wasi__)
  std::optional<Error> failed = run_jobs_with_helpers(
      paths, [&](size_t i) { compile_into(paths[i], slots[i]); },
      [&](size_t i, compiler::FileResult &&result) { slots[i].result = std::move(result); });
  if (failed)
    return std::move(*failed);
#else
  pool->run(paths.size(), [&](size_t k) { compile_into(paths[order[k]], slots[order[k]]); });
#endif

  std::vector<compiler::FileResult> results;
  results.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].fault != Fault::None)
      return fault_error(slots[i], paths[i]);
    results.push_back(std::move(slots[i].result));
  }
  return merge_results(results);
}

} // namespace vorn::lib
