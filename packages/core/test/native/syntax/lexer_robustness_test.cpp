// Truncated and malformed input: every prefix of tricky texts, and random bytes, must lex to
// the end of file with progress on every token and without reading outside the text (run under
// the address sanitizer to make that last part strict).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "syntax/lexer.h"

namespace vorn::syntax {
namespace {

using K = TokenKind;

// Drives the lexer through every mode the parser may pick: regular expressions after `(`,
// template continuations after `}`, JSX children after `>` and tags after `<`.
void lex_all_modes(std::string_view source, bool jsx) {
  Arena arena;
  std::vector<std::string> errors;
  // The lexer keeps no pointer into the text beyond its end: give it an exact-size copy.
  std::vector<char> copy(source.begin(), source.end());
  Lexer lexer(arena, std::string_view(copy.data(), copy.size()), errors,
              {.typescript = true, .jsx = jsx, .html_comments = !jsx});
  K previous = K::LParen;
  bool in_tag = false;
  for (size_t steps = 0; steps <= source.size() + 1; ++steps) {
    const Token *t;
    if (jsx && previous == K::Greater) {
      t = &lexer.next_jsx_child();
    } else if (jsx && (previous == K::Less || in_tag)) {
      t = &lexer.next_jsx_tag();
      in_tag = t->kind != K::Greater;
    } else {
      t = &lexer.next();
      if ((t->kind == K::Slash || t->kind == K::SlashEqual) && previous == K::LParen) {
        lexer.rescan_as_regex();
      } else if (t->kind == K::RBrace) {
        lexer.rescan_template_continuation();
      } else if (t->kind == K::ShiftRight || t->kind == K::GreaterEqual) {
        lexer.split_greater();
      }
    }
    t = &lexer.current();
    if (t->kind == K::EndOfFile)
      return;
    ASSERT_LE(t->start, t->end);
    ASSERT_LE(t->end, source.size());
    ASSERT_GE(lexer.current().end, lexer.previous_end());
    previous = t->kind;
  }
  FAIL() << "no end of file reached in " << source.size() + 1 << " tokens";
}

TEST(LexerRobustness, EveryPrefixOfTrickyTexts) {
  std::string_view samples[] = {
      "'a\\u{1F600}\\uD83D\\uDE00\\x41\\101\\\r\n' \"\\",
      "`a${`b${c}d`}e\\u{` + `\\x${}` /[/\\]]/dgimsuvy /* c */ // d\n",
      "0x1_F 0b1 0o7 017 08.5e-1 .5 1_000n 1e+5 3in 0b 0x_ 1__0 ",
      "\\u0061bc \\u{62} #\\u0061 #x a\\u200Cb \xE2\x84\x98 \xC3\xA9 \xFF\xFE \xE2\x82 \xF0\x9F",
      "a <!-- b\n--> c /*\n*/ --> d\xE2\x80\xA8 e \xC2\xA0\xEF\xBB\xBF",
      "<a b-c=\"&amp;&#x1F600;&#1114112;&lt\" {...d}>t &nbsp; {e}</a><f/>&",
      ">>>= >>= ?.5 ?\?= **= ... =>",
      "a . b = c < d > e ? f : g ! h + i - j * k % l & m | n ^ o / p",
      "#!/bin/sh\nx",
  };
  for (std::string_view sample : samples) {
    for (size_t n = 0; n <= sample.size(); ++n) {
      SCOPED_TRACE(std::string(sample.substr(0, n)));
      lex_all_modes(sample.substr(0, n), false);
      lex_all_modes(sample.substr(0, n), true);
    }
  }
}

TEST(LexerRobustness, RandomBytes) {
  std::mt19937 random(12345);
  const char alphabet[] = "\\'\"`${}()[]/*<>&#;.0123456789xXnue_!?=-\n\r \x80\xE2\xA8\xFF\xC3";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, ' ');
    for (char &c : text)
      c = alphabet[random() % (sizeof alphabet - 1)];
    SCOPED_TRACE(text);
    lex_all_modes(text, round % 2 == 0);
  }
}

} // namespace
} // namespace vorn::syntax
