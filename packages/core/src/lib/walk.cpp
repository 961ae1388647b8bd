#include "lib/walk.h"

#include <memory>
#include <tuple>
#include <vector>

#include "platform/directory.h"
#include "platform/system_error.h"
#include "support/system_error_text.h"
#include "support/utf8.h"

namespace vorn::lib {
namespace {

// A drive alone ("C:") names the drive's current directory: "C:" and "a" make "C:a".
bool is_drive(const std::string &path) {
  return platform::kWindowsPaths && path.size() == 2 && path[1] == ':';
}

// Where the names below `directory` begin once it is in `path`: after a separator added to it,
// unless it ends with one already or is a drive.
size_t start_names(std::string &path) {
  if (!path.empty() && !platform::is_path_separator(path.back()) && !is_drive(path))
    path += platform::kPathSeparator;
  return path.size();
}

// One directory being listed: through its open listing, or, once the listing had to be closed
// to stay within the limit, from the entries read ahead into memory.
struct Frame {
  size_t names_at; // where the names of its entries begin in the walk's path
  platform::Directory listing;
  std::vector<std::pair<std::string, std::optional<EntryType>>> rest;
  size_t next_rest = 0;
};

class Walk {
public:
  explicit Walk(const WalkVisitor &visit) : visit_(visit) {}
  Walk(const Walk &) = delete;
  Walk &operator=(const Walk &) = delete;

  std::optional<WalkError> run(const std::string &root) {
    // The system would see the path only up to a NUL; refuse it rather than walk another one.
    if (root.find('\0') != std::string::npos)
      return WalkError{root, platform::invalid_path_error()};
    EntryType type;
    if (int error = platform::entry_type(root, type))
      return WalkError{root, error};
    visit_(root, type);
    // A base directory given as a link to a directory is listed under the link's path.
    bool descend = type == EntryType::Directory ||
                   (type == EntryType::Symlink && platform::leads_to_directory(root));
    if (descend) {
      path_ = root;
      if (auto error = open(nullptr))
        return error;
    }
    return drain();
  }

private:
  std::optional<WalkError> drain() {
    while (!stack_.empty()) {
      std::string_view name;
      std::optional<EntryType> type;
      bool more = false;
      if (auto error = next_name(stack_.back(), name, type, more))
        return error;
      if (!more) {
        close_top();
        continue;
      }
      // Every entry's path is made in the one buffer, over the previous sibling's name.
      path_.resize(stack_.back().names_at);
      path_ += name;
      if (!type) {
        EntryType looked_up;
        if (int error = platform::entry_type(path_, looked_up))
          return WalkError{path_, error};
        type = looked_up;
      }
      visit_(path_, *type);
      if (*type == EntryType::Directory) {
        if (auto error = open(&stack_.back()))
          return error;
      }
    }
    return std::nullopt;
  }

  // `name` is valid until the next call on the same frame.
  std::optional<WalkError> next_name(Frame &frame, std::string_view &name,
                                     std::optional<EntryType> &type, bool &more) {
    if (frame.listing == nullptr) {
      more = frame.next_rest < frame.rest.size();
      if (more)
        std::tie(name, type) = frame.rest[frame.next_rest++];
      return std::nullopt;
    }
    platform::DirectoryEntry entry;
    int error = 0;
    more = platform::next_entry(*frame.listing, entry, error);
    if (error != 0)
      return WalkError{std::nullopt, error};
    if (more) {
      name = entry.name;
      type = entry.type;
    }
    return std::nullopt;
  }

  // Opens the directory at path_, an entry of `parent`'s unless it is the root, and lists it
  // next. Through the parent's open listing, where it still has one, the system looks up the
  // last name alone.
  std::optional<WalkError> open(Frame *parent) {
    if (open_listings_ == kMaxOpenDirectories) {
      if (auto error = read_ahead_oldest())
        return error;
    }
    int error = 0;
    platform::DirectoryListing *holder = parent != nullptr ? parent->listing.get() : nullptr;
    platform::Directory listing =
        platform::open_directory(path_, error, holder, holder != nullptr ? parent->names_at : 0);
    if (listing == nullptr)
      return WalkError{path_, error};
    stack_.push_back({start_names(path_), std::move(listing), {}, 0});
    ++open_listings_;
    return std::nullopt;
  }

  // Reads the rest of the outermost open directory into memory and closes its listing.
  std::optional<WalkError> read_ahead_oldest() {
    for (Frame &frame : stack_) {
      if (frame.listing == nullptr)
        continue;
      std::string_view name;
      std::optional<EntryType> type;
      for (bool more = true; more;) {
        if (auto error = next_name(frame, name, type, more))
          return error;
        if (more)
          frame.rest.emplace_back(name, type);
      }
      frame.listing.reset();
      --open_listings_;
      return std::nullopt;
    }
    return std::nullopt;
  }

  void close_top() {
    if (stack_.back().listing != nullptr)
      --open_listings_;
    stack_.pop_back();
  }

  const WalkVisitor &visit_;
  std::string path_;
  std::vector<Frame> stack_;
  size_t open_listings_ = 0;
};

} // namespace

std::optional<WalkError> walk(const std::string &root, const WalkVisitor &visit) {
  return Walk(visit).run(root);
}

std::string walk_error_text(const WalkError &error) {
  std::string text = system_error_text(error.error_number);
  if (!error.path)
    return text;
  return "IO error for operation on " + display_path(*error.path) + ": " + text;
}

} // namespace vorn::lib
