#include "lib/compile_sync.h"

#include "lib/find_source_files.h"
#include "lib/pool.h"

namespace vorn::lib {

Result<CompileResult> compile_sync(const std::vector<std::string> &patterns) {
  // The pool's threads start while this thread walks on, from the first file it selects; none
  // compiles before the walk ends.
  Result<PathSet> files = find_source_files(patterns, [] { WorkerPool::get()->start(); });
  if (!files.ok())
    return std::move(files.error());
  return compile_all(std::move(files.value().paths()));
}

} // namespace vorn::lib
