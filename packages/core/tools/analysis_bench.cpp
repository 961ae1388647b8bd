// analysis_bench: how much of a file's compile time the translation analysis takes. Every file
// of the corpus gets the marker comment appended, as in the end-to-end benchmark's marker copy,
// and is then parsed, resolved and analysed on one thread; each stage is timed apart, per
// file, and the stage totals of the median pass are printed as one JSON line.
//
// Usage: analysis_bench [--rounds N] (path | @list-file)...
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "compiler/analyze.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "syntax/parser.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StageSeconds {
  double parse = 0, scopes = 0, analysis = 0;
  size_t analysed = 0, keys = 0;
  double total() const { return parse + scopes + analysis; }
};

double since(Clock::time_point &start) {
  Clock::time_point now = Clock::now();
  double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

StageSeconds run_pass(const vorn::tools::Corpus &corpus) {
  StageSeconds stages;
  for (const vorn::tools::LoadedFile &file : corpus.files) {
    vorn::Arena arena;
    Clock::time_point start = Clock::now();
    vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, file.text, file.kind);
    stages.parse += since(start);
    if (parsed.panicked || !parsed.errors.empty())
      continue;
    vorn::semantic::SemanticResult scopes =
        vorn::semantic::analyze_scopes(arena, *parsed.program, file.text, file.kind);
    stages.scopes += since(start);
    if (!scopes.errors.empty())
      continue;
    vorn::compiler::FileResult result =
        vorn::compiler::analyze(parsed, scopes.model, file.text, file.path);
    stages.analysis += since(start);
    ++stages.analysed;
    stages.keys += result.keys.size() + result.diagnostics.size();
  }
  return stages;
}

} // namespace

int main(int argc, char **argv) {
  int rounds = 5;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      args.push_back(arg);
    }
  }
  vorn::tools::Corpus corpus = vorn::tools::load_corpus(vorn::tools::collect_paths(args));
  for (vorn::tools::LoadedFile &file : corpus.files)
    file.text += "\n// @vorn-translate\n";
  std::vector<StageSeconds> passes;
  bool started = vorn::tools::run_on_big_stacks(1, [&](unsigned) {
    run_pass(corpus); // warm-up
    for (int i = 0; i < rounds; ++i)
      passes.push_back(run_pass(corpus));
  });
  if (!started || passes.empty())
    return 1;
  std::sort(passes.begin(), passes.end(),
            [](const StageSeconds &a, const StageSeconds &b) { return a.total() < b.total(); });
  const StageSeconds &median = passes[passes.size() / 2];
  std::printf("{\"files\":%zu,\"analysed\":%zu,\"bytes\":%zu,\"rounds\":%d,\"parse\":%.6f,"
              "\"scopes\":%.6f,\"analysis\":%.6f,\"analysis_share\":%.4f,\"findings\":%zu}\n",
              corpus.files.size(), median.analysed, corpus.bytes, rounds, median.parse,
              median.scopes, median.analysis, median.analysis / median.total(), median.keys);
  return 0;
}
