// The shape of the tree: parenthesised expressions, optional chains, cover grammars turned into
// patterns or arrow parameters, spans, module detection, directives, and deep nesting.
#include <gtest/gtest.h>

#include "parser_test_support.h"

namespace vorn::syntax::testing {
namespace {

// Parentheses stay in the tree as a node of their own, with a span that includes them. Code that
// looks for a particular expression has to step through this node.
TEST(Tree, ParenthesizedExpressionsAreNodes) {
  Parsed parsed("(a);", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *paren = parsed.expression()->as<ParenthesizedExpression>();
  ASSERT_NE(paren, nullptr);
  EXPECT_EQ(parsed.text_of(paren), "(a)");
  EXPECT_EQ(parsed.text_of(paren->expression), "a");
}

// The wrapper goes around the whole chain, not around each link. `a?.b.c()` is a ChainExpression
// over the call, then `.c`, then `?.b`.
TEST(Tree, OptionalChainIsWrappedOnceUpToItsEnd) {
  Parsed parsed("a?.b.c(); (a?.b).c;", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *chain = parsed.expression(0)->as<ChainExpression>();
  ASSERT_NE(chain, nullptr);
  auto *call = chain->expression->as<CallExpression>();
  ASSERT_NE(call, nullptr);
  auto *outer = call->callee->as<StaticMemberExpression>();
  ASSERT_NE(outer, nullptr);
  // Only the link written with `?.` carries the flag. That `.c` and the call are skipped too when
  // `a` is null follows from their place inside the same wrapper.
  EXPECT_FALSE(outer->optional);
  auto *inner = outer->object->as<StaticMemberExpression>();
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->optional);
  EXPECT_EQ(parsed.text_of(chain), "a?.b.c()");

  // Parentheses end the chain. Here `.c` lies outside the wrapper and is read even when `a?.b`
  // gives undefined, so the outermost node is a plain member access.
  auto *member = parsed.expression(1)->as<StaticMemberExpression>();
  ASSERT_NE(member, nullptr);
  auto *paren = member->object->as<ParenthesizedExpression>();
  ASSERT_NE(paren, nullptr);
  EXPECT_TRUE(paren->expression->is<ChainExpression>());
}

// Up to the `=` the left side could just as well be an array literal. Only then is it known to be
// a target, and the change must reach every level: the object inside the array, the default inside
// the object, and the spread that becomes a rest element.
TEST(Tree, LiteralsBecomeAssignmentPatterns) {
  Parsed parsed("[a, { b, c: d = 1 }, ...e] = f;", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *assign = parsed.expression()->as<AssignmentExpression>();
  ASSERT_NE(assign, nullptr);
  auto *array = assign->left->as<ArrayPattern>();
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->elements.size, 3u);
  // Names in an assignment target refer to existing variables, so they are references and not
  // binding identifiers, unlike the arrow parameters in the next test.
  EXPECT_TRUE(array->elements[0]->is<IdentifierReference>());
  auto *object = array->elements[1]->as<ObjectPattern>();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->properties.size, 2u);
  auto *b = object->properties[0]->as<BindingProperty>();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->shorthand);
  EXPECT_TRUE(b->value->is<IdentifierReference>());
  auto *c = object->properties[1]->as<BindingProperty>();
  ASSERT_NE(c, nullptr);
  // In `c: d = 1` the default belongs to the target `d`, so the pattern is the value of the
  // property `c`.
  EXPECT_TRUE(c->value->is<AssignmentPattern>());
  auto *rest = array->elements[2]->as<RestElement>();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(parsed.text_of(rest), "...e");
}

// The parser cannot tell what a parenthesised head is until it sees whether `=>` follows. The
// third and fourth statements start alike, and only the arrow makes the last one a function.
TEST(Tree, ParenthesizedHeadsBecomeArrowParameters) {
  Parsed parsed("(a, { b } = {}, ...c) => a; async x => x; async (y); async (z) => z;", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *arrow = parsed.expression(0)->as<ArrowFunctionExpression>();
  ASSERT_NE(arrow, nullptr);
  ASSERT_EQ(arrow->params.size, 3u);
  // Parameters declare new names, hence a binding identifier where the assignment pattern above
  // has a reference.
  EXPECT_TRUE(arrow->params[0]->pattern->is<BindingIdentifier>());
  EXPECT_TRUE(arrow->params[1]->pattern->is<ObjectPattern>());
  // The default of a parameter is kept beside its pattern instead of in an AssignmentPattern, and
  // the rest marker is likewise a flag on the parameter and not a RestElement.
  EXPECT_NE(arrow->params[1]->initializer, nullptr);
  EXPECT_TRUE(arrow->params[2]->rest);
  // True means that the body is a bare expression without braces.
  EXPECT_TRUE(arrow->expression);

  auto *simple = parsed.expression(1)->as<ArrowFunctionExpression>();
  ASSERT_NE(simple, nullptr);
  EXPECT_TRUE(simple->is_async);
  EXPECT_EQ(parsed.text_of(simple), "async x => x");

  auto *call = parsed.expression(2)->as<CallExpression>();
  ASSERT_NE(call, nullptr);
  // Without an arrow, `async` is an ordinary identifier and the statement calls a function of that
  // name.
  EXPECT_EQ(call->callee->as<IdentifierReference>()->name, "async");

  auto *async_arrow = parsed.expression(3)->as<ArrowFunctionExpression>();
  ASSERT_NE(async_arrow, nullptr);
  EXPECT_TRUE(async_arrow->is_async);
}

TEST(Tree, SpansCoverTheirSource) {
  Parsed parsed("let x = f(1, 'two') + `a${b}c`;\nclass K { m() {} }", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *decl = parsed.program()->body[0]->as<VariableDeclaration>();
  ASSERT_NE(decl, nullptr);
  // The declaration owns its semicolon, while the declarator below stops before it.
  EXPECT_EQ(parsed.text_of(decl), "let x = f(1, 'two') + `a${b}c`;");
  VariableDeclarator *d = decl->declarations[0];
  EXPECT_EQ(parsed.text_of(d), "x = f(1, 'two') + `a${b}c`");
  auto *sum = d->init->as<BinaryExpression>();
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(parsed.text_of(sum->left), "f(1, 'two')");
  auto *str = find_first<StringLiteral>(sum->left);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(parsed.text_of(str), "'two'");
  EXPECT_EQ(str->value, "two");
  auto *tpl = sum->right->as<TemplateLiteral>();
  ASSERT_NE(tpl, nullptr);
  // A template has one more text piece than it has expressions, so `a${b}c` gives two pieces
  // around one expression. Their spans leave out the backticks, the `${` and the `}`.
  ASSERT_EQ(tpl->quasis.size, 2u);
  ASSERT_EQ(tpl->expressions.size, 1u);
  EXPECT_EQ(parsed.text_of(tpl->quasis[0]), "a");
  EXPECT_EQ(parsed.text_of(tpl->quasis[1]), "c");
  EXPECT_EQ(tpl->quasis[1]->cooked, "c");
  auto *method = find_first<MethodDefinition>(parsed.program());
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(parsed.text_of(method), "m() {}");
  // The function of a method starts at its parameter list; the name belongs only to the
  // MethodDefinition around it.
  EXPECT_EQ(parsed.text_of(method->value), "() {}");
}

// Kind::Js leaves the module kind at its default, so the syntax decides. Import and export
// declarations, `import.meta` and a top-level `await` make a module. A call to `import()` is legal
// in scripts too, and an `await` inside an async function proves nothing. `var yield` is an error
// in a module, so that source must remain a script.
TEST(Tree, UnambiguousSourcesAreModulesByTheirSyntax) {
  struct {
    const char *source;
    bool is_module;
  } cases[] = {
      {"import a from 'a';", true},
      {"export {};", true},
      {"import.meta;", true},
      {"await x;", true},
      {"x;", false},
      {"var yield;", false},
      {"import('a');", false},
      {"async function f() { await x; }", false},
  };
  for (const auto &c : cases) {
    Parsed parsed(c.source, Kind::Js);
    ASSERT_TRUE(parsed.ok()) << c.source << ": " << parsed.first_error();
    EXPECT_EQ(parsed.program()->is_module, c.is_module) << c.source;
  }
}

// Only the string statements at the very start are directives, whichever quotes they use. The
// statement `x` ends that run, so `'not'` is a plain expression although it looks the same.
TEST(Tree, DirectivesAreMarked) {
  Parsed parsed("'use strict'; \"other\"; x; 'not';", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  const NodeList &body = parsed.program()->body;
  ASSERT_EQ(body.size, 4u);
  EXPECT_TRUE(body[0]->as<ExpressionStatement>()->is_directive);
  EXPECT_TRUE(body[1]->as<ExpressionStatement>()->is_directive);
  EXPECT_FALSE(body[3]->as<ExpressionStatement>()->is_directive);
}

TEST(Tree, HashbangAndCommentsAreReported) {
  Parsed parsed("#!/bin/env node\n// one\nx; /* two */\n", Kind::Js);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  // The first line has 15 characters, so the end is the offset of its line break, which is not
  // included. The hashbang is reported only here and is not one of the two comments counted below.
  EXPECT_EQ(parsed.program()->hashbang_end, 15u);
  ASSERT_EQ(parsed.result.comments.size(), 2u);
  EXPECT_EQ(parsed.result.comments[0].kind, CommentKind::Line);
  EXPECT_EQ(parsed.result.comments[1].kind, CommentKind::Block);
}

// Repeats `open`, puts `inner` in the middle and repeats `close` as often: `(`, `a`, `)` at depth
// 3 gives `(((a)))`. With an empty `close` it builds prefix chains or unclosed input, and with an
// empty `inner` as well it builds plain repetition such as `.b.b.b`.
std::string nested(const std::string &open, const std::string &inner, const std::string &close,
                   int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += open;
  text += inner;
  for (int i = 0; i < depth; ++i)
    text += close;
  return text;
}

TEST(Nesting, DeepButBoundedInputParses) {
  run_with_big_stack([] {
    // This stays 50 levels under the limit, which leaves room for the levels that the surrounding
    // statement and the innermost expression use.
    const int depth = static_cast<int>(kMaxNestingDepth) - 50;
    // The rows up to `a => ` really nest and so run close to the limit. The last three are chains
    // that grow to the left, and they must parse at eight times that depth, so a link of a chain
    // may not cost a nesting level.
    for (const std::string &source :
         {nested("(", "a", ")", depth), nested("[", "a", "]", depth), nested("{", "a", "}", depth),
          nested("f(() => ", "a", ")", depth), nested("- ", "a", "", depth),
          nested("a => ", "a", "", depth), "x = a" + nested("+ a", "", "", 8 * depth),
          "x = a" + nested(".b", "", "", 8 * depth),
          "x = a" + nested("()", "", "", 4 * depth) + nested("[0]", "", "", 4 * depth)}) {
      Parsed parsed(source, Kind::Js);
      EXPECT_TRUE(parsed.ok()) << source.substr(0, 20) << ": " << parsed.first_error();
    }
  });
}

// Unclosed type argument lists whose arguments hold arrow heads: each speculative branch would
// re-read all of the rest, exponentially often, without the speculation budget.
TEST(Nesting, NestedSpeculationEnds) {
  // The counts are small on purpose. If each level were read only twice, 40 levels would already
  // mean 2^40, or about a trillion, readings, so the main check is that the loop finishes at all.
  for (const std::string &source : {"x = " + nested("null<T,(n=(n=", "", "", 60),
                                    "x = " + nested("a<T,>((n=(t=a<T,(n=", "", "", 40),
                                    "x = " + nested("f<T,>((n=(n=", "1", "))", 200) + ";"}) {
    Parsed parsed(source, Kind::Ts);
    // Syntax errors are fine here, since the inputs are malformed. A panic is not: these depths
    // must not be what stops the parser.
    EXPECT_FALSE(parsed.result.panicked) << source.substr(0, 30);
  }
}

TEST(Nesting, TooDeepInputGivesUpWithoutCrashing) {
  run_with_big_stack([] {
    // Each row recurses through a different construct: expressions, statements, functions,
    // classes, templates, patterns and arrow parameters. A new recursive construct in the parser
    // needs a row here, because one path without a depth check is enough to overflow the stack.
    for (const std::string &source : {nested("(", "a", ")", 100000),
                                      nested("[", "", "]", 100000),
                                      nested("{", "", "}", 100000),
                                      nested("a => ", "a", "", 100000),
                                      nested("!", "a", "", 100000),
                                      nested("a ? b : ", "c", "", 100000),
                                      nested("a ** ", "a", "", 100000),
                                      nested("new ", "a", "", 100000),
                                      nested("x = {a: ", "1", "}", 100000),
                                      nested("if (a) ", ";", "", 100000),
                                      nested("function f() {", "", "}", 100000),
                                      nested("class A { m() {", "", "}}", 100000),
                                      nested("`${", "", "}`", 100000),
                                      nested("while (a) ", ";", "", 100000),
                                      nested("[a] = ", "b", "", 100000),
                                      nested("({ a: ", "b", "} = c)", 100000),
                                      nested("(a = ", "b", ") => 1", 100000),
                                      nested("async () => ", "1", "", 100000),
                                      nested("x = class { [", "a", "] }", 100000),

                                      nested("x = <T>(", "a", ")", 100000)}) {
      // TypeScript accepts the JavaScript rows too, and without JSX it reads the `<T>(` of the
      // last row as a type assertion instead of a tag.
      Parsed parsed(source, Kind::Ts);
      // Only the first 20 characters are printed, as the whole source runs to hundreds of
      // thousands.
      EXPECT_TRUE(parsed.result.panicked) << source.substr(0, 20);
      ASSERT_FALSE(parsed.result.errors.empty()) << source.substr(0, 20);
      // The message is searched for and not compared, because the text also starts with a line and
      // column.
      EXPECT_NE(parsed.first_error().find("Nesting too deep"), std::string::npos)
          << parsed.first_error();
    }
  });
}

// A long run of distinct labels `a0: a1: ...` gives up at the nesting limit, and each label's
// look-ahead for a loop no longer re-reads the rest of the run.
TEST(Nesting, LongRunOfDistinctLabelsGivesUp) {
  run_with_big_stack([] {
    auto run = [](int labels) {
      // The labels are numbered because nesting two equal labels is a syntax error, which would
      // stop the parser before the depth does.
      std::string source;
      for (int i = 0; i < labels; ++i)
        source += "a" + std::to_string(i) + ": ";
      // With two labels the text is `a0: a1: for (;;) continue a0;`. `continue` may only name a
      // label of an enclosing loop, so the outermost label has to be recognised as the loop's
      // through all the labels between them.
      return source + "for (;;) continue a0;";
    };
    Parsed too_deep(run(100000), Kind::Js);
    EXPECT_TRUE(too_deep.result.panicked);
    EXPECT_NE(too_deep.first_error().find("Nesting too deep"), std::string::npos)
        << too_deep.first_error();
    // Under the limit every label of the run names the loop, the first one included.
    Parsed valid(run(1000), Kind::Js);
    EXPECT_TRUE(valid.result.errors.empty()) << valid.first_error();
  });
}

} // namespace
} // namespace vorn::syntax::testing
