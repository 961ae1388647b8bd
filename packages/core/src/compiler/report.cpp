/*
 * Formats messages against the context's source text and path and appends them to its diagnostics,
 * one entry per call.
 */
#include "compiler/compile_context.h"
#include "compiler/diagnostic.h"
#include "expr/static_values.h"

namespace vorn::compiler {

void report(CompileContext &context, uint32_t offset, std::string_view message) {
  context.diagnostics.push_back(
      format_diagnostic(context.source_text, context.path, offset, message));
}

void report(CompileContext &context, const expr::Findings &findings) {
  // Several findings share one entry, their formatted texts joined by newlines; an empty list
  // still adds an empty string.
  std::string entry;
  for (uint32_t i = 0; i < findings.size(); ++i) {
    if (i > 0)
      entry.push_back('\n');
    entry.append(format_diagnostic(context.source_text, context.path, findings[i].offset,
                                   findings[i].message));
  }
  context.diagnostics.push_back(std::move(entry));
}

} // namespace vorn::compiler
