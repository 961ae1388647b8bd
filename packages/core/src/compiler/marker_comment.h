// The marker comment: a leading comment reading "@vorn-translate" directly before a call or a JSX
// element turns it into a translation call or a T element.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/compile_context.h"
#include "syntax/parser.h"

namespace vorn::compiler {

// The comment's content (without its delimiters), trimmed of White_Space, begins with
// "@vorn-translate" and does not continue with "/".
bool is_marker_content(std::string_view source_text, const syntax::Comment &comment);

// A leading marker comment followed by nothing but ASCII whitespace up to `position`.
bool has_marker_comment(const CompileContext &context, uint32_t position);

// `{/* @vorn-translate */}` directly before `position`: the nearest comment is a marker, and
// only White_Space and one "}" stand between it and `position`.
bool has_jsx_marker_comment(const CompileContext &context, uint32_t position);

} // namespace vorn::compiler
