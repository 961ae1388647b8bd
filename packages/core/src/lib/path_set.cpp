#include "lib/path_set.h"

#include "platform/path.h"
#include "support/hash.h"

namespace vorn::lib {
namespace {

// The components of a path, one at a time, as equality sees them: a Windows prefix (a drive
// "C:", or a network "\\server\share" given as a marker and its two names), a root, then the
// names between separators.
class Components {
public:
  explicit Components(std::string_view path) : path_(path) {}

  bool next(std::string_view &component) {
    if (stage_ == Stage::Prefix) {
      stage_ = Stage::Root;
      if (take_prefix(component))
        return true;
    }
    if (stage_ == Stage::Root) {
      stage_ = Stage::Names;
      if (at_ < path_.size() && platform::is_path_separator(path_[at_])) {
        component = "/";
        return true;
      }
    }
    while (true) {
      while (at_ < path_.size() && platform::is_path_separator(path_[at_]))
        ++at_;
      if (at_ >= path_.size())
        return false;
      size_t end = at_;
      while (end < path_.size() && !platform::is_path_separator(path_[end]))
        ++end;
      bool very_first = at_ == 0;
      component = path_.substr(at_, end - at_);
      at_ = end;
      if (component != "." || very_first)
        return true;
    }
  }

private:
  enum class Stage : uint8_t { Prefix, Root, Names };

  bool take_prefix(std::string_view &component) {
    if (!platform::kWindowsPaths || path_.size() < 2)
      return false;
    if (platform::is_path_separator(path_[0]) && platform::is_path_separator(path_[1])) {
      // "\\?\" and "\\.\" (verbatim and device paths) are prefixes of their own.
      bool special = path_.size() >= 4 && (path_[2] == '?' || path_[2] == '.') &&
                     platform::is_path_separator(path_[3]);
      component = !special ? "//" : path_[2] == '?' ? "//?" : "//.";
      at_ = special ? 4 : 2;
      stage_ = Stage::Names;
      return true;
    }
    char letter = char(path_[0] | 0x20);
    if (letter >= 'a' && letter <= 'z' && path_[1] == ':') {
      component = path_.substr(0, 2);
      at_ = 2;
      return true;
    }
    return false;
  }

  std::string_view path_;
  size_t at_ = 0;
  Stage stage_ = Stage::Prefix;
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

namespace {

// Whether the path is written as its components joined by "/", the root's "/" included: no
// doubled separator, no "." after the first component, no separator at the end and, on
// Windows, no "\\" or prefix. Most paths of a walk are.
bool is_plain(std::string_view path) {
  if (platform::kWindowsPaths &&
      (path.find('\\') != std::string_view::npos || (path.size() >= 2 && path[1] == ':')))
    return false;
  for (size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
    std::string_view after = path.substr(at + 1);
    if (after.empty() || after[0] == '/' ||
        (after[0] == '.' && (after.size() == 1 || after[1] == '/')))
      return false;
  }
  return true;
}

} // namespace

// The hash of the components joined by "/", a "/" of the root or a prefix counting as the
// separator after it: equal paths join to the same text, which a plain path already is.
uint64_t path_hash(std::string_view path) {
  if (is_plain(path))
    return hash_bytes(path);
  std::string joined;
  Components components(path);
  for (std::string_view component; components.next(component);) {
    if (!joined.empty() && !platform::is_path_separator(joined.back()))
      joined += '/';
    joined += component;
  }
  return hash_bytes(joined);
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
