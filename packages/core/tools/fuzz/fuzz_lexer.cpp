// The lexer driven the way a parser might drive it, in every scanning mode: each step, a
// control byte chooses the next call (ordinary token, regular expression, template
// continuation, JSX child or tag, splitting `>>` or `<<`, checkpoint and rewind) among those
// valid for the current token. Tokens must move forward through the text, stay inside it and
// end at the end of file. Input: option byte, then control bytes, NUL, then the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "support/arena.h"
#include "syntax/lexer.h"

namespace {

using vorn::fuzz::fail;
using vorn::syntax::Lexer;
using vorn::syntax::TokenKind;

bool regex_possible(TokenKind kind) { return kind == TokenKind::Slash || kind == TokenKind::SlashEqual; }

bool splits_greater(TokenKind kind) {
  return kind == TokenKind::ShiftRight || kind == TokenKind::ShiftRightUnsigned ||
         kind == TokenKind::GreaterEqual || kind == TokenKind::ShiftRightEqual ||
         kind == TokenKind::ShiftRightUnsignedEqual;
}

bool splits_less(TokenKind kind) {
  return kind == TokenKind::ShiftLeft || kind == TokenKind::LessEqual ||
         kind == TokenKind::ShiftLeftEqual;
}

void step(Lexer& lexer, uint8_t control, std::optional<vorn::syntax::LexerCheckpoint>& saved) {
  TokenKind kind = lexer.current().kind;
  switch (control % 8) {
    case 1:
      if (regex_possible(kind)) return lexer.rescan_as_regex();
      break;
    case 2:
      if (kind == TokenKind::RBrace) return lexer.rescan_template_continuation();
      break;
    case 3: lexer.next_jsx_child(); return;
    case 4: lexer.next_jsx_tag(); return;
    case 5:
      if (splits_greater(kind)) return lexer.split_greater();
      if (splits_less(kind)) return lexer.split_less();
      break;
    case 6:
      if (!saved) {
        saved = lexer.checkpoint();
      } else {
        lexer.rewind(*saved);
        saved.reset();
      }
      return;
    case 7: lexer.peek(); return;
  }
  lexer.next();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t cut = input.find('\0');
  std::string_view controls = input.substr(0, cut);
  std::string_view text = cut == std::string_view::npos ? "" : input.substr(cut + 1);
  vorn::syntax::LexerOptions options;
  options.typescript = (data[0] & 1) != 0;
  options.jsx = (data[0] & 2) != 0;
  options.html_comments = (data[0] & 4) != 0;

  vorn::Arena arena;
  std::vector<std::string> errors;
  Lexer lexer(arena, text, errors, options);
  std::optional<vorn::syntax::LexerCheckpoint> saved;
  // Once the control bytes are used up, every plain next() consumes at least one byte.
  size_t at = 0;
  size_t plain_calls = 0;
  lexer.next();
  while (lexer.current().kind != TokenKind::EndOfFile) {
    const auto& token = lexer.current();
    if (token.start > token.end || token.end > text.size()) fail("token outside the text");
    if (at < controls.size()) {
      step(lexer, uint8_t(controls[at++]), saved);
      continue;
    }
    if (++plain_calls > text.size() + 1) fail("lexer makes no progress");
    uint32_t before = token.start;
    lexer.next();
    if (lexer.current().kind != TokenKind::EndOfFile && lexer.current().start <= before) {
      fail("token does not move forward");
    }
  }
  if (lexer.current().end > text.size()) fail("end of file past the text");
  uint32_t previous_end = 0;
  for (const auto& comment : lexer.comments()) {
    if (comment.start < previous_end || comment.end > text.size()) fail("bad comment span");
    previous_end = comment.end;
  }
  return 0;
}
