// Small helpers the command-line tools share: whole-file reads, file lists, and running work on
// threads whose stacks are as large as the worker pool's, so that deep input behaves here as it
// does in the module.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::tools {

inline constexpr size_t kWorkerStackBytes = size_t(64) << 20;

// Regular files only: a folder named `x.js` (packages ship those) is no file to read.
inline std::optional<std::string> read_file(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string buffer(size_t(st.st_size), '\0');
    size_t got = 0;
    ssize_t n = 0;
    while (got < buffer.size() && (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0) {
      got += size_t(n);
    }
    if (n >= 0) {
      buffer.resize(got);
      text = std::move(buffer);
    }
  } else if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
  } else {
    errno = EINVAL; // a FIFO, socket or device: reading could block or never end
  }
  ::close(fd);
  return text;
}

// Paths from the command line; "@list.txt" stands for the paths in list.txt, one a line.
inline std::vector<std::string> collect_paths(const std::vector<std::string> &args) {
  std::vector<std::string> paths;
  for (const std::string &arg : args) {
    if (!arg.starts_with("@")) {
      paths.push_back(arg);
      continue;
    }
    std::ifstream list(arg.substr(1));
    for (std::string line; std::getline(list, line);) {
      if (!line.empty())
        paths.push_back(line);
    }
  }
  return paths;
}

inline bool is_valid_utf8(std::string_view s) {
  const auto *p = reinterpret_cast<const unsigned char *>(s.data());
  const auto *end = p + s.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (n < 0 || c > 0xF4 || end - p <= n)
      return false;
    unsigned cp = c & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
    p += n + 1;
  }
  return true;
}

// Runs `body` on `count` threads with worker-sized stacks and waits for all of them. False when
// a thread could not be started (the started ones are still joined).
inline bool run_on_big_stacks(unsigned count, const std::function<void(unsigned)> &body) {
  struct Start {
    const std::function<void(unsigned)> *body;
    unsigned index;
  };
  std::vector<pthread_t> threads(count);
  std::vector<Start> starts(count);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kWorkerStackBytes);
  unsigned started = 0;
  for (unsigned i = 0; i < count; ++i, ++started) {
    starts[i] = {&body, i};
    int failed = pthread_create(
        &threads[i], &attr,
        [](void *arg) -> void * {
          auto *start = static_cast<Start *>(arg);
          (*start->body)(start->index);
          return nullptr;
        },
        &starts[i]);
    if (failed)
      break;
  }
  pthread_attr_destroy(&attr);
  for (unsigned i = 0; i < started; ++i)
    pthread_join(threads[i], nullptr);
  return started == count;
}

} // namespace vorn::tools
