#include "lib/compile_all.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "compiler/compile_file.h"
#include "lib/pool.h"
#include "support/utf8.h"
#if defined(__wasi__)
#include "lib/wasi_helpers.h"
#endif

namespace vorn::lib {
namespace {

// A job that threw instead of returning its FileResult; it fails the whole call. The result
// then holds the exception's text, if any, as its only diagnostic.
enum class Fault : uint8_t { None, OutOfMemory, Internal };

void compile_into(const std::string &path, compiler::FileResult &result, Fault &fault) noexcept {
  try {
    result = compiler::compile_file(path);
  } catch (const std::bad_alloc &) {
    fault = Fault::OutOfMemory;
  } catch (const std::exception &error) {
    fault = Fault::Internal;
    try {
      result = compiler::FileResult{{error.what()}, {}};
    } catch (...) {
    }
  } catch (...) {
    fault = Fault::Internal;
  }
}

Error fault_error(Fault fault, const compiler::FileResult &result, const std::string &path) {
  std::string shown = display_path(path);
  if (fault == Fault::OutOfMemory)
    return {kGenericFailure, "out of memory while compiling " + shown};
  std::string reason = "internal error while compiling " + shown;
  if (!result.diagnostics.empty() && !result.diagnostics[0].empty())
    reason += ": " + result.diagnostics[0];
  return {kGenericFailure, reason};
}

// Byte-wise order of the UTF-8 texts: unsigned bytes, a prefix first.
bool utf8_less(const std::string &a, const std::string &b) {
  return std::string_view(a) < std::string_view(b);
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
  // The first call creates the pool even when it has no file: its size is fixed then. Its
  // threads start with the first file.
  WorkerPool *pool = WorkerPool::get();
  if (!paths.empty() && !pool->start())
    return Error{kGenericFailure, "could not start any worker thread"};
  // Each job writes its own slot of both; the merge reads the results where they were written.
  std::vector<compiler::FileResult> results(paths.size());
  std::vector<Fault> faults(paths.size());
  auto job = [&](size_t i) { compile_into(paths[i], results[i], faults[i]); };
#if defined(__wasi__)
  std::optional<Error> failed = run_jobs_with_helpers(
      paths, job, [&](size_t i, compiler::FileResult &&result) { results[i] = std::move(result); });
  if (failed)
    return std::move(*failed);
#else
  // Files are handed out in walk order, one at a time: a thread that drew a large file takes
  // fewer others, which keeps the threads' finishing times close without sorting by size.
  pool->run(paths.size(), job);
#endif

  for (size_t i = 0; i < faults.size(); ++i) {
    if (faults[i] != Fault::None)
      return fault_error(faults[i], results[i], paths[i]);
  }
  return merge_results(results);
}

} // namespace vorn::lib
