/*
 * Turns the patterns into base directories to walk and compiled globs, then keeps each file the
 * walks report that some glob matches.
 */
#include "lib/find_source_files.h"

#include "lib/glob.h"
#include "lib/walk.h"

namespace vorn::lib {

Result<PathSet> find_source_files(const std::vector<std::string> &patterns,
                                  const std::function<void()> &on_first_file) {
  PathSet base_dirs;
  for (const std::string &pattern : patterns)
    base_dirs.insert(base_dir(pattern));

  std::vector<Glob> globs;
  globs.reserve(patterns.size());
  for (const std::string &pattern : patterns)
    globs.emplace_back(pattern);

  PathSet files;
  auto select = [&](const std::string &path, EntryType type) {
    if (type != EntryType::File)
      return;
    for (Glob &glob : globs) {
      if (glob.matches(path)) {
        // Tested before the insert: the set is empty only until the first match, so the callback
        // runs once.
        if (files.paths().empty() && on_first_file)
          on_first_file();
        files.insert(path);
        return;
      }
    }
  };
  for (const std::string &root : base_dirs.paths()) {
    if (auto error = walk(root, select))
      return Error{kGenericFailure, walk_error_text(*error)};
  }
  return files;
}

} // namespace vorn::lib
