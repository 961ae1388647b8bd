#include "lib/compile_sync.h"

#include "lib/find_source_files.h"
#include "lib/pool.h"

namespace vorn::lib {

Result<CompileResult> compile_sync(const std::vector<std::string> &patterns) {
  // The first call's threads start while this thread walks; none compiles before the walk ends.
  WorkerPool::get();
  Result<PathSet> files = find_source_files(patterns);
  if (!files.ok())
    return std::move(files.error());
  return compile_all(std::move(files.value().paths()));
}

} // namespace vorn::lib
