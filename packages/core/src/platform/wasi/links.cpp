// Node 18's WASI resolves the relative target of a link against its preopened directory (here
// the host's root) instead of the link's own directory, so `base -> ../src` would lead
// elsewhere. stat, which follows a link at the end of a path, gets the link's target resolved
// here first; a link inside a path is the host's to follow, and it does so correctly. The linker
// sends the module's stat here (--wrap); directories are listed by the host's own file system
// (directory.cpp), which follows links as the system does.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

extern "C" int __real_stat(const char *path, struct stat *info);

namespace {

// `path` with every link at its end replaced by the link's target; at most 40 of them, as
// POSIX systems allow, after which the call meets the link itself and fails as the host says.
std::string without_final_links(const char *path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[4096];
    ssize_t length = ::readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || size_t(length) == sizeof target)
      break;
    std::string next(target, size_t(length));
    size_t slash = current.rfind('/');
    if (next.front() != '/' && slash != std::string::npos)
      next.insert(0, current, 0, slash + 1);
    current = std::move(next);
  }
  return current;
}

} // namespace

extern "C" int __wrap_stat(const char *path, struct stat *info) {
  return __real_stat(without_final_links(path).c_str(), info);
}
