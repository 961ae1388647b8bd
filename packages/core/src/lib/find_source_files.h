// Source discovery: from the call's glob patterns to the set of files to compile.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/error.h"
#include "lib/path_set.h"

namespace vorn::lib {

// Walks each distinct base directory once, in full, and keeps every regular file that some
// pattern matches. The first walk error fails the whole discovery. `on_first_file`, if given,
// runs once, when the first file is selected.
Result<PathSet> find_source_files(const std::vector<std::string> &patterns,
                                  const std::function<void()> &on_first_file = {});

} // namespace vorn::lib
