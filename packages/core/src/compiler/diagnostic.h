// Diagnostic texts as the user sees them: "path:line:column: message" for findings at a
// position, "path: message" for problems of a whole file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::compiler {

// Lines count "\n" only; columns count UTF-8 bytes; both from 1. An offset past the end of the
// text stands for the end.
std::string format_diagnostic(std::string_view source_text, std::string_view path, uint32_t offset,
                              std::string_view message);

std::string file_diagnostic(std::string_view path, std::string_view message);

// Several file-level lines as one entry, joined by "\n" with none at the end: a file's parser
// errors belong together in the user's message.
std::string joined_file_diagnostics(std::string_view path,
                                    const std::vector<std::string> &messages);

} // namespace vorn::compiler
