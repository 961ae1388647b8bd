// A set of paths under component-wise equality: "src/app" and "src//app/" are one path,
// "./src" and "src" are two. Keeps the first spelling inserted.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "support/hash.h"

namespace vorn::lib {

// The path's components joined by "/": repeated and trailing separators and "." components
// (except a leading one) dropped, ".." kept as it is, a root kept as a leading "/".
std::string path_key(std::string_view path);

class PathSet {
public:
  // False when an equal path is already in the set.
  bool insert(std::string path);
  std::vector<std::string> &paths() { return paths_; }
  size_t size() const { return paths_.size(); }

private:
  std::vector<std::string> paths_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> keys_;
};

} // namespace vorn::lib
