// The analysis over the nodes the scope walk collected gives what a walk of its own gives: the
// same keys and the same diagnostics in the same order.
#include "compiler/analyze.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/walk.h"

namespace vorn::compiler {
namespace {

// Each source is parsed and analysed twice, once with the scope walk collecting the node kinds the
// analysis handles and once with it collecting none, and the two results are compared. Keys are
// sorted before the comparison, so their order may differ between the runs, while diagnostics must
// match in order too.
struct Outcome {
  std::vector<std::string> diagnostics;
  std::vector<std::string> keys;
};

Outcome analyze_source(const std::string &text, bool collect) {
  // The sources mix JSX with decorators, an enum and a namespace, so they need TypeScript with JSX
  // switched on.
  syntax::SourceKind kind{syntax::Language::TypeScript, syntax::ModuleKind::Module, true,
                          syntax::Extension::Tsx};
  Arena arena;
  syntax::ParseResult parsed = syntax::parse(arena, text, kind);
  // The streamed message is evaluated only when the check fails, so errors[0] is never read from
  // an empty list.
  EXPECT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  semantic::SemanticResult scopes = semantic::analyze_scopes(
      arena, *parsed.program, text, kind, collect ? kHandledKinds : semantic::NodeKindSet{});
  // Proves that the flag took effect. If both runs collected, or neither did, comparing them would
  // show nothing.
  EXPECT_EQ(scopes.model.collected_kinds.covers(kHandledKinds), collect);
  FileResult result = analyze(parsed, scopes.model, text, "a.tsx");
  std::sort(result.keys.begin(), result.keys.end());
  return {result.diagnostics, result.keys};
}

TEST(AnalyzeCollected, SameOutcomeAsItsOwnWalk) {
  const std::string kImports =
      "import { useTranslations, fromTranslations, T } from '@vorn-translate/react';\n"
      "import * as lib from '@vorn-translate/react';\n";
  const std::string sources[] = {
      // A translator counts from its declarator on; a call before it records nothing.
      kImports + "t('early'); const t = useTranslations({ note: 'n' }), u = t('a');\n"
                 "function f(t) { return t('shadowed'); }\n"
                 "t(t(x), t('b', { note: 'c' })); t.jsx(`d`); t(cond ? 'e' : y);\n",
      kImports + "class C { @dec(t('a')) m(p = t('b')) {} }\n"
                 "const t = lib.useTranslations(1, 2), v = fromTranslations();\n"
                 "const w = fromTranslations(data, { note: 'x' }); w('k'); w(k);\n",
      kImports + "const t = useTranslations();\n"
                 "const e = <T text='a' note={n}><lib.T text={t('b')} />{<T text={z} />}</T>;\n"
                 "/* @vorn-translate */ format(key); // @vorn-translate\nformat('m');\n"
                 "enum E { A = t('c') } namespace N { export const q = t('d'); }\n",
  };
  for (const std::string &source : sources) {
    Outcome walked = analyze_source(source, false);
    Outcome collected = analyze_source(source, true);
    // Two empty outcomes would compare equal, so every source has to yield at least one key or
    // diagnostic.
    EXPECT_FALSE(walked.diagnostics.empty() && walked.keys.empty()) << source;
    EXPECT_EQ(collected.diagnostics, walked.diagnostics) << source;
    EXPECT_EQ(collected.keys, walked.keys) << source;
  }
}

} // namespace
} // namespace vorn::compiler
