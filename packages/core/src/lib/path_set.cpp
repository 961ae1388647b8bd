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

  // Whether the component last returned is a name, not a prefix or the root.
  bool at_name() const { return at_name_; }

  bool next(std::string_view &component) {
    at_name_ = false;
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
      if (component != "." || very_first) {
        at_name_ = true;
        return true;
      }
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
      // Overrides the Root stage that next() has just set, so the server and share, or what
      // follows a special prefix, come out as names with no root before them.
      stage_ = Stage::Names;
      return true;
    }
    // Setting bit 0x20 folds case for the letter test only; the component keeps its spelling, so
    // "C:" and "c:" differ.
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
  bool at_name_ = false;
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

size_t next_separator(std::string_view path, size_t from) {
  if constexpr (!platform::kWindowsPaths)
    return path.find('/', from);
  for (size_t at = from; at < path.size(); ++at) {
    if (platform::is_path_separator(path[at]))
      return at;
  }
  return std::string_view::npos;
}

// Whether a component "." (dropped, unless it is the path's first) begins at `at`.
bool dot_at(std::string_view path, size_t at) {
  return at < path.size() && path[at] == '.' &&
         (at + 1 == path.size() || platform::is_path_separator(path[at + 1]));
}

// Whether the path is written as its components joined (below), each separator standing for
// "/": a drive perhaps, then no doubled separator, no "." after the first component and no
// separator at the end. The paths of a walk are, on every system.
bool is_plain(std::string_view path) {
  size_t from = 0;
  if (platform::kWindowsPaths && path.size() >= 2 && path[1] == ':') {
    if (dot_at(path, 2))
      return false;
    from = 2;
  }
  for (size_t at = next_separator(path, from); at != std::string_view::npos;
       at = next_separator(path, at + 1)) {
    if (at + 1 == path.size() || platform::is_path_separator(path[at + 1]) || dot_at(path, at + 1))
      return false;
  }
  return true;
}

// An 8-byte word with each separator made "/": on Windows each "\" (0x5C ^ 0x73 = 0x2F). A
// byte's high bit is set in `nonzero` when it differs from "\", with no carry into the next.
uint64_t separators_as_slashes(uint64_t word) {
  if constexpr (!platform::kWindowsPaths)
    return word;
  constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
  uint64_t x = word ^ 0x5c5c5c5c5c5c5c5cull;
  uint64_t nonzero = ((x & kLow7) + kLow7) | x;
  uint64_t backslashes = ~nonzero & 0x8080808080808080ull;
  return word ^ ((backslashes >> 7) * 0x73);
}

} // namespace

// The hash of the components joined: a prefix and the root as they are, a "/" between two
// names. Equal paths join to the same text, which a plain path already is, its separators read
// as "/"; any other path is joined first.
uint64_t path_hash(std::string_view path) {
  if (is_plain(path))
    return hash_words(path, separators_as_slashes);
  std::string joined;
  Components components(path);
  bool after_name = false;
  for (std::string_view component; components.next(component);) {
    if (after_name && components.at_name())
      joined += '/';
    joined += component;
    after_name = components.at_name();
  }
  return hash_bytes(joined);
}

// Growing first keeps the table at most half full, so probing always meets an empty slot and ends.
// With 64 slots the 33rd path gives 66 > 64 and doubles the table. A duplicate leaves the first
// spelling in place.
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

// The size starts at 64 and doubles, staying a power of two as the mask requires. Stored paths are
// already distinct, so refilling needs their saved hashes but no comparisons.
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
