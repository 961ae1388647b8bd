// The whole of one compileSync call below the Node-API binding: discovery, then compilation.
#pragma once

#include <string>
#include <vector>

#include "lib/compile_all.h"
#include "lib/error.h"

namespace vorn::lib {

Result<CompileResult> compile_sync(const std::vector<std::string> &patterns);

} // namespace vorn::lib
