// parse_bench: single-thread parse throughput over a list of files, as one JSON line for
// bench/parse.mjs. All files are read into memory first; then each timed pass parses every
// file into a fresh arena (as the compiler does), and a second series adds the scope analysis.
//
// Usage: parse_bench [--rounds N] [--slowest N] (path | @list-file)...
// --slowest N also lists, on stderr, the N files that parse slowest per byte.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "syntax/parser.h"

namespace {

struct Counts {
  size_t rejected = 0;
  size_t nodes_hint = 0; // keeps the optimiser from dropping the work
};

Counts parse_all(const vorn::tools::Corpus &corpus, bool with_scopes) {
  Counts counts;
  for (const vorn::tools::LoadedFile &file : corpus.files) {
    vorn::Arena arena;
    vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, file.text, file.kind);
    if (parsed.panicked || !parsed.errors.empty()) {
      ++counts.rejected;
      continue;
    }
    counts.nodes_hint += parsed.program->body.size + parsed.comments.size();
    if (with_scopes) {
      vorn::semantic::SemanticResult scopes =
          vorn::semantic::analyze_scopes(arena, *parsed.program, file.text, file.kind);
      counts.nodes_hint += scopes.model.symbol_count;
    }
  }
  return counts;
}

// The files that parse slowest per byte (of those over 16 KB), best of three: where a parser
// change would pay most.
void print_slowest(const vorn::tools::Corpus &corpus, size_t count) {
  struct Entry {
    double mbps;
    const vorn::tools::LoadedFile *file;
  };
  std::vector<Entry> entries;
  for (const vorn::tools::LoadedFile &file : corpus.files) {
    if (file.text.size() < (16u << 10))
      continue;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto start = std::chrono::steady_clock::now();
      vorn::Arena arena;
      vorn::syntax::parse(arena, file.text, file.kind);
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    entries.push_back({vorn::tools::megabytes_per_second(file.text.size(), best), &file});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry &a, const Entry &b) { return a.mbps < b.mbps; });
  for (size_t i = 0; i < entries.size() && i < count; ++i) {
    std::fprintf(stderr, "%8.1f MB/s %9zu bytes  %s\n", entries[i].mbps,
                 entries[i].file->text.size(), entries[i].file->path.c_str());
  }
}

} // namespace

int main(int argc, char **argv) {
  int rounds = 5;
  size_t slowest = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--slowest" && i + 1 < argc) {
      slowest = size_t(std::max(0, std::atoi(argv[++i])));
    } else {
      args.push_back(arg);
    }
  }
  vorn::tools::Corpus corpus = vorn::tools::load_corpus(vorn::tools::collect_paths(args));
  vorn::tools::Timing parse, scopes;
  Counts counts;
  bool started = vorn::tools::run_on_big_stacks(1, [&](unsigned) {
    parse = vorn::tools::time_passes(rounds, [&] { counts = parse_all(corpus, false); });
    scopes = vorn::tools::time_passes(rounds, [&] { parse_all(corpus, true); });
    if (slowest > 0)
      print_slowest(corpus, slowest);
  });
  if (!started)
    return 1;
  std::printf(
      "{\"files\":%zu,\"bytes\":%zu,\"rejected\":%zu,\"rounds\":%d,"
      "\"parse\":{\"median\":%.6f,\"min\":%.6f},\"parse_scopes\":{\"median\":%.6f,\"min\":%.6f},"
      "\"check\":%zu}\n",
      corpus.files.size(), corpus.bytes, counts.rejected, rounds, parse.median_seconds,
      parse.min_seconds, scopes.median_seconds, scopes.min_seconds, counts.nodes_hint);
  return 0;
}
