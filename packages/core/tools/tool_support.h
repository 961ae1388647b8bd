// Small helpers the command-line tools share: whole-file reads, file lists, and running work on
// threads whose stacks are as large as the worker pool's, so that deep input behaves here as it
// does in the module.
#pragma once

#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::tools {

inline constexpr size_t kWorkerStackBytes = size_t(64) << 20;

inline std::optional<std::string> read_file(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return std::nullopt;
  std::string text;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0)
      text.resize(size_t(size));
    std::fseek(f, 0, SEEK_SET);
  }
  size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), f);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok)
    return std::nullopt;
  text.resize(got);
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
