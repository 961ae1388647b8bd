// The translation analysis on whatever parses and resolves cleanly, called the way the
// pipeline calls it: no crash, and findings of the right shape. The first byte chooses the
// source kind; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/analyze.h"
#include "fuzz_results.h"
#include "fuzz_support.h"
#include "semantic/semantic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::syntax::SourceKind kind = vorn::fuzz::kind_from_byte(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vorn::Arena arena;
  vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, text, kind);
  if (!vorn::fuzz::parsed_cleanly(parsed)) return 0;
  vorn::semantic::SemanticResult scopes =
      vorn::semantic::analyze_scopes(arena, *parsed.program, text, kind);
  if (!scopes.errors.empty()) return 0;
  constexpr std::string_view kPath = "src/input.tsx";
  vorn::fuzz::check_file_result(vorn::compiler::analyze(parsed, scopes.model, text, kPath), kPath);
  return 0;
}
