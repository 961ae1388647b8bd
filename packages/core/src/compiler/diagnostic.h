// Diagnostic texts as the user sees them: "path:line:column: message" for findings at a
// position, "path: message" for problems of a whole file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::compiler {

// Lines count "\n" only; columns count UTF-8 bytes; both from 1. An offset past the end of the
// text stands for the end.
std::string format_diagnostic(std::string_view source_text, std::string_view path, uint32_t offset,
                              std::string_view message);

std::string file_diagnostic(std::string_view path, std::string_view message);

} // namespace vorn::compiler
