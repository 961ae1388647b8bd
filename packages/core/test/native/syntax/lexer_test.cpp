// Token kinds, decoded values, numeric forms, regular expressions, templates, JSX modes,
// comments and error positions of the lexer.
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vorn::syntax {
namespace {

using K = TokenKind;

// Result of one lex() call. The tokens are copies, but decoded text lives in the arena handed to
// lex(), so the arena has to outlive this object; the tests declare the Arena first for that
// reason.
struct Lexed {
  std::vector<Token> tokens; // EndOfFile excluded
  std::vector<std::string> errors;
  std::vector<Comment> comments;
};

// Lexes the whole text in the ordinary context; a `/` or `/=` at the start or after an
// operator or `(` is rescanned as a regular expression, the way a parser would.
Lexed lex(Arena &arena, std::string_view source, LexerOptions options = {}) {
  // The lexer holds a reference to out.errors and appends to it while scanning, so errors need no
  // copying at the end, unlike the comments, which the lexer keeps itself.
  Lexed out;
  Lexer lexer(arena, source, out.errors, options);
  // The bound turns a lexer that stops advancing into a failed comparison instead of a hang. The
  // inputs in these tests yield far fewer than 10000 tokens, so EndOfFile ends the loop first.
  for (int guard = 0; guard < 10000; ++guard) {
    const Token &token = lexer.next();
    if (token.kind == K::EndOfFile)
      break;
    // The current token is not in out.tokens yet, so back() is the token before it. Only the start
    // of the text, `(`, `=` and `,` count as places for an operand; after any other token, a slash
    // stays a division.
    bool operand_expected = out.tokens.empty() || out.tokens.back().kind == K::LParen ||
                            out.tokens.back().kind == K::Equal ||
                            out.tokens.back().kind == K::Comma;
    // SlashEqual matters as much as Slash: in `/=/` maximal munch first yields `/=`, and only the
    // rescan from its start finds the regular expression with body `=`.
    if ((token.kind == K::Slash || token.kind == K::SlashEqual) && operand_expected) {
      lexer.rescan_as_regex();
    }
    // Read current() again because a rescan may have replaced the token that next() returned.
    out.tokens.push_back(lexer.current());
  }
  // The comment list belongs to the lexer, which is destroyed on return, so it is copied out here.
  out.comments.assign(lexer.comments().begin(), lexer.comments().end());
  return out;
}

// Reduces the tokens to their kinds, so that a whole sequence is compared, and printed on failure,
// in a single EXPECT_EQ.
std::vector<K> kinds(const Lexed &lexed) {
  std::vector<K> out;
  for (const Token &t : lexed.tokens)
    out.push_back(t.kind);
  return out;
}

// Puts each error on its own line, with a newline after the last as well. No errors gives an empty
// string; expectations compared with the result must therefore end in a newline when they name an
// error.
std::string join_errors(const Lexed &lexed) {
  std::string out;
  for (const std::string &e : lexed.errors)
    out += e + "\n";
  return out;
}

// Each row puts operators that share a prefix side by side, longest first in most rows, so that
// stopping too early shows up as extra tokens. Two rows test lookahead: `?.` before a digit splits
// into `?` and the number `.5`, so `a?.5:c` is a conditional, and `..` is two dots because only
// three make an ellipsis. The backslash in `?\?=` keeps C++ from reading a trigraph.
TEST(Lexer, PunctuatorsUseMaximalMunch) {
  struct Case {
    std::string_view source;
    std::vector<K> expected;
  } cases[] = {
      {">>>= >>> >>= >> >= >",
       {K::ShiftRightUnsignedEqual, K::ShiftRightUnsigned, K::ShiftRightEqual, K::ShiftRight,
        K::GreaterEqual, K::Greater}},
      {"a?.b a?.5:c",
       {K::Identifier, K::QuestionDot, K::Identifier, K::Identifier, K::Question, K::Number,
        K::Colon, K::Identifier}},
      {"?\?= ?\? ?", {K::QuestionQuestionEqual, K::QuestionQuestion, K::Question}},
      {"**= ** *= *", {K::StarStarEqual, K::StarStar, K::StarEqual, K::Star}},
      {"=== == => =", {K::StrictEqual, K::EqualEqual, K::Arrow, K::Equal}},
      {"!== != !", {K::StrictNotEqual, K::NotEqual, K::Bang}},
      {"... . ..", {K::Ellipsis, K::Dot, K::Dot, K::Dot}},
      {"&&= &= && & ||= |= || |",
       {K::AmpAmpEqual, K::AmpEqual, K::AmpAmp, K::Amp, K::PipePipeEqual, K::PipeEqual, K::PipePipe,
        K::Pipe}},
      {"<<= << <= <", {K::ShiftLeftEqual, K::ShiftLeft, K::LessEqual, K::Less}},
      {"++ -- += -= %= ^= ~ @ #",
       {K::PlusPlus, K::MinusMinus, K::PlusEqual, K::MinusEqual, K::PercentEqual, K::CaretEqual,
        K::Tilde, K::At, K::Hash}},
      {"a++ + +b", {K::Identifier, K::PlusPlus, K::Plus, K::Plus, K::Identifier}},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    // Comparing the full sequence checks the token count too, so a stray or swallowed character
    // fails even if the other kinds are right.
    EXPECT_EQ(kinds(lexed), c.expected) << c.source;
    EXPECT_TRUE(lexed.errors.empty()) << c.source << "\n" << join_errors(lexed);
  }
}

TEST(Lexer, KeywordsAndIdentifiers) {
  struct Case {
    std::string_view source;
    K kind;
    std::string_view value;
    bool escaped;
  } cases[] = {
      {"if", K::If, "if", false},
      {"instanceof", K::Instanceof, "instanceof", false},
      {"constructor", K::Constructor, "constructor", false},
      {"satisfies", K::Satisfies, "satisfies", false},
      {"await", K::Await, "await", false},
      {"yield", K::Yield, "yield", false},
      {"iff", K::Identifier, "iff", false},
      {"If", K::Identifier, "If", false},
      {"$_a1", K::Identifier, "$_a1", false},
      {"\\u0069f", K::Identifier, "if", true},
      {"\\u{61}sync", K::Identifier, "async", true},
      {"a\\u0062c", K::Identifier, "abc", true},
      {"\xC3\xA9t\xC3\xA9", K::Identifier, "\xC3\xA9t\xC3\xA9", false}, // été
      {"\xE2\x84\x98x", K::Identifier, "\xE2\x84\x98x", false},         // ℘ (Other_ID_Start)
      {"a\xE2\x80\x8C"
       "b",
       K::Identifier,
       "a\xE2\x80\x8C"
       "b",
       false}, // ZWNJ inside
      {"#priv", K::PrivateName, "priv", false},
      {"#\\u0061", K::PrivateName, "a", true},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    // ASSERT and not EXPECT, since the next lines index tokens[0]. A failure here ends the whole
    // test, so the remaining rows are not run.
    ASSERT_EQ(lexed.tokens.size(), 1u) << c.source;
    EXPECT_EQ(lexed.tokens[0].kind, c.kind) << c.source;
    EXPECT_EQ(lexed.tokens[0].value, c.value) << c.source;
    EXPECT_EQ(lexed.tokens[0].escaped, c.escaped) << c.source;
    EXPECT_TRUE(lexed.errors.empty()) << c.source << "\n" << join_errors(lexed);
  }
}

// The scan reads names and compares keywords in blocks of bytes: the first token must not depend
// on what follows the name or on how near the end of the text it ends.
TEST(Lexer, NamesEndWhereverTheyLie) {
  // Finds the expected kind by a plain linear search over the spellings, independent of the
  // lexer's own block-wise lookup. It relies on the word kinds filling the enum from
  // kFirstReserved up to Count without a gap.
  auto expected_kind = [](std::string_view name) {
    for (int k = static_cast<int>(kFirstReserved); k < static_cast<int>(K::Count); ++k) {
      if (token_kind_text(static_cast<K>(k)) == name)
        return static_cast<K>(k);
    }
    return K::Identifier;
  };
  // Lengths 15, 16 and 17 end just before, at and just after a 16-byte block, and the long mixed
  // name is exactly 32 bytes, two blocks. It also uses each class of ASCII name character: upper
  // and lower case, digits, `_` and `$`.
  std::vector<std::string> names = {"a",
                                    "$",
                                    "_",
                                    "a1",
                                    std::string(15, 'b'),
                                    std::string(16, 'c'),
                                    std::string(17, 'd'),
                                    "Zz09_$Zz09_$Zz09_$Zz09_$Zz09_$Zz",
                                    "zz"};
  // Adds near misses of each word: a letter more, a letter less, another case, a prefix. The
  // expected kind is looked up for each of them, so a variant that happens to spell another
  // keyword is still judged correctly.
  for (int k = static_cast<int>(kFirstReserved); k < static_cast<int>(K::Count); ++k) {
    std::string word(token_kind_text(static_cast<K>(k)));
    std::string capital = word;
    // Works only for words that begin with a lowercase ASCII letter, as in 'i' - 'a' + 'A' giving
    // 'I'. A new word kind that starts otherwise would break this line.
    capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
    for (std::string name :
         {word, word + "s", word + "_", word.substr(0, word.size() - 1), capital, "_" + word})
      names.push_back(name);
  }
  // Text placed right after a name. The first four rows end the name; the last two continue it,
  // one with a raw two-byte letter and one with an escape, which leaves the ASCII fast path in the
  // middle of the name.
  struct After {
    std::string_view text;
    std::string_view continues_name; // decoded part of the name, when `text` continues it
    bool escaped;
  } afters[] = {
      {"", "", false},   {" = 0123456789abcdefghij;", "", false}, {"(x)", "", false},
      {".y", "", false}, {"\xC3\xA9 ", "\xC3\xA9", false},        {"\\u0061 + b", "a", true}};
  for (const std::string &name : names) {
    for (const After &after : afters) {
      std::string source = name + std::string(after.text);
      Arena arena;
      std::vector<std::string> errors;
      Lexer lexer(arena, source, errors);
      const Token &token = lexer.next();
      std::string value = name + std::string(after.continues_name);
      K kind = after.continues_name.empty() ? expected_kind(name) : K::Identifier;
      EXPECT_EQ(token.kind, kind) << source;
      EXPECT_EQ(token.value, value) << source;
      EXPECT_EQ(token.escaped, after.escaped) << source;
      EXPECT_EQ(token.end,
                name.size() + (after.continues_name.empty() ? 0 : after.text.find_first_of(" ")))
          << source;
      EXPECT_TRUE(errors.empty()) << source;
    }
  }
}

// The groups overlap, and the chosen words sit on their borders. `let` is reserved in strict code
// only, so it is also identifier-like; `this` is not usable as an identifier, yet it still counts
// as an identifier name, the wider group that property names are drawn from.
TEST(Lexer, KeywordGroups) {
  EXPECT_TRUE(is_reserved_word(K::Class));
  EXPECT_FALSE(is_reserved_word(K::Let));
  EXPECT_TRUE(is_strict_reserved_word(K::Let));
  EXPECT_TRUE(is_identifier_like(K::Let));
  EXPECT_TRUE(is_identifier_like(K::Async));
  EXPECT_FALSE(is_identifier_like(K::This));
  EXPECT_TRUE(is_identifier_name(K::This));
  EXPECT_FALSE(is_identifier_name(K::Dot));
  // Every keyword's spelling maps back to its kind.
  for (int k = static_cast<int>(kFirstReserved); k < static_cast<int>(K::Count); ++k) {
    auto kind = static_cast<K>(k);
    EXPECT_EQ(keyword_kind(token_kind_text(kind)), kind) << token_kind_text(kind);
  }
}

// Names near keywords (a letter more or less, another case, longer than the 16 bytes that the
// keyword lookup reads) are keywords exactly when they spell one, wherever they end: with text
// after them (the hot path) or at the very end of the text.
TEST(Lexer, OnlyExactSpellingsAreKeywords) {
  // Filled in enum order, so the word at index i has the kind kFirstReserved + i. The lookup below
  // depends on that order.
  std::vector<std::string_view> words;
  for (int k = static_cast<int>(kFirstReserved); k < static_cast<int>(K::Count); ++k)
    words.push_back(token_kind_text(static_cast<K>(k)));
  // Turns a position in words back into a kind: a match at index 2 is the kind two after
  // kFirstReserved. A name that is not in the list is an Identifier.
  auto expected_kind = [&](std::string_view name) {
    auto found = std::find(words.begin(), words.end(), name);
    return found == words.end() ? K::Identifier
                                : static_cast<K>(static_cast<int>(kFirstReserved) +
                                                 static_cast<int>(found - words.begin()));
  };
  for (std::string_view word : words) {
    std::string upper(word);
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    // The last variant appends 16 letters, so the name begins with a keyword but runs past the 16
    // bytes that the lookup reads. A comparison that ignored the name's length could accept it.
    const std::string names[] = {std::string(word),
                                 std::string(word) + "s",
                                 std::string(word.substr(0, word.size() - 1)),
                                 "x" + std::string(word),
                                 std::string(word) + "_",
                                 upper,
                                 std::string(word) + "abcdefghijklmnop"};
    for (const std::string &name : names) {
      // Each name is lexed twice, once with plenty of text behind it and once ending the text,
      // where a block read has no further bytes to rely on. Only the first token is checked, so
      // what the trailing text lexes to does not matter.
      for (const std::string &source : {name + " = 1; // some more text after it", name}) {
        Arena arena;
        Lexed lexed = lex(arena, source);
        ASSERT_FALSE(lexed.tokens.empty()) << source;
        EXPECT_EQ(lexed.tokens[0].kind, expected_kind(name)) << source;
        EXPECT_EQ(lexed.tokens[0].value, name) << source;
      }
    }
  }
}

// The octal rows show where an escape stops. `\377` is U+00FF, two bytes in UTF-8, but `\400`
// would exceed 255, so only `\40` is taken, giving a space followed by a literal `0`. `\0` alone
// is not legacy; `\08` is, although it still decodes to NUL and `8`. Expected values holding NUL
// are built with an explicit length, because a view made from a plain char pointer would stop at
// it.
TEST(Lexer, StringValues) {
  struct Case {
    std::string_view source;
    std::string_view value;
    bool legacy_octal;
  } cases[] = {
      {"'plain'", "plain", false},
      {"\"a\\nb\\tc\\r\\b\\f\\v\"", "a\nb\tc\r\b\f\v", false},
      {"'\\x41\\u0042\\u{43}\\u{1F600}'", "ABC\xF0\x9F\x98\x80", false},
      {"'\\uD83D\\uDE00'", "\xF0\x9F\x98\x80", false},         // pair from two escapes
      {"'\\uD83D'", "\xEF\xBF\xBD", false},                    // lone surrogate: U+FFFD
      {"'\\uDE00\\uD83D'", "\xEF\xBF\xBD\xEF\xBF\xBD", false}, // wrong order: two lone halves
      {"'a\\\nb\\\r\nc'", "abc", false},                       // line continuations
      {"'\\0'", std::string_view("\0", 1), false},
      {"'\\08'",
       std::string_view("\0"
                        "8",
                        2),
       true},
      {"'\\101\\7\\377\\400'",
       "A\x07\xC3\xBF\x20"
       "0",
       true},
      {"'\\8\\9'", "89", true},
      {"'\\q\\'\\\"'", "q'\"", false},
      {"'\xE2\x80\xA8'", "\xE2\x80\xA8", false}, // U+2028 allowed raw
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_EQ(lexed.tokens.size(), 1u) << c.source;
    EXPECT_EQ(lexed.tokens[0].kind, K::String);
    EXPECT_EQ(lexed.tokens[0].value, c.value) << c.source;
    EXPECT_EQ(lexed.tokens[0].legacy_octal, c.legacy_octal) << c.source;
    EXPECT_TRUE(lexed.errors.empty()) << c.source << "\n" << join_errors(lexed);
  }
}

// TypeScript rejects the legacy escapes in every string, strict or not; JavaScript leaves them
// to the parser, which rejects them in strict code only. One error per string, at its first.
TEST(Lexer, LegacyEscapesAreErrorsInTypeScript) {
  // The columns point at the backslash of the first legacy escape: in `'a\01'` the quote is column
  // 1 and the escape column 3. In the first row, `\\01` is an escaped backslash followed by
  // ordinary digits, so it is no octal escape. When both sorts occur in one string, the first
  // decides the message.
  struct Case {
    std::string_view source;
    std::string_view error; // empty: none
  } cases[] = {
      {"'\\0' + '\\0a' + '\\\\01'", ""},
      {"'a\\01'", "1:3: Octal escape sequences are not allowed"},
      {"'\\08'", "1:2: Octal escape sequences are not allowed"},
      {"\"\\377\\1\"", "1:2: Octal escape sequences are not allowed"},
      {"'x\\8\\1'", "1:3: Escape sequences '\\8' and '\\9' are not allowed"},
      {"'\\9'", "1:2: Escape sequences '\\8' and '\\9' are not allowed"},
      {"`\\01`", ""}, // a template's cooked text is dropped; the parser judges the template
  };
  for (const Case &c : cases) {
    Arena arena;
    // The same text runs in both modes. JavaScript mode must stay silent here, since the lexer
    // does not know whether the code is strict; the legacy_octal flag on the token carries the
    // fact onwards.
    Lexed script = lex(arena, c.source);
    EXPECT_TRUE(script.errors.empty()) << c.source << "\n" << join_errors(script);
    Lexed typescript = lex(arena, c.source, {.typescript = true});
    // Comparing the joined text, not just the first error, also proves that there is only one. The
    // newline matches what join_errors puts after each entry.
    EXPECT_EQ(join_errors(typescript), c.error.empty() ? "" : std::string(c.error) + "\n")
        << c.source;
  }
}

// Decoded text is written into arena space reserved for the raw length and trimmed: each value
// must survive the literals decoded after it, however much they shrink or grow.
TEST(Lexer, DecodedLiteralsKeepTheirValues) {
  // Builds 150000 raw bytes that decode to 50000. Each even step is 6 bytes (`\x41` and a line
  // continuation) that become one `A`; each odd step is a 9-byte escape that becomes 4 bytes of
  // UTF-8.
  std::string long_raw, long_value;
  for (int i = 0; i < 20000; ++i) {
    long_raw += i % 2 ? "\\u{1F600}" : "\\x41\\\n";
    long_value += i % 2 ? "\xF0\x9F\x98\x80" : "A";
  }
  // Five literals share one arena: a short string, a template, the long string, a lone escaped
  // backslash, and a string cut off right after a backslash at the end of the text. The template's
  // CR and CR LF must both become LF, in the raw text as well as in the cooked one.
  std::string source = "'\\x41b' `\\tc\r\\u0041\r\n` '" + long_raw + "' \"\\\\\" '\\";
  Arena arena;
  Lexed lexed = lex(arena, source);
  // The values are collected only after the last literal has been decoded, so an earlier one that
  // was overwritten in the arena would show here.
  std::vector<std::string_view> values;
  for (const Token &t : lexed.tokens)
    values.push_back(t.value);
  std::vector<std::string_view> expected = {"Ab", "\tc\nA\n", long_value, "\\", ""};
  EXPECT_EQ(values, expected);
  ASSERT_GE(lexed.tokens.size(), 2u);
  EXPECT_EQ(lexed.tokens[1].raw, "\\tc\n\\u0041\n");
  EXPECT_EQ(lexed.errors.size(), 1u) << join_errors(lexed); // the last string is unterminated
}

// The two long hex and binary rows are ties that round in opposite directions. 2^53 + 1 lies
// halfway between 2^53 and 2^53 + 2 and goes down to the even 2^53; 2^53 + 3 goes up to 2^53 + 4.
// `017` is octal 15, but `08` and `019.5` hold a digit that octal lacks and are read as decimal,
// still flagged as legacy. Overflow gives infinity and underflow zero, both without an error;
// 1234e-320 is a subnormal that must not be flushed to zero.
TEST(Lexer, NumericValues) {
  struct Case {
    std::string_view source;
    K kind;
    double value;
    bool legacy_octal;
  } cases[] = {
      {"0", K::Number, 0, false},
      {"123", K::Number, 123, false},
      {"1_000_000", K::Number, 1000000, false},
      {"1.5e3", K::Number, 1500, false},
      {"1.e2", K::Number, 100, false},
      {".5", K::Number, 0.5, false},
      {"5.", K::Number, 5, false},
      {"2E-2", K::Number, 0.02, false},
      {"0x1F", K::Number, 31, false},
      {"0XfF_fF", K::Number, 65535, false},
      {"0o17", K::Number, 15, false},
      {"0b1010_1010", K::Number, 170, false},
      {"0x20000000000001", K::Number, 9007199254740992.0, false}, // rounds to even
      {"0b100000000000000000000000000000000000000000000000000011", K::Number, 9007199254740996.0,
       false},
      {"017", K::Number, 15, true},
      {"08", K::Number, 8, true},
      {"019.5", K::Number, 19.5, true},
      {"0.0_1", K::Number, 0.01, false},
      {"1n", K::BigInt, 1, false},
      {"0n", K::BigInt, 0, false},
      {"0x1_0n", K::BigInt, 16, false},
      {"1e400", K::Number, HUGE_VAL, false},
      {"0.000001e-400", K::Number, 0, false},
      {"1234e-320", K::Number, 1234e-320, false},
      // Up to 15 digits, fractions included, are converted in one division; longer ones in full.
      {"0.1", K::Number, 0.1, false},
      {"12345678901234.5", K::Number, 12345678901234.5, false},
      {"999999999999999", K::Number, 999999999999999.0, false},
      {"123456789012345.6", K::Number, 123456789012345.6, false},
      {"9007199254740993", K::Number, 9007199254740992.0, false},
      {"162.07753751957045", K::Number, 162.07753751957045, false}, // a division would round
      {"855.72545520266723", K::Number, 855.72545520266723, false}, // these two wrongly
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_EQ(lexed.tokens.size(), 1u) << c.source;
    EXPECT_EQ(lexed.tokens[0].kind, c.kind) << c.source;
    // Exact comparison on purpose: the rows about rounding differ from a wrong result only in the
    // last bit, which a tolerance would hide.
    EXPECT_EQ(lexed.tokens[0].number_value, c.value) << c.source;
    // The value keeps the source spelling, separators, prefix and the `n` of a bigint included;
    // the decoded number is found only in number_value.
    EXPECT_EQ(lexed.tokens[0].value, c.source);
    EXPECT_EQ(lexed.tokens[0].legacy_octal, c.legacy_octal) << c.source;
    EXPECT_TRUE(lexed.errors.empty()) << c.source << "\n" << join_errors(lexed);
  }
}

// The column tells what is at fault. A misplaced separator is reported at the separator, a missing
// exponent digit where it should stand (column 3 of `1e`, just past the end), and a fault of the
// whole literal at its start. In `3.toString` the dot belongs to the number, so the name that
// follows too closely begins at column 3, against column 2 in `3in`.
TEST(Lexer, InvalidNumbersReportWhere) {
  struct Case {
    std::string_view source;
    std::string_view error;
  } cases[] = {
      {"1__0", "1:2: Multiple consecutive numeric separators are not permitted"},
      {"1_", "1:2: Numeric separators are not allowed here"},
      {"1_.5", "1:2: Numeric separators are not allowed here"},
      {"1._5", "1:3: Numeric separators are not allowed here"},
      {"1e_5", "1:3: Numeric separators are not allowed here"},
      {"0x_1", "1:3: Numeric separators are not allowed here"},
      {"0_1", "1:2: Numeric separators are not allowed here"},
      {"01_2", "1:1: Numeric separators are not allowed after a leading 0"},
      {"0x", "1:1: Hexadecimal digit expected"},
      {"0b2", "1:1: Binary digit expected"},
      {"0o8", "1:1: Octal digit expected"},
      {"1e", "1:3: Digit expected"},
      {"1.5n", "1:1: A bigint literal must be an integer"},
      {"1e3n", "1:1: A bigint literal must be an integer"},
      {"017n", "1:1: A bigint literal cannot be written in legacy octal form"},
      {"3in x", "1:2: An identifier or keyword cannot immediately follow a numeric literal"},
      {"3.toString", "1:3: An identifier or keyword cannot immediately follow a numeric literal"},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_FALSE(lexed.errors.empty()) << c.source;
    // Only the first error is compared, as the lexer goes on after a bad literal and may report
    // more about the rest.
    EXPECT_EQ(lexed.errors[0], c.error) << c.source;
  }
}

TEST(Lexer, LexicalErrorsReportLineAndColumn) {
  struct Case {
    std::string_view source;
    std::string_view error;
  } cases[] = {
      {"x = 'abc\n'", "1:5: Unterminated string literal"},
      {"\n  \"abc", "2:3: Unterminated string literal"},
      {"'\\x4'", "1:2: Invalid hexadecimal escape sequence"},
      {"'\\u{110000}'", "1:2: Invalid Unicode escape sequence"},
      {"'\\u12'", "1:2: Invalid Unicode escape sequence"},
      {"a\n/* open", "2:1: Unterminated comment"},
      {"`abc", "1:1: Unterminated template literal"},
      {"x = \xE2\x98\x83", "1:5: Invalid character '\\u2603'"},
      {"x = \xF0\x9F\x98\x80", "1:5: Invalid character '\\u{1F600}'"},
      {"a\n\n b \x7F", "3:4: Invalid character '\\u007F'"},
      {"a\x01", "1:2: Invalid character '\\u0001'"},
      {"\xFF", "1:1: Invalid character '\\uFFFD'"},
      {"\\u0030x", "1:1: Invalid identifier character in escape sequence"},
      {"a\\x", "1:2: Invalid Unicode escape sequence"},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_FALSE(lexed.errors.empty()) << c.source;
    EXPECT_EQ(lexed.errors[0], c.error) << c.source;
  }
}

// A RegExp token carries the body in value and the flags in raw. A slash inside a class or after a
// backslash does not end the body, so `/[/]\//` has the body `[/]\/`. Bad flags are reported yet
// kept in raw, and an unterminated literal still gives a token whose body stops at the line break.
TEST(Lexer, RegularExpressions) {
  struct Case {
    std::string_view source;
    std::string_view body;
    std::string_view flags;
    std::string_view error; // empty: valid
  } cases[] = {
      {"/ab+c/gi", "ab+c", "gi", ""},
      {"/[/]\\//", "[/]\\/", "", ""},
      {"/=/", "=", "", ""},
      {"/a/dgimsuy", "a", "dgimsuy", ""},
      {"/a/v", "a", "v", ""},
      {"/a/gg", "a", "gg", "1:5: Duplicate regular expression flag 'g'"},
      {"/a/x", "a", "x", "1:4: Invalid regular expression flag 'x'"},
      {"/a/uv", "a", "uv", "1:4: Regular expression flags 'u' and 'v' cannot be combined"},
      {"/a\n/", "a", "", "1:1: Unterminated regular expression literal"},
      {"/[a\n]/", "[a", "", "1:1: Unterminated regular expression literal"},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_FALSE(lexed.tokens.empty()) << c.source;
    EXPECT_EQ(lexed.tokens[0].kind, K::RegExp) << c.source;
    EXPECT_EQ(lexed.tokens[0].value, c.body) << c.source;
    // For this kind, raw holds the flags rather than the source text.
    EXPECT_EQ(lexed.tokens[0].raw, c.flags) << c.source;
    if (c.error.empty()) {
      EXPECT_TRUE(lexed.errors.empty()) << c.source << "\n" << join_errors(lexed);
    } else {
      ASSERT_FALSE(lexed.errors.empty()) << c.source;
      EXPECT_EQ(lexed.errors[0], c.error) << c.source;
    }
  }
}

// Lexes a template, rescanning at each `}` that closes a substitution.
std::vector<Token> lex_template(Arena &arena, std::string_view source,
                                std::vector<std::string> &errors) {
  Lexer lexer(arena, source, errors);
  std::vector<Token> pieces;
  // Counts the ordinary braces open inside the current substitution; the `${` is part of the
  // template piece and is not counted. One counter is enough because no template in these tests
  // contains another.
  int depth = 0;
  for (const Token *t = &lexer.next(); t->kind != K::EndOfFile; t = &lexer.next()) {
    if (t->kind == K::LBrace)
      ++depth;
    // A `}` at depth 0 closes the substitution; at any other depth it closes an ordinary brace. In
    // `${ {a} }` the inner `{` raises the depth to 1, the first `}` takes it back to 0, and the
    // second one triggers the rescan.
    if (t->kind == K::RBrace && depth-- == 0) {
      // Undoes the decrement from the condition, which would leave the depth at -1 and make the
      // next closing brace go unrecognised.
      ++depth;
      // Replaces the `}` with a TemplateMiddle or TemplateTail. t points at the lexer's current
      // token, so the checks below already see the new kind.
      lexer.rescan_template_continuation();
    }
    if (is_template_piece(t->kind))
      pieces.push_back(*t);
    if (t->kind == K::TemplateTail)
      depth = 0;
  }
  return pieces;
}

// An invalid escape in a template is no lexer error: the piece gets has_cooked false, an empty
// value and its raw text, and it is left to the parser to decide. This holds piece by piece, so in
// the row with `\x` before a substitution the head has no cooked text while the tail does. A `$`
// without a following `{` is plain text.
TEST(Lexer, TemplatesCookedAndRaw) {
  struct Piece {
    K kind;
    std::string_view cooked;
    std::string_view raw;
    bool has_cooked;
  };
  struct Case {
    std::string_view source;
    std::vector<Piece> pieces;
  } cases[] = {
      {"`plain`", {{K::NoSubstitutionTemplate, "plain", "plain", true}}},
      {"`a${x}b${y}c`",
       {{K::TemplateHead, "a", "a", true},
        {K::TemplateMiddle, "b", "b", true},
        {K::TemplateTail, "c", "c", true}}},
      {"`${ {a} }`", {{K::TemplateHead, "", "", true}, {K::TemplateTail, "", "", true}}},
      {"`\\n\\u0041`", {{K::NoSubstitutionTemplate, "\nA", "\\n\\u0041", true}}},
      {"`a\r\nb\rc`", {{K::NoSubstitutionTemplate, "a\nb\nc", "a\nb\nc", true}}},
      {"`\\\r\n`", {{K::NoSubstitutionTemplate, "", "\\\n", true}}},
      {"`\\unicode`", {{K::NoSubstitutionTemplate, "", "\\unicode", false}}},
      {"`\\01`", {{K::NoSubstitutionTemplate, "", "\\01", false}}},
      {"`\\0`", {{K::NoSubstitutionTemplate, std::string_view("\0", 1), "\\0", true}}},
      {"`\\x${a}`", {{K::TemplateHead, "", "\\x", false}, {K::TemplateTail, "", "", true}}},
      {"`\\``", {{K::NoSubstitutionTemplate, "`", "\\`", true}}},
      {"`$a$`", {{K::NoSubstitutionTemplate, "$a$", "$a$", true}}},
  };
  for (const Case &c : cases) {
    Arena arena;
    std::vector<std::string> errors;
    std::vector<Token> pieces = lex_template(arena, c.source, errors);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.source;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].kind, c.pieces[i].kind) << c.source << " #" << i;
      EXPECT_EQ(pieces[i].value, c.pieces[i].cooked) << c.source << " #" << i;
      EXPECT_EQ(pieces[i].raw, c.pieces[i].raw) << c.source << " #" << i;
      EXPECT_EQ(pieces[i].has_cooked, c.pieces[i].has_cooked) << c.source << " #" << i;
    }
    EXPECT_TRUE(errors.empty()) << c.source;
  }
}

