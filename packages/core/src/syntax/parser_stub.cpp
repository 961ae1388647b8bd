// Placeholder until the parser lands: every text parses to an empty program.
#include "syntax/parser.h"

namespace vorn::syntax {

ParseResult parse(Arena &arena, std::string_view, SourceKind) {
  ParseResult result;
  result.program = arena.make<Program>();
  return result;
}

} // namespace vorn::syntax
