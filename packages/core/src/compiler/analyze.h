// The hand-over from the pipeline to the translation analysis of one cleanly parsed file.
#pragma once

#include <string_view>

#include "compiler/file_result.h"
#include "semantic/semantic.h"
#include "syntax/parser.h"

namespace vorn::compiler {

// Walks the program once and returns its findings and distinct key entries.
FileResult analyze(const syntax::ParseResult &parsed, const semantic::SemanticModel &model,
                   std::string_view source_text, std::string_view path);

} // namespace vorn::compiler
