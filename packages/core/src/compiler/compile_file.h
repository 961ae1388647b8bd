// One source file from its path to its FileResult: name check, read, library test, parse,
// scope analysis, translation analysis. Runs on worker threads, many files at once.
#pragma once

#include <string>

#include "compiler/file_result.h"

namespace vorn::compiler {

// Every problem of the file is a diagnostic in the result; throws only std::bad_alloc.
FileResult compile_file(const std::string &path);

} // namespace vorn::compiler
