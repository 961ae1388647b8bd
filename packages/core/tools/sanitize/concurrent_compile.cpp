// Stress program for the ThreadSanitizer run: several threads call compile_all at once on the
// same tree of real sources, round after round, so that parser, scope analysis and translation
// analysis run on many pool threads together. Every call must give the first call's outcome.
// Usage: concurrent_compile FILE...
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lib/compile_all.h"

namespace {

std::string describe(vorn::lib::Result<vorn::lib::CompileResult> result) {
  if (!result.ok()) return "error: " + result.error().reason;
  std::string keys;
  for (const std::string& key : result.value().translation_keys) keys += key + "\n";
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths(argv + 1, argv + argc);
  const std::string expected = describe(vorn::lib::compile_all(paths));
  constexpr int kCallers = 4;
  constexpr int kRounds = 10;
  std::vector<int> mismatches(kCallers, 0);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int round = 0; round < kRounds; ++round) {
        if (describe(vorn::lib::compile_all(paths)) != expected) ++mismatches[c];
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  int total = 0;
  for (int m : mismatches) total += m;
  std::printf("%zu files, %d concurrent calls, %d mismatches\n", paths.size(),
              kCallers * kRounds, total);
  return total == 0 ? 0 : 1;
}
