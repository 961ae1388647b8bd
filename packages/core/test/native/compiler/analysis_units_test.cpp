// The analysis's building blocks on hand-built trees: key entries, static values, marker
// comments, and the walk's source-order rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/compile_context.h"
#include "compiler/marker_comment.h"
#include "compiler/walk.h"
#include "expr/static_values.h"
#include "tree_builder.h"

namespace vorn::compiler {
namespace {

using expr::Note;
using expr::NoteList;
using syntax::Comment;
using syntax::CommentKind;

// Checks the analysis from its smallest parts up to whole walks. Hand-built trees stand in for
// parsed source, so the offsets given to the builder decide where a finding is reported. Small
// helpers flatten results into plain strings that compare directly, and key sets are sorted first
// so that their own order does not matter. The walk tests at the end combine imports, translator
// bindings and calls, and check both the collected keys and the order of the diagnostics.
NoteList notes(std::initializer_list<Note> items) {
  NoteList out;
  for (const Note &note : items)
    out.push_back(note);
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST(RegisterKey, EntriesAreTheProductOfTranslatorAndCallNotes) {
  struct Case {
    NoteList translator, call;
    std::string key;
    std::vector<std::string> entries;
  };
  // An inner {} is an absent note and adds no suffix, while an empty string is a real note and
  // yields "a()". Two translator notes and two call notes give 2 x 2 = 4 entries. A repeated call
  // note collapses into one entry.
  const Case cases[] = {
      {notes({{}}), notes({{}}), "a", {"a"}},
      {notes({{}}), notes({"n"}), "a", {"a(n)"}},
      {notes({"m"}), notes({{}}), "a", {"a(m)"}},
      {notes({"m"}), notes({"v"}), "open", {"open(m)(v)"}},
      {notes({"x", "y"}), notes({"n", {}}), "a", {"a(x)", "a(x)(n)", "a(y)", "a(y)(n)"}},
      {notes({{}}), notes({""}), "a", {"a()"}},
      {notes({{}}), notes({{}}), "", {""}},
      {notes({{}}), notes({"n", "n", {}}), "a", {"a", "a(n)"}},
  };
  for (const Case &c : cases) {
    KeySet keys;
    expr::TranslatorTable translators;
    // The notes are stored under symbol 7, the same symbol passed to register_key, which looks
    // them up there.
    translators.insert(7, c.translator);
    register_key(keys, translators, 7, c.key, c.call);
    EXPECT_EQ(sorted(keys.take()), c.entries) << c.key;
  }
}

// Entries are compared as finished text, so the literal key "a(n)" and the key "a" with note "n"
// are one entry. Symbol 3 was not put in the table and adds no translator note, so three
// registrations leave two entries.
TEST(RegisterKey, KeyWithNoteSuffixCollapsesWithNotedKeyAndUnknownTranslatorHasNoNotes) {
  KeySet keys;
  expr::TranslatorTable translators;
  register_key(keys, translators, syntax::kNoSymbol, "a(n)", notes({{}}));
  register_key(keys, translators, 3, "a", notes({"n"}));
  register_key(keys, translators, syntax::kNoSymbol, "a", notes({{}}));
  EXPECT_EQ(sorted(keys.take()), (std::vector<std::string>{"a", "a(n)"}));
}

TEST(KeySet, KeepsManyDistinctEntriesAcrossGrowth) {
  KeySet keys;
  // The second round inserts the same 1000 keys again, so the size shows that duplicates are still
  // recognised after the set has grown.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 1000; ++i)
      keys.insert(std::to_string(i), Note{}, Note{});
  }
  EXPECT_EQ(keys.size(), 1000u);
  EXPECT_TRUE(keys.contains("999"));
  EXPECT_FALSE(keys.contains("1000"));
}

// The defaulted comparison covers values and errors, both in order, so one EXPECT_EQ also catches
// a wrong offset or a changed sequence.
struct Findings {
  std::vector<std::string> values;
  std::vector<std::pair<uint32_t, std::string>> errors;
  bool operator==(const Findings &) const = default;
};

Findings strings_of(const syntax::Node *expression) {
  expr::StaticStrings result = expr::evaluate_static_string(expression);
  Findings out;
  for (uint32_t i = 0; i < result.values.size(); ++i)
    out.values.emplace_back(result.values[i]);
  for (uint32_t i = 0; i < result.findings.size(); ++i) {
    out.errors.emplace_back(result.findings[i].offset, result.findings[i].message);
  }
  return out;
}

// Makes absent and empty notes distinguishable in the expected values: no note becomes "-", an
// empty note "()", and the note n "(n)".
Findings notes_of(const syntax::Node *expression) {
  expr::StaticNotes result = expr::evaluate_options(expression);
  Findings out;
  for (uint32_t i = 0; i < result.notes.size(); ++i) {
    out.values.push_back(result.notes[i] ? "(" + std::string(*result.notes[i]) + ")" : "-");
  }
  for (uint32_t i = 0; i < result.findings.size(); ++i) {
    out.errors.emplace_back(result.findings[i].offset, result.findings[i].message);
  }
  return out;
}

TEST(StaticValues, StringsAndConditionals) {
  test::TreeBuilder b;
  const std::string key(expr::kKeyNotStatic);
  struct Case {
    syntax::Node *expression;
    Findings expected;
  };
  // Conditionals contribute the values of both branches in source order, duplicates included. One
  // branch that is not static drops all values, and each such branch gets its own finding.
  // Parentheses are looked through: the finding for label is at its own offset 5, not at the 4 of
  // the parenthesis.
  const Case cases[] = {
      {b.str("a"), {{"a"}, {}}},
      {b.paren(b.paren(b.str("a"), 1), 0), {{"a"}, {}}},
      {b.tpl("a"), {{"a"}, {}}},
      {b.str(""), {{""}, {}}},
      {b.cond(b.str("a"), b.cond(b.str("b"), b.str("c"))), {{"a", "b", "c"}, {}}},
      {b.cond(b.str("a"), b.str("a")), {{"a", "a"}, {}}},
      {b.paren(b.ref("label", 0, 5), 4), {{}, {{5, key}}}},
      {b.cond(b.str("a"), b.ref("x", 0, 9)), {{}, {{9, key}}}},
      {b.cond(b.ref("x", 0, 4), b.ref("y", 0, 8)), {{}, {{4, key}, {8, key}}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(strings_of(c.expression), c.expected);
}

TEST(StaticValues, Options) {
  test::TreeBuilder b;
  const std::string object(expr::kOptionsNotStatic), spread(expr::kOptionsSpread),
      note(expr::kNoteNotStatic), key(expr::kKeyNotStatic);
  auto *getter = b.prop(b.name("note"), b.str("n"), 3);
  getter->property_kind = syntax::PropertyKind::Get;
  auto *shorthand = b.prop(b.name("note"), b.ref("note", 0), 2);
  shorthand->shorthand = true;
  // A computed key counts as note only when it is a string literal: ["note"] supplies the note,
  // while [note] below names an unknown property and is ignored without a finding.
  auto *computed = b.prop(b.str("note"), b.str("n"));
  computed->computed = true;
  auto *computed_name = b.prop(b.ref("note", 0), b.str("n"));
  computed_name->computed = true;
  struct Case {
    syntax::Node *expression;
    Findings expected;
  };
  // A missing options argument and an object without a note both give one absent note. Of two note
  // properties the first one counts. A spread discards even a note written before it, and getters
  // and shorthands are reported at the property's offset. An unrelated property may hold any
  // value, as the reference f shows.
  const Case cases[] = {
      {nullptr, {{"-"}, {}}},
      {b.object({}), {{"-"}, {}}},
      {b.object({b.prop(b.name("other"), b.ref("f", 0))}), {{"-"}, {}}},
      {b.note(b.str("n")), {{"(n)"}, {}}},
      {b.object({b.prop(b.str("note"), b.str("n"))}), {{"(n)"}, {}}},
      {b.object({computed}), {{"(n)"}, {}}},
      {b.object({computed_name}), {{"-"}, {}}},
      {b.note(b.str("")), {{"()"}, {}}},
      {b.object({b.prop(b.name("note"), b.str("n")), b.prop(b.name("note"), b.str("m"))}),
       {{"(n)"}, {}}},
      {b.note(b.cond(b.str("x"), b.str("y"))), {{"(x)", "(y)"}, {}}},
      {b.cond(b.note(b.str("x")), b.object({})), {{"(x)", "-"}, {}}},
      {b.object({b.prop(b.name("note"), b.str("n")), b.spread(b.ref("rest", 0), 12)}),
       {{}, {{12, spread}}}},
      {b.object({getter}), {{}, {{3, note}}}},
      {b.object({shorthand}), {{}, {{2, note}}}},
      {b.note(b.ref("n", 0, 8)), {{}, {{8, key}}}},
      {b.ref("opts", 0, 1), {{}, {{1, object}}}},
      {b.cond(b.ref("a", 0, 4), b.ref("b", 0, 8)), {{}, {{4, object}, {8, object}}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(notes_of(c.expression), c.expected);
}

// Comments of a test source: every `//` or `/*` starts one (test sources hold no strings).
std::vector<Comment> comments_of(std::string_view source, bool trailing) {
  std::vector<Comment> out;
  for (size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] != '/' || (source[i + 1] != '/' && source[i + 1] != '*'))
      continue;
    Comment comment;
    comment.start = uint32_t(i);
    comment.kind = source[i + 1] == '/' ? CommentKind::Line : CommentKind::Block;
    size_t end =
        comment.kind == CommentKind::Line ? source.find('\n', i) : source.find("*/", i) + 2;
    comment.end = uint32_t(end == std::string_view::npos ? source.size() : end);
    comment.trailing = trailing;
    out.push_back(comment);
    // The loop increment then skips one more character, so two comments in a source need at least
    // one character between them.
    i = comment.end;
  }
  return out;
}

TEST(MarkerComment, NearestLeadingCommentWithMarkerAndOnlyAsciiSpaceBefore) {
  struct Case {
    std::string_view source; // the position tested is the first "f("
    bool trailing;
    bool expected;
  };
  const Case cases[] = {
      {"/* @vorn-translate */ f(", false, true},
      {"// @vorn-translate\n\t\f\r f(", false, true},
      {"/*@vorn-translate*/f(", false, true},
      {"/* @vorn-translate keys */ f(", false, true},
      {"/* @vorn-translate-keys */ f(", false, true},
      {"/*\u3000@vorn-translate\u00a0*/ f(", false, true},
      {"/* @vorn-translate */ f(", true, false},
      {"/** @vorn-translate */ f(", false, false},
      {"/* @vorn-translate/react */ f(", false, false},
      {"/* @vorn-translat */ f(", false, false},
      {"/* @vorn-translate */ ; f(", false, false},
      {"/* @vorn-translate */\v f(", false, false},
      {"/* @vorn-translate */\u00a0f(", false, false},
      {"/* @vorn-translate */ /* other */ f(", false, false},
      {"f(", false, false},
  };
  semantic::SemanticModel model;
  for (const Case &c : cases) {
    std::vector<Comment> comments = comments_of(c.source, c.trailing);
    CompileContext context(model, comments, c.source, "a.ts");
    uint32_t position = uint32_t(c.source.find("f("));
    EXPECT_EQ(has_marker_comment(context, position), c.expected) << c.source;
  }
}

TEST(MarkerComment, EachMarkerOfAFileReachesOnlyTheNodeRightAfterIt) {
  constexpr std::string_view source = "/* @vorn-translate */ f(); g(); // @vorn-translate\n h(";
  semantic::SemanticModel model;
  std::vector<Comment> comments = comments_of(source, false);
  CompileContext context(model, comments, source, "a.ts");
  // Only whitespace lies between a marker and f or h, whereas g has the statement f() between
  // itself and the first marker. The second marker is a line comment, so the newline after it
  // counts as whitespace too.
  EXPECT_TRUE(has_marker_comment(context, uint32_t(source.find("f("))));
  EXPECT_FALSE(has_marker_comment(context, uint32_t(source.find("g("))));
  EXPECT_TRUE(has_marker_comment(context, uint32_t(source.find("h("))));
}

TEST(MarkerComment, JsxFormNeedsOnlyOneBraceBetween) {
  struct Case {
    std::string_view source; // the position tested is the first "<B"
    bool expected;
  };
  // After the comment, one closing brace is needed, with whitespace allowed on either side of it,
  // including the line separator U+2028. Text or a second brace breaks the link.
  const Case cases[] = {
      {"{/* @vorn-translate */}<B", true},        {"{/* @vorn-translate */}\n      <B", true},
      {"{/* @vorn-translate */ }\u2028<B", true}, {"{/* @vorn-translate */} text <B", false},
      {"{/* @vorn-translate */}}<B", false},      {"{/* other */}<B", false},
  };
  semantic::SemanticModel model;
  for (const Case &c : cases) {
    // The comments are flagged as trailing, which makes has_marker_comment fail, yet the JSX form
    // must still accept them.
    std::vector<Comment> comments = comments_of(c.source, true);
    CompileContext context(model, comments, c.source, "a.tsx");
    EXPECT_EQ(has_jsx_marker_comment(context, uint32_t(c.source.find("<B"))), c.expected)
        << c.source;
  }
}

// Symbols of the walk tests.
constexpr uint32_t kUse = 0, kT = 1, kFormat = 2;

TEST(Walk, DeclarationsCountFromWhereTheWalkReachesThem) {
  test::TreeBuilder b;
  auto t_call = [&](std::string_view key) {
    return b.statement(b.call(b.ref("t", kT), {b.str(key)}));
  };
  // The first two t calls come before the import or the binding has been reached, so they yield
  // neither key nor diagnostic. After the binding, t and t.jsx register their keys with the note
  // m. The t.raw call and the unrelated format call add nothing and are not reported either.
  syntax::NodeList program = b.nodes({
      t_call("before import"),
      b.import("@vorn-translate/react", {b.named("useTranslations", kUse)}),
      t_call("before translator"),
      b.let(b.binding("t", kT), b.call(b.ref("useTranslations", kUse), {b.note(b.str("m"))})),
      t_call("a"),
      b.statement(b.call(b.member(b.ref("t", kT), "jsx"), {b.str("b")})),
      b.statement(b.call(b.member(b.ref("t", kT), "raw"), {b.str("raw")})),
      b.statement(b.call(b.ref("format", kFormat), {b.str("not a translator")})),
  });
  semantic::SemanticModel model;
  CompileContext context(model, {}, "", "a.ts");
  walk_statements(context, program);
  EXPECT_EQ(context.diagnostics, std::vector<std::string>{});
  EXPECT_EQ(sorted(context.keys.take()), (std::vector<std::string>{"a(m)", "b(m)"}));
}

TEST(Walk, OuterCallReportsBeforeCallsInsideItsArguments) {
  test::TreeBuilder b;
  std::string source(40, ' ');
  // t(t(x), t())
  auto *inner_bad_key = b.call(b.ref("t", kT, 2), {b.ref("x", 9, 4)});
  auto *inner_no_args = b.call(b.ref("t", kT, 8), {});
  syntax::NodeList program = b.nodes({
      b.import("@vorn-translate/react", {b.named("useTranslations", kUse)}),
      b.let(b.binding("t", kT), b.call(b.ref("useTranslations", kUse), {})),
      b.statement(b.call(b.ref("t", kT, 0), {inner_bad_key, b.ref("o", 9, 6), inner_no_args})),
  });
  semantic::SemanticModel model;
  CompileContext context(model, {}, source, "a.ts");
  walk_statements(context, program);
  // The outer call has three arguments and is reported first, but its arguments are still walked,
  // left to right. The reference o at offset 6 gets no message of its own.
  EXPECT_EQ(context.diagnostics, (std::vector<std::string>{
                                     "a.ts:1:1: translation call accepts at most two arguments",
                                     "a.ts:1:5: translation key must be a static string",
                                     "a.ts:1:9: translation call requires a static string argument",
                                 }));
  EXPECT_EQ(context.keys.size(), 0u);
}

TEST(Walk, LeftDeepChainsBeyondTheRecursionLimitKeepSourceOrder) {
  // t(x0) + t(x1) + ... : each call reports its key, so the diagnostics show the visiting order.
  constexpr uint32_t kLength = 100000;
  test::TreeBuilder b;
  std::string source(kLength + 1, ' ');
  auto bad_call = [&](uint32_t offset) {
    return b.call(b.ref("t", kT, offset), {b.ref("x", 9, offset)});
  };
  // The loop wraps the chain on the left each time, so the first call ends up deepest, below
  // 99,999 sums. A walk that descends by plain recursion could exhaust the stack here, and one
  // that handled outer right operands first would report in reverse.
  syntax::Node *chain = bad_call(0);
  for (uint32_t i = 1; i < kLength; ++i) {
    auto *sum = b.node<syntax::BinaryExpression>();
    sum->left = chain;
    sum->right = bad_call(i);
    chain = sum;
  }
  syntax::NodeList program = b.nodes({
      b.import("@vorn-translate/react", {b.named("useTranslations", kUse)}),
      b.let(b.binding("t", kT), b.call(b.ref("useTranslations", kUse), {})),
      b.statement(chain),
  });
  semantic::SemanticModel model;
  CompileContext context(model, {}, source, "a.ts");
  walk_statements(context, program);
  // The assertion stops the test on a wrong count, which keeps the indexing below in range.
  ASSERT_EQ(context.diagnostics.size(), kLength);
  // Steps of 9999 sample eleven positions, from 0 to 99990, instead of comparing all 100,000
  // messages.
  for (uint32_t i = 0; i < kLength; i += 9999) {
    EXPECT_EQ(context.diagnostics[i],
              "a.ts:1:" + std::to_string(i + 1) + ": translation key must be a static string");
  }
}

} // namespace
} // namespace vorn::compiler
