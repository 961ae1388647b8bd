// Reads a whole source file and checks that it is UTF-8 text.
#pragma once

#include <string>
#include <variant>

namespace vorn::compiler {

// The failure's text as the user sees it after the path, e.g.
// "No such file or directory (os error 2)" or "stream did not contain valid UTF-8".
struct ReadError {
  std::string message;
};

std::variant<std::string, ReadError> read_source(const std::string &path);

// The system's description of an error number, then " (os error N)".
std::string system_error_text(int error_number);

} // namespace vorn::compiler
