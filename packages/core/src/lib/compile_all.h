// Compiles every selected file on the worker pool and merges the per-file results into the
// sorted key list or one error carrying every diagnostic.
#pragma once

#include <string>
#include <vector>

#include "compiler/file_result.h"
#include "lib/error.h"

namespace vorn::lib {

struct CompileResult {
  std::vector<std::string> translation_keys; // distinct, sorted by their UTF-8 bytes
};

Result<CompileResult> compile_all(std::vector<std::string> paths);

// Merges results in index order: keys deduplicated, diagnostics appended file by file. Any
// diagnostic makes the error, whose reason is all of them joined by "\n".
Result<CompileResult> merge_results(std::vector<compiler::FileResult> &results);

} // namespace vorn::lib
