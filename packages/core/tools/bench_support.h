// Shared by the native micro-benchmarks: the corpus loaded into memory before any timing, and
// a timer that repeats one pass over it and keeps the median, so that reading files and
// first-touch page faults stay out of the figures.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "file_kind.h"
#include "tool_support.h"

namespace vorn::tools {

struct LoadedFile {
  std::string path;
  std::string text;
  syntax::SourceKind kind;
};

struct Corpus {
  std::vector<LoadedFile> files;
  size_t bytes = 0;
};

inline Corpus load_corpus(const std::vector<std::string> &paths) {
  Corpus corpus;
  for (const std::string &path : paths) {
    std::optional<syntax::SourceKind> kind = source_kind_of(path);
    std::optional<std::string> text = kind ? read_file(path) : std::nullopt;
    if (!text)
      continue;
    corpus.bytes += text->size();
    corpus.files.push_back({path, std::move(*text), *kind});
  }
  return corpus;
}

struct Timing {
  double median_seconds = 0;
  double min_seconds = 0;
};

// Runs `pass` `rounds` times after one warm-up pass.
template <class Pass> Timing time_passes(int rounds, Pass &&pass) {
  pass();
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    pass();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds[seconds.size() / 2], seconds.front()};
}

inline double megabytes_per_second(size_t bytes, double seconds) {
  return seconds > 0 ? double(bytes) / 1e6 / seconds : 0;
}

} // namespace vorn::tools
