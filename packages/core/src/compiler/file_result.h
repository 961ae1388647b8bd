// What one file's compilation hands back to the driver: owned texts only, nothing that points
// into the file's text or arena.
#pragma once

#include <string>
#include <vector>

namespace vorn::compiler {

struct FileResult {
  std::vector<std::string> diagnostics; // finished texts, in the order they were found
  std::vector<std::string> keys;        // the file's distinct key entries, in any order
};

} // namespace vorn::compiler
