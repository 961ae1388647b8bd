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
#include "expr/small_list.h"
#include "expr/static_values.h"
#include "semantic/semantic.h"
#include "syntax/parser.h"

namespace vorn::compiler {

// The offsets [from, to] at which a node counts as preceded by a marker comment: the comment's
// end up to the first character that may not stand between it and the node.
struct MarkerReach {
  uint32_t from = 0;
  uint32_t to = 0;
};

// Where the file's marker comments take effect, found once per file so that the handlers'
// question costs a comparison or two instead of a search among all comments.
struct MarkerReaches {
  expr::SmallList<MarkerReach> plain; // `/* @vorn-translate */ call()`
  expr::SmallList<MarkerReach> jsx;   // `{/* @vorn-translate */} <Element />`
};

MarkerReaches find_marker_reaches(std::span<const syntax::Comment> comments,
                                  std::string_view source_text);

struct CompileContext {
  std::vector<std::string> diagnostics;
  const semantic::SemanticModel &semantic;
  std::span<const syntax::Comment> comments; // in source order
  std::string_view source_text;
  std::string_view path; // display path, printed in every diagnostic
  ImportTable imports;
  expr::TranslatorTable translators;
  KeySet keys;
  MarkerReaches markers;

  CompileContext(const semantic::SemanticModel &model, std::span<const syntax::Comment> comments,
                 std::string_view source_text, std::string_view path)
      : semantic(model), comments(comments), source_text(source_text), path(path),
        markers(find_marker_reaches(comments, source_text)) {}
};

// Appends the diagnostic `message` at `offset`.
void report(CompileContext &context, uint32_t offset, std::string_view message);

// Appends one entry for the findings of a failed evaluation, one line per finding.
void report(CompileContext &context, const expr::Findings &findings);

} // namespace vorn::compiler
