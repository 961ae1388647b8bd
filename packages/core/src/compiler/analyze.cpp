/*
 * Builds the per-file context, drives the handlers over the program, then moves the diagnostics
 * and key entries they left in that context into the returned result.
 */
#include "compiler/analyze.h"

#include "compiler/compile_context.h"
#include "compiler/walk.h"

namespace vorn::compiler {

FileResult analyze(const syntax::ParseResult &parsed, const semantic::SemanticModel &model,
                   std::string_view source_text, std::string_view path) {
  CompileContext context(model, parsed.comments, source_text, path);
  // The collected list serves only if it covers every handled kind.
  if (model.collected_kinds.covers(kHandledKinds)) {
    walk_collected(context, model.collected);
  } else {
    walk_statements(context, parsed.program->body);
  }
  FileResult result;
  result.diagnostics = std::move(context.diagnostics);
  result.keys = context.keys.take();
  return result;
}

} // namespace vorn::compiler
