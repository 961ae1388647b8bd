// The parser's entry point: source text and source kind in, syntax tree, comments and errors
// out. Knows nothing of translations; everything it builds lives in the given arena.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/source_kind.h"

namespace vorn::syntax {

enum class CommentKind : uint8_t { Line, Block };

struct Comment {
  uint32_t start = 0;  // the first `/`
  uint32_t end = 0;    // one past the last character (`*/` included; a line comment stops
                       // before its line terminator)
  CommentKind kind = CommentKind::Line;
  // A line comment is trailing when it begins on the line of the token before it, unless that
  // token is `=` or `(`; a block comment is trailing when it begins on the line of the token
  // before it and a line break follows it before the next token. All others are leading.
  bool trailing = false;
};

struct ParseResult {
  Program* program = nullptr;       // never null, possibly empty when errors were reported
  std::span<const Comment> comments;  // in source order, in the arena
  // Each message says what was expected and what was found, with "line:column" in it.
  std::vector<std::string> errors;
  bool panicked = false;  // gave up: nesting too deep, a text of 4 GiB or more, ...
};

// Maximum nesting of recursive constructs; deeper input is an error, never a stack overflow.
// Worker threads that parse get a stack sized for it (see the worker pool).
inline constexpr uint32_t kMaxNestingDepth = 4096;

ParseResult parse(Arena& arena, std::string_view source, SourceKind kind);

}  // namespace vorn::syntax