// A line break counts wherever it lies between two tokens: inside a block comment (before `c`),
// after a line comment (before `e`) or as U+2028 (before `f`). The byte order mark at the start
// and the no-break space before `g` are skipped without setting the flag.
TEST(Lexer, NewlineBeforeAndTrivia) {
  Arena arena;
  Lexed lexed = lex(arena, "\xEF\xBB\xBF"
                           "a /* x */ b /*\n*/ c // d\ne\xE2\x80\xA8"
                           "f\xC2\xA0g");
  ASSERT_EQ(lexed.tokens.size(), 6u);
  bool expected[] = {false, false, true, true, true, false};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(lexed.tokens[i].newline_before, expected[i]) << i;
  EXPECT_TRUE(lexed.errors.empty()) << join_errors(lexed);
}

// Line breaks (LF, CR LF, CR, blank lines) and indentation of spaces and tabs are skipped in
// blocks of bytes: the next token starts right after them, however long they are and wherever the
// text ends.
TEST(Lexer, IndentationOfAnyLength) {
  struct Rest {
    std::string_view text;
    size_t tokens;        // after `a`
    // In the last row `y` comes after a tab, the four bytes of `// c` and a line break, hence 6.
    size_t second_offset; // of the token after `a`, from the end of the indentation
  } rests[] = {{"", 0, 0}, {"x", 1, 0}, {"x = 1;\n", 4, 0}, {"\t// c\ny", 1, 6}};
  for (std::string_view line_break : {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\n \t\r\n"}) {
    // The widths lie on and around multiples of 8 and 16, where a block-wise skip passes from
    // whole blocks to the remaining bytes.
    for (size_t width : {0, 1, 7, 8, 15, 16, 17, 31, 32, 40}) {
      for (bool tabs : {false, true}) {
        std::string indentation(width, ' ');
        // Puts a tab at each even position and leaves spaces between, so that a block holds both
        // characters rather than one alone.
        for (size_t i = 0; tabs && i < width; i += 2)
          indentation[i] = '\t';
        for (const Rest &rest : rests) {
          std::string source = "a" + std::string(line_break) + indentation + std::string(rest.text);
          Arena arena;
          Lexed lexed = lex(arena, source);
          ASSERT_EQ(lexed.tokens.size(), 1 + rest.tokens) << source;
          // With nothing after the indentation there is no second token to look at; the size check
          // above has shown that the trailing blanks yielded none.
          if (rest.tokens == 0)
            continue;
          // For example, `a`, CR LF, eight blanks and `x` puts the second token at 1 + 2 + 8 + 0 =
          // 11.
          EXPECT_EQ(lexed.tokens[1].start, 1 + line_break.size() + width + rest.second_offset)
              << source;
          EXPECT_TRUE(lexed.tokens[1].newline_before) << source;
        }
      }
    }
  }
}

// Every Unicode space separator and the other JavaScript whitespace separates two names.
TEST(Lexer, UnicodeWhitespace) {
  // U+2000 and U+200A are the two ends of a run of space characters and stand for those between
  // them. U+FEFF is here because it counts as whitespace in the middle of the text too, not just
  // as a byte order mark at the start.
  const char *spaces[] = {"\t",           "\v",           "\f",           " ",
                          "\xC2\xA0",     "\xEF\xBB\xBF", "\xE1\x9A\x80", "\xE2\x80\x80",
                          "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (const char *space : spaces) {
    Arena arena;
    std::string source = std::string("a") + space + "b";
    Lexed lexed = lex(arena, source);
    EXPECT_EQ(lexed.tokens.size(), 2u) << source;
    EXPECT_TRUE(lexed.errors.empty()) << source << "\n" << join_errors(lexed);
  }
  // U+200B (zero width space) is no whitespace and no identifier part.
  Arena arena;
  EXPECT_FALSE(lex(arena, "a\xE2\x80\x8B"
                          "b")
                   .errors.empty());
}

// Identifier characters come from generated tables: start and part differ.
TEST(Lexer, UnicodeIdentifierCharacters) {
  // An invalid name is still a single token: a middle dot followed by `a` gives one token and an
  // error, not a stray character and a name. The surrogate row is the counterpart of the string
  // test, where the same kind of pair of escapes joins into one character; in a name it does not.
  struct Case {
    std::string_view source;
    size_t tokens;
    bool valid;
  } cases[] = {
      {"\xE3\x82\x9B", 1, true}, // U+309B, Other_ID_Start
      {"a\xC2\xB7", 1, true},    // U+00B7 middle dot: a part only
      {"\xC2\xB7"
       "a",
       1, false},                    // ... so it cannot start a name
      {"x\xCC\x81", 1, true},        // combining acute accent continues a name
      {"\xF0\x9D\x90\x80", 1, true}, // U+1D400, a letter outside the BMP
      {"\\u{1D400}x", 1, true},
      {"\\uD835\\uDC00", 1, false}, // escapes are code points, never surrogate halves
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    EXPECT_EQ(lexed.tokens.size(), c.tokens) << c.source;
    EXPECT_EQ(lexed.errors.empty(), c.valid) << c.source << "\n" << join_errors(lexed);
  }
}

// The hashbang line is skipped without being recorded as a comment. The HTML forms depend on the
// html_comments option, so the same text is lexed with it and without it.
TEST(Lexer, HashbangAndHtmlComments) {
  Arena arena;
  Lexed hashbang = lex(arena, "#!/usr/bin/env node\nx");
  ASSERT_EQ(hashbang.tokens.size(), 1u);
  EXPECT_EQ(hashbang.tokens[0].value, "x");
  EXPECT_TRUE(hashbang.comments.empty());

  std::string_view html = "a <!-- b\n--> c\nd --> e";
  Lexed script = lex(arena, html, {.html_comments = true});
  // `-->` closes a comment only at the start of a line.
  EXPECT_EQ(kinds(script), (std::vector<K>{K::Identifier, K::Identifier, K::MinusMinus, K::Greater,
                                           K::Identifier}));
  EXPECT_EQ(script.comments.size(), 2u);
  Lexed module = lex(arena, html);
  // Without the option the markers fall apart into operators: `a < ! -- b` is five tokens, `-- >
  // c` three and `d -- > e` four, twelve in total.
  EXPECT_EQ(module.tokens.size(), 12u);
  // Indentation and comments may come between the line break and `-->`.
  Lexed indented = lex(arena, "a\n  --> b\nc\n /* d */ --> e\nf", {.html_comments = true});
  EXPECT_EQ(kinds(indented), (std::vector<K>{K::Identifier, K::Identifier, K::Identifier}));
  EXPECT_EQ(indented.comments.size(), 3u);
}

// Comment spans and the leading/trailing classification the marker comment test relies on.
TEST(Lexer, CommentClassification) {
  // In these rows a comment is trailing when a token precedes it on the line where it begins and
  // only comments follow on the line where it ends. The exception is a line comment after `=` or
  // `(`, which belongs to what comes next, whereas a block comment after `=` at the end of its
  // line is trailing.
  struct Case {
    std::string_view source;
    std::vector<bool> trailing; // per comment, in source order
  } cases[] = {
      {"foo(); // c\nformat('a')", {true}},
      {"x = /* c */\nformat('a')", {true}},
      {"x = // c\nformat('a')", {false}},
      {"f( // c\n a)", {false}},
      {"// c\nformat('a')", {false}},
      {"/* c */ format('a')", {false}},
      {"a; /* c */ b", {false}},
      {"a; /* c */ /* d */\nb", {true, true}},
      {"a; /* c */ // d\nb", {true, true}},
      {"a;\n/* c */\nb", {false}},
      {"a;\n    /* c */ b", {false}},
      {"a; /* c */\n    b", {true}},
      {"a; /* c\n */ b", {false}},
      {"a; /* c\n */\nb", {true}}, // spans lines, but begins on the line of `;`
      {"/* c */ ; format('a')", {false}},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    // ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(lexed.comments.size(), c.trailing.size()) << c.source;
    for (size_t i = 0; i < c.trailing.size(); ++i) {
      EXPECT_EQ(lexed.comments[i].trailing, c.trailing[i]) << c.source << " #" << i;
    }
  }
  Arena arena;
  // Offsets count bytes and the end is exclusive. `// line` covers 2 to 9 without its line break,
  // and the 11 bytes of the block comment cover 10 to 21, delimiters included.
  Lexed spans = lex(arena, "a // line\n/* block */");
  ASSERT_EQ(spans.comments.size(), 2u);
  EXPECT_EQ(spans.comments[0].start, 2u);
  EXPECT_EQ(spans.comments[0].end, 9u);
  EXPECT_EQ(spans.comments[0].kind, CommentKind::Line);
  EXPECT_EQ(spans.comments[1].start, 10u);
  EXPECT_EQ(spans.comments[1].end, 21u);
  EXPECT_EQ(spans.comments[1].kind, CommentKind::Block);
}

// A line comment stops before LF, CR, U+2028 or U+2029, and at no other byte.
TEST(Lexer, LineCommentEnds) {
  // The long row holds lookalikes of the separators. U+2028 is E2 80 A8 in UTF-8; the euro sign
  // shares only its first byte and U+200B its first two, so a scan that stops at E2, or at E2 80,
  // would end the comment too early. The true end is byte 45.
  struct Case {
    std::string_view source;
    uint32_t comment_end;
  } cases[] = {
      {"// a\nx", 4},
      {"// a\r\nx", 4},
      {"// a\xE2\x80\xA8x", 4},
      {"// a\xE2\x80\xA9x", 4},
      {"// \xE2\x82\xAC \xE2\x80\x8B long enough to cross sixteen bytes\nx", 45},
      {"//\nx", 2},
  };
  for (const Case &c : cases) {
    Arena arena;
    Lexed lexed = lex(arena, c.source);
    ASSERT_EQ(lexed.comments.size(), 1u) << c.source;
    EXPECT_EQ(lexed.comments[0].end, c.comment_end) << c.source;
    ASSERT_EQ(lexed.tokens.size(), 1u) << c.source;
    // The line break is left outside the comment, so the scan for the next token still meets it
    // and sets the flag.
    EXPECT_TRUE(lexed.tokens[0].newline_before) << c.source;
  }
}

TEST(Lexer, CheckpointRewindsTokensCommentsAndErrors) {
  Arena arena;
  std::vector<std::string> errors;
  // One call to next() after `a` passes a comment and hits an unterminated string, so that single
  // step changes the token, the comment list and the error list together.
  Lexer lexer(arena, "a /* c */ 'open\n b", errors);
  lexer.next();
  LexerCheckpoint saved = lexer.checkpoint();
  EXPECT_EQ(lexer.next().kind, K::String);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(lexer.comments().size(), 1u);
  // Rewinding also shortens the caller's error vector, which the lexer shares. Without that, text
  // that is scanned again would report its errors twice.
  lexer.rewind(saved);
  EXPECT_EQ(lexer.current().value, "a");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(lexer.comments().empty());
  // Copied rather than held by reference, because the lexer goes back to `a` as its current token
  // once the peek is over.
  Token peeked = lexer.peek();
  EXPECT_EQ(peeked.kind, K::String);
  EXPECT_EQ(lexer.current().value, "a");
  EXPECT_TRUE(lexer.comments().empty()); // peeking leaves no comment behind
  // Scanning the same stretch for real records the comment exactly once.
  EXPECT_EQ(lexer.next().kind, K::String);
  EXPECT_EQ(lexer.comments().size(), 1u);
}

// The byte test that spares a lookahead: never false where the next token is the word.
TEST(Lexer, NextMayBeWordIsFalseOnlyWhereTheBytesRuleTheWordOut) {
  struct Case {
    std::string_view source; // the first token is `a`
    bool may_be;
  } cases[] = {
      {"a enum", true},
      {"a\n\t  enum;", true},
      {"a/* c */enum", true},
      {"a // c\nenum", true},
      {"a\venum", true},
      {"a\xC2\xA0"
       "enum",
       true},
      {"a \\u0065num", true},
      {"a enum\\u0041", true},
      {"a enum\xC3\xA9", true},
      {"a enumX", false},
      {"a enu", false},
      {"a en", false},
      {"a x", false},
      {"a {", false},
      {"a = enum", false},
      {"a 'enum'", false},
      {"a", false},
      {"a 1enum", false},
      {"a $enum", false},
  };
  for (const Case &c : cases) {
    Arena arena;
    std::vector<std::string> errors;
    Lexer lexer(arena, c.source, errors);
    lexer.next();
    EXPECT_EQ(lexer.next_may_be_word("enum"), c.may_be) << c.source;
  }
}

// Splitting takes one `<` or `>` off the front and keeps the rest as a single token: `>>>=` leaves
// `>>=`, and `>=` leaves `=`. This lets a type argument list close where the lexer had read a
// longer operator.
TEST(Lexer, SplitGreaterAndLess) {
  struct Case {
    std::string_view source;
    std::vector<K> after_split;
  } cases[] = {
      {">>", {K::Greater}},       {">>>", {K::ShiftRight}},
      {">>=", {K::GreaterEqual}}, {">>>=", {K::ShiftRightEqual}},
      {">=", {K::Equal}},         {"<<", {K::Less}},
      {"<=", {K::Equal}},
  };
  for (const Case &c : cases) {
    Arena arena;
    std::vector<std::string> errors;
    Lexer lexer(arena, c.source, errors);
    lexer.next();
    if (c.source[0] == '>')
      lexer.split_greater();
    else
      lexer.split_less();
    EXPECT_EQ(lexer.current().kind, c.after_split[0]) << c.source;
    EXPECT_EQ(lexer.current().start, 1u) << c.source;
    // The character split off counts as already consumed, so the previous token ends where the
    // remainder begins, at offset 1.
    EXPECT_EQ(lexer.previous_end(), 1u) << c.source;
    EXPECT_EQ(lexer.next().kind, K::EndOfFile) << c.source;
  }
}

// Plays the parser's part, since the lexer cannot tell the JSX modes apart by itself:
// next_jsx_tag() between `<` and `>`, next_jsx_child() for the content, and the ordinary next()
// inside braces. Calling the wrong one would split `data-x` at the hyphen or break the text `Hi
// there` into names.
TEST(Lexer, JsxChildrenAndTags) {
  Arena arena;
  std::vector<std::string> errors;
  std::string_view source =
      "<a data-x=\"&amp;&#123;&#x1F600;&bogus;&amp\" b='x\ny'>Hi &lt;&nbsp;there{x}</a>";
  Lexer lexer(arena, source, errors, {.jsx = true});
  EXPECT_EQ(lexer.next().kind, K::Less);
  const Token *t = &lexer.next_jsx_tag();
  EXPECT_EQ(t->kind, K::Identifier);
  EXPECT_EQ(t->value, "a");
  t = &lexer.next_jsx_tag();
  EXPECT_EQ(t->value, "data-x");
  EXPECT_EQ(lexer.next_jsx_tag().kind, K::Equal);
  t = &lexer.next_jsx_tag();
  EXPECT_EQ(t->kind, K::String);
  // The three well-formed references are decoded. `&bogus;` is no known name and the final `&amp`
  // has no semicolon, so both stay as written, without an error.
  EXPECT_EQ(t->value, "&{\xF0\x9F\x98\x80&bogus;&amp");
  EXPECT_EQ(lexer.next_jsx_tag().value, "b");
  EXPECT_EQ(lexer.next_jsx_tag().kind, K::Equal);
  // Unlike an ordinary string literal, a quoted attribute value may run across a line break.
  EXPECT_EQ(lexer.next_jsx_tag().value, "x\ny");
  EXPECT_EQ(lexer.next_jsx_tag().kind, K::Greater);
  t = &lexer.next_jsx_child();
  EXPECT_EQ(t->kind, K::JSXText);
  EXPECT_EQ(t->value, "Hi <\xC2\xA0there");
  // raw keeps the references as spelled in the source, while value has them decoded, `&nbsp;` as
  // the two bytes of U+00A0.
  EXPECT_EQ(t->raw, "Hi &lt;&nbsp;there");
  EXPECT_EQ(lexer.next_jsx_child().kind, K::LBrace);
  EXPECT_EQ(lexer.next().value, "x");
  EXPECT_EQ(lexer.next().kind, K::RBrace);
  // After the `}` the content goes on, so the child mode is used again. It returns the `<` of the
  // closing tag at once, with no empty text token before it.
  EXPECT_EQ(lexer.next_jsx_child().kind, K::Less);
  EXPECT_EQ(lexer.next_jsx_tag().kind, K::Slash);
  EXPECT_EQ(lexer.next_jsx_tag().value, "a");
  EXPECT_EQ(lexer.next_jsx_tag().kind, K::Greater);
  EXPECT_EQ(lexer.next_jsx_child().kind, K::EndOfFile);
  EXPECT_TRUE(errors.empty());
}

// What is not a valid reference stays as literal text. 1114112 is 0x110000, one past the last code
// point; names are case-sensitive, so `&AMP;` is unknown; and the hex form needs a lowercase `x`,
// so `&#X41;` is left alone while `&#x41;` gives `A`.
TEST(Lexer, JsxCharacterReferences) {
  struct Case {
    std::string_view text;
    std::string_view value;
  } cases[] = {
      {"&amp;&quot;&apos;&gt;", "&\"'>"},
      {"&hArr;&diams;&Omega;&yuml;&euro;", "\xE2\x87\x94\xE2\x99\xA6\xCE\xA9\xC3\xBF\xE2\x82\xAC"},
      {"&#65;&#x41;&#X41;&#;&#x;", "AA&#X41;&#;&#x;"},
      {"&#1114112;", "&#1114112;"},
      {"&abcdefghijk;", "&abcdefghijk;"},
      {"&AMP; & &amp", "&AMP; & &amp"},
  };
  for (const Case &c : cases) {
    Arena arena;
    std::vector<std::string> errors;
    Lexer lexer(arena, c.text, errors, {.jsx = true});
    const Token &t = lexer.next_jsx_child();
    EXPECT_EQ(t.kind, K::JSXText) << c.text;
    EXPECT_EQ(t.value, c.value) << c.text;
  }
  Arena arena;
  std::vector<std::string> errors;
  // A bare `>` in JSX text is an error even though scanning continues, and it is reported at the
  // character itself, column 3, not at the start of the text.
  Lexer lexer(arena, "a > b", errors, {.jsx = true});
  lexer.next_jsx_child();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "1:3: Unexpected token '>'. Did you mean `{'>'}` or `&gt;`?");
}

} // namespace
} // namespace vorn::syntax
