// scan_floor: the least work any extractor must do on a tree — walk it, read every file once
// and search it for the library's name — timed inside the process, on 1 or N threads. The
// benchmarks compare compileSync on files that never mention the library against this floor.
// Prints one JSON line: files, bytes, files that mention the name, seconds.
//
// Usage: scan_floor [-j N] DIRECTORY...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kNeedle = "@vorn-translate";

bool mentions_library(std::string_view text) {
  return text.find(kNeedle) != std::string_view::npos;
}

struct Totals {
  std::atomic<size_t> bytes{0};
  std::atomic<size_t> hits{0};
};

// One open, one fstat, reads of exactly the file's size into a buffer the thread reuses.
void scan(const std::string &path, std::string &buffer, Totals &totals) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    buffer.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < buffer.size()) {
      ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n <= 0)
        break;
      got += size_t(n);
    }
    totals.bytes += got;
    if (mentions_library(std::string_view(buffer.data(), got)))
      ++totals.hits;
  }
  ::close(fd);
}

std::vector<std::string> walk(const std::vector<std::string> &roots) {
  std::vector<std::string> files;
  for (const std::string &root : roots) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec))
        files.push_back(it->path().string());
    }
  }
  return files;
}

} // namespace

int main(int argc, char **argv) {
  unsigned jobs = 1;
  std::vector<std::string> roots;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-j" && i + 1 < argc) {
      jobs = unsigned(std::max(1, std::atoi(argv[++i])));
    } else {
      roots.push_back(arg);
    }
  }
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> files = walk(roots);
  Totals totals;
  std::atomic<size_t> next{0};
  auto work = [&] {
    std::string buffer;
    for (size_t i; (i = next.fetch_add(1)) < files.size();)
      scan(files[i], buffer, totals);
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < jobs; ++t)
    threads.emplace_back(work);
  work();
  for (std::thread &t : threads)
    t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("{\"files\":%zu,\"bytes\":%zu,\"hits\":%zu,\"threads\":%u,\"seconds\":%.6f}\n",
              files.size(), totals.bytes.load(), totals.hits.load(), jobs, seconds);
  return 0;
}
