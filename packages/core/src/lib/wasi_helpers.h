// The worker pool of the WebAssembly build. Its C library has no threads, so the JavaScript
// host runs further instances of the module, each on a worker thread of its own (helpers): a
// batch's jobs are shared out between this instance and them, one path at a time, and each
// helper hands back the FileResult of every file it compiled.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compiler/file_result.h"
#include "lib/error.h"

namespace vorn::lib {

// Runs every job of the batch exactly once: local(i) on this instance, or on a helper, whose
// result for path i arrives through remote(i, result). Returns an error when a helper failed
// (a trap, out of memory, a helper thread that stopped): the whole call then fails with it.
std::optional<Error>
run_jobs_with_helpers(const std::vector<std::string> &paths,
                      const std::function<void(size_t)> &local,
                      const std::function<void(size_t, compiler::FileResult &&)> &remote);

} // namespace vorn::lib
