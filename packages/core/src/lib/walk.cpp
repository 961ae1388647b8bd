#include "lib/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <tuple>
#include <vector>

#include "compiler/read_source.h"
#include "support/utf8.h"

namespace vorn::lib {
namespace {

EntryType type_of_mode(mode_t mode) {
  if (S_ISREG(mode))
    return EntryType::File;
  if (S_ISDIR(mode))
    return EntryType::Directory;
  if (S_ISLNK(mode))
    return EntryType::Symlink;
  return EntryType::Other;
}

std::optional<EntryType> type_of_dirent(unsigned char d_type) {
  switch (d_type) {
  case DT_REG:
    return EntryType::File;
  case DT_DIR:
    return EntryType::Directory;
  case DT_LNK:
    return EntryType::Symlink;
  case DT_UNKNOWN:
    return std::nullopt;
  default:
    return EntryType::Other;
  }
}

std::string join(const std::string &directory, const char *name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/')
    path += '/';
  path += name;
  return path;
}

// An open directory, listed with getdents64 into a buffer of its own. opendir would add an
// fstat of every directory, a system call that costs as much as listing a small one.
class DirectoryHandle {
public:
  static constexpr size_t kBufferBytes = 32 * 1024;

  // Null with errno set when the directory cannot be opened.
  static std::unique_ptr<DirectoryHandle> open(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      return nullptr;
    return std::unique_ptr<DirectoryHandle>(new DirectoryHandle(fd));
  }
  DirectoryHandle(const DirectoryHandle &) = delete;
  DirectoryHandle &operator=(const DirectoryHandle &) = delete;
  ~DirectoryHandle() { ::close(fd_); }

  // The next entry, nullptr at the end; errno is set (and non-zero) when the listing failed.
  const dirent64 *next() {
    if (position_ == end_) {
      ssize_t read = ::getdents64(fd_, buffer_.get(), kBufferBytes);
      if (read <= 0)
        return nullptr;
      position_ = 0;
      end_ = size_t(read);
    }
    const auto *entry = reinterpret_cast<const dirent64 *>(buffer_.get() + position_);
    position_ += entry->d_reclen;
    return entry;
  }

private:
  explicit DirectoryHandle(int fd) : fd_(fd), buffer_(new char[kBufferBytes]) {}
  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
};

// One directory being listed: through its open handle, or, once the handle had to be closed
// to stay within the limit, from the entries read ahead into memory.
struct Frame {
  std::string path;
  std::unique_ptr<DirectoryHandle> handle;
  std::vector<std::pair<std::string, unsigned char>> rest;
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
      return WalkError{root, EINVAL};
    struct stat info;
    if (lstat(root.c_str(), &info) != 0)
      return WalkError{root, errno};
    EntryType type = type_of_mode(info.st_mode);
    visit_(root, type);
    bool descend = type == EntryType::Directory;
    // A base directory given as a link to a directory is listed under the link's path.
    if (type == EntryType::Symlink && stat(root.c_str(), &info) == 0) {
      descend = S_ISDIR(info.st_mode);
    }
    if (descend) {
      if (auto error = open(root))
        return error;
    }
    return drain();
  }

private:
  std::optional<WalkError> drain() {
    while (!stack_.empty()) {
      std::string name;
      unsigned char d_type = DT_UNKNOWN;
      bool more = false;
      if (auto error = next_name(stack_.back(), name, d_type, more))
        return error;
      if (!more) {
        close_top();
        continue;
      }
      std::string path = join(stack_.back().path, name.c_str());
      std::optional<EntryType> type = type_of_dirent(d_type);
      if (!type) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
          return WalkError{path, errno};
        type = type_of_mode(info.st_mode);
      }
      visit_(path, *type);
      if (*type == EntryType::Directory) {
        if (auto error = open(path))
          return error;
      }
    }
    return std::nullopt;
  }

  static bool is_dot_or_dot_dot(const char *name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
  }

  std::optional<WalkError> next_name(Frame &frame, std::string &name, unsigned char &d_type,
                                     bool &more) {
    if (frame.handle == nullptr) {
      more = frame.next_rest < frame.rest.size();
      if (more)
        std::tie(name, d_type) = std::move(frame.rest[frame.next_rest++]);
      return std::nullopt;
    }
    while (true) {
      errno = 0;
      const dirent64 *entry = frame.handle->next();
      if (entry == nullptr) {
        if (errno != 0)
          return WalkError{std::nullopt, errno};
        more = false;
        return std::nullopt;
      }
      if (is_dot_or_dot_dot(entry->d_name))
        continue;
      name = entry->d_name;
      d_type = entry->d_type;
      more = true;
      return std::nullopt;
    }
  }

  std::optional<WalkError> open(const std::string &path) {
    if (open_handles_ == kMaxOpenDirectories) {
      if (auto error = read_ahead_oldest())
        return error;
    }
    std::unique_ptr<DirectoryHandle> handle = DirectoryHandle::open(path);
    if (handle == nullptr)
      return WalkError{path, errno};
    stack_.push_back({path, std::move(handle), {}, 0});
    ++open_handles_;
    return std::nullopt;
  }

  // Reads the rest of the outermost open directory into memory and closes its handle.
  std::optional<WalkError> read_ahead_oldest() {
    for (Frame &frame : stack_) {
      if (frame.handle == nullptr)
        continue;
      std::string name;
      unsigned char d_type;
      for (bool more = true; more;) {
        if (auto error = next_name(frame, name, d_type, more))
          return error;
        if (more)
          frame.rest.emplace_back(std::move(name), d_type);
      }
      frame.handle.reset();
      --open_handles_;
      return std::nullopt;
    }
    return std::nullopt;
  }

  void close_top() {
    if (stack_.back().handle != nullptr)
      --open_handles_;
    stack_.pop_back();
  }

  const WalkVisitor &visit_;
  std::vector<Frame> stack_;
  size_t open_handles_ = 0;
};

} // namespace

std::optional<WalkError> walk(const std::string &root, const WalkVisitor &visit) {
  return Walk(visit).run(root);
}

std::string walk_error_text(const WalkError &error) {
  std::string text = compiler::system_error_text(error.error_number);
  if (!error.path)
    return text;
  return "IO error for operation on " + utf8_lossy(*error.path) + ": " + text;
}

} // namespace vorn::lib
