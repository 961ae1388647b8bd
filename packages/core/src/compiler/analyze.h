// The hand-over from the pipeline to the translation analysis of one cleanly parsed file.
#pragma once

#include <string_view>

#include "compiler/file_result.h"
#include "semantic/semantic.h"
#include "syntax/parser.h"

namespace vorn::compiler {

// Runs the handlers over the program in source order and returns its findings and distinct key
// entries. When the scope walk collected the handled kinds (`kHandledKinds`), the handlers take
// the nodes from its list; otherwise the program is walked here.
FileResult analyze(const syntax::ParseResult &parsed, const semantic::SemanticModel &model,
                   std::string_view source_text, std::string_view path);

} // namespace vorn::compiler
