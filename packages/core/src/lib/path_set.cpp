#include "lib/path_set.h"

#include "support/hash.h"

namespace vorn::lib {
namespace {

// The components of a path, one at a time, as equality sees them.
class Components {
public:
  explicit Components(std::string_view path) : path_(path) {}

  bool next(std::string_view &component) {
    if (at_ == 0 && !path_.empty() && path_[0] == '/') {
      component = path_.substr(0, 1);
      at_ = 1;
      return true;
    }
    while (true) {
      while (at_ < path_.size() && path_[at_] == '/')
        ++at_;
      if (at_ >= path_.size())
        return false;
      size_t end = path_.find('/', at_);
      if (end == std::string_view::npos)
        end = path_.size();
      bool very_first = at_ == 0;
      component = path_.substr(at_, end - at_);
      at_ = end;
      if (component != "." || very_first)
        return true;
    }
  }

private:
  std::string_view path_;
  size_t at_ = 0;
};

} // namespace

bool paths_equal(std::string_view a, std::string_view b) {
  Components left(a), right(b);
  std::string_view x, y;
  while (true) {
    bool more_left = left.next(x), more_right = right.next(y);
    if (more_left != more_right)
      return false;
    if (!more_left)
      return true;
    if (x != y)
      return false;
  }
}

uint64_t path_hash(std::string_view path) {
  Components components(path);
  uint64_t hash = 0x9e3779b97f4a7c15ull;
  for (std::string_view component; components.next(component);) {
    hash = hash_mix(hash ^ hash_bytes(component), 0xe7037ed1a0b428dbull);
  }
  return hash;
}

bool PathSet::insert(std::string path) {
  if ((paths_.size() + 1) * 2 > slots_.size())
    grow();
  uint64_t hash = path_hash(path);
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint32_t index = slots_[slot];
    if (index == kEmpty) {
      slots_[slot] = uint32_t(paths_.size());
      paths_.push_back(std::move(path));
      hashes_.push_back(hash);
      return true;
    }
    if (hashes_[index] == hash && paths_equal(paths_[index], path))
      return false;
  }
}

void PathSet::grow() {
  slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, kEmpty);
  size_t mask = slots_.size() - 1;
  for (uint32_t index = 0; index < paths_.size(); ++index) {
    size_t slot = hashes_[index] & mask;
    while (slots_[slot] != kEmpty)
      slot = (slot + 1) & mask;
    slots_[slot] = index;
  }
}

} // namespace vorn::lib
