// The per-file state of the translation analysis, passed by reference to every handler of the
// walk. The tables grow as the walk goes, so a declaration counts only from where it stands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/binding_kind.h"
#include "compiler/key_set.h"
#include "expr/note_list.h"
#include "expr/static_values.h"
#include "semantic/semantic.h"
#include "syntax/parser.h"

namespace vorn::compiler {

struct CompileContext {
  std::vector<std::string> diagnostics;
  const semantic::SemanticModel &semantic;
  std::span<const syntax::Comment> comments; // in source order
  std::string_view source_text;
  std::string_view path; // display path, printed in every diagnostic
  ImportTable imports;
  expr::TranslatorTable translators;
  KeySet keys;

  CompileContext(const semantic::SemanticModel &model, std::span<const syntax::Comment> comments,
                 std::string_view source_text, std::string_view path)
      : semantic(model), comments(comments), source_text(source_text), path(path) {}
};

// Appends the diagnostic `message` at `offset`.
void report(CompileContext &context, uint32_t offset, std::string_view message);

// Appends one entry for the findings of a failed evaluation, one line per finding.
void report(CompileContext &context, const expr::Findings &findings);

} // namespace vorn::compiler
