// The translation analysis on whatever parses and resolves cleanly, called the way the
// pipeline calls it (over the nodes the scope walk collected): no crash, findings of the right
// shape, the same findings and keys as the analysis's own walk of the tree, and the same when a
// line break is appended to the text (nothing after the last token may matter). The first byte
// chooses the source kind; the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/analyze.h"
#include "compiler/walk.h"
#include "fuzz_results.h"
#include "fuzz_support.h"
#include "semantic/semantic.h"

namespace {

constexpr std::string_view kPath = "src/input.tsx";

vorn::compiler::FileResult sorted_result(vorn::compiler::FileResult result) {
  std::sort(result.keys.begin(), result.keys.end());
  return result;
}

// The analysis's result for a text that parses and resolves cleanly, keys sorted.
std::optional<vorn::compiler::FileResult> analyze_text(std::string_view text,
                                                       vorn::syntax::SourceKind kind) {
  vorn::Arena arena;
  vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, text, kind);
  if (!vorn::fuzz::parsed_cleanly(parsed)) return std::nullopt;
  vorn::semantic::SemanticResult scopes = vorn::semantic::analyze_scopes(
      arena, *parsed.program, text, kind, vorn::compiler::kHandledKinds);
  if (!scopes.errors.empty()) return std::nullopt;
  vorn::compiler::FileResult result =
      sorted_result(vorn::compiler::analyze(parsed, scopes.model, text, kPath));
  vorn::semantic::SemanticModel uncollected = scopes.model;
  uncollected.collected_kinds = {};
  vorn::compiler::FileResult walked =
      sorted_result(vorn::compiler::analyze(parsed, uncollected, text, kPath));
  if (walked.keys != result.keys || walked.diagnostics != result.diagnostics) {
    vorn::fuzz::fail("the collected nodes and the analysis's own walk disagree");
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::syntax::SourceKind kind = vorn::fuzz::kind_from_byte(data[0]);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<vorn::compiler::FileResult> result = analyze_text(text, kind);
  if (!result) return 0;
  vorn::fuzz::check_file_result(*result, kPath);
  std::optional<vorn::compiler::FileResult> extended = analyze_text(text + "\n", kind);
  if (!extended) vorn::fuzz::fail("a clean file fails once a line break is appended");
  if (extended->keys != result->keys || extended->diagnostics != result->diagnostics) {
    vorn::fuzz::fail("a line break at the end changes the findings or the keys");
  }
  return 0;
}
