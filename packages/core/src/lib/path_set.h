// A set of paths under component-wise equality: "src/app" and "src//app/" are one path,
// "./src" and "src" are two. Keeps the first spelling inserted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::lib {

// Components are split by runs of "/"; a leading "/" is a root component of its own; a "."
// is dropped except as the very first component; ".." is an ordinary name.
bool paths_equal(std::string_view a, std::string_view b);
uint64_t path_hash(std::string_view path);

class PathSet {
public:
  // False when an equal path is already in the set.
  bool insert(std::string path);
  std::vector<std::string> &paths() { return paths_; }
  size_t size() const { return paths_.size(); }

private:
  void grow();

  std::vector<std::string> paths_;
  std::vector<uint64_t> hashes_;
  // Open addressing over indices into paths_; kEmpty marks a free slot.
  static constexpr uint32_t kEmpty = UINT32_MAX;
  std::vector<uint32_t> slots_;
};

} // namespace vorn::lib
