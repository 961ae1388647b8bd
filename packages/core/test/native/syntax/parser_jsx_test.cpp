// JSX: element names (intrinsic, references, members, namespaces), attribute values of every
// kind with their decoded strings, children, spans, closing-tag matching, TSX type arguments,
// and the files where JSX is not allowed.
#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.h"
#include "ts_test_support.h"

namespace vorn::syntax {
namespace {

using ts_testing::dump;
using ts_testing::parse_as;

// The JSX of `x = <source>;` as a tree.
std::string jsx_tree(const char *source, const char *extension = "jsx") {
  // The prefix puts the `<` where an expression must start, and the semicolon ends the statement,
  // so each table row needs only the JSX itself. The dump prints no offsets, so the added text
  // does not show in the expected trees.
  std::string text = std::string("x = ") + source + ";";
  auto parsed = parse_as(text, extension);
  // A failed parse comes back as a string that equals no expected tree. The row then fails with
  // the parser's message in the diff, and the casts below never run on a broken program.
  if (!parsed.ok())
    return "error: " + parsed.first_error();
  // The wrapper fixes the shape of an accepted program: one expression statement holding one
  // assignment, whose right side is the JSX under test.
  auto *statement = parsed.statement()->as<ExpressionStatement>();
  return dump(statement->expression->as<AssignmentExpression>()->right);
}

// A name that starts with a lower-case letter is an intrinsic JSXIdentifier, even with a hyphen or
// when it is a reserved word such as `class`. A start of upper case, `_` or `$` makes it a
// reference to a variable. In a dotted name the leftmost part is a reference whatever its case,
// and each dot wraps what came before: `a.b.c` is (a.b).c.
TEST(ParserJsx, ElementNames) {
  const struct {
    const char *source;
    const char *tree;
  } cases[] = {
      {"<div />", "JSXElement(JSXOpeningElement(JSXIdentifier:div))"},
      {"<my-el />", "JSXElement(JSXOpeningElement(JSXIdentifier:my-el))"},
      {"<Foo />", "JSXElement(JSXOpeningElement(IdentifierReference:Foo))"},
      {"<_x />", "JSXElement(JSXOpeningElement(IdentifierReference:_x))"},
      {"<$ />", "JSXElement(JSXOpeningElement(IdentifierReference:$))"},
      {"<this />", "JSXElement(JSXOpeningElement(ThisExpression))"},
      {"<a.b.c />", "JSXElement(JSXOpeningElement(JSXMemberExpression(JSXMemberExpression("
                    "IdentifierReference:a JSXIdentifier:b) JSXIdentifier:c)))"},
      {"<this.x />",
       "JSXElement(JSXOpeningElement(JSXMemberExpression(ThisExpression JSXIdentifier:x)))"},
      {"<svg:rect />",
       "JSXElement(JSXOpeningElement(JSXNamespacedName(JSXIdentifier:svg JSXIdentifier:rect)))"},
      {"<A.B></A.B>",
       "JSXElement(JSXOpeningElement(JSXMemberExpression(IdentifierReference:A JSXIdentifier:B)) "
       "JSXClosingElement(JSXMemberExpression(IdentifierReference:A JSXIdentifier:B)))"},
      {"<class />", "JSXElement(JSXOpeningElement(JSXIdentifier:class))"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(jsx_tree(c.source), c.tree) << c.source;
}

// Strings in attributes follow JSX rules, not JavaScript ones. `&amp;` becomes `&`, `&#65;&#x42;`
// becomes `AB`, while the unknown `&nope;` and the unterminated `&amp` stay as written. A
// backslash is an ordinary character, so the two characters `\n` are kept. An attribute without
// `=` has no value child, whereas `b={}` has a container with an empty expression.
TEST(ParserJsx, AttributeValues) {
  const struct {
    const char *source;
    const char *tree;
  } cases[] = {
      {"<a b />", "JSXElement(JSXOpeningElement(JSXIdentifier:a JSXAttribute(JSXIdentifier:b)))"},
      {"<a b=\"x &amp; &#65;&#x42; &nope; &amp\" />",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a JSXAttribute(JSXIdentifier:b "
       "StringLiteral:x & AB &nope; &amp)))"},
      {"<a b='\\n' />", "JSXElement(JSXOpeningElement(JSXIdentifier:a JSXAttribute(JSXIdentifier:b "
                        "StringLiteral:\\n)))"},
      {"<a b={c} />", "JSXElement(JSXOpeningElement(JSXIdentifier:a JSXAttribute(JSXIdentifier:b "
                      "JSXExpressionContainer(IdentifierReference:c))))"},
      {"<a b={} c={/* note */} />",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a "
       "JSXAttribute(JSXIdentifier:b JSXExpressionContainer(JSXEmptyExpression)) "
       "JSXAttribute(JSXIdentifier:c JSXExpressionContainer(JSXEmptyExpression))))"},
      {"<a b=<c /> d=<></> />",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a "
       "JSXAttribute(JSXIdentifier:b JSXElement(JSXOpeningElement(JSXIdentifier:c))) "
       "JSXAttribute(JSXIdentifier:d JSXFragment)))"},
      {"<a {...p} data-x-y=\"1\" x:y=\"2\" />",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a JSXSpreadAttribute(IdentifierReference:p) "
       "JSXAttribute(JSXIdentifier:data-x-y StringLiteral:1) "
       "JSXAttribute(JSXNamespacedName(JSXIdentifier:x JSXIdentifier:y) StringLiteral:2)))"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(jsx_tree(c.source), c.tree) << c.source;
}

// The rows switch between text, tags and expressions, and each closing `}` or tag must bring the
// parser back to the right one. The last row goes from children to an expression, a tag, an
// attribute expression and another tag, then all the way out. A fragment has no opening or closing
// node in the dump, so an empty one prints as a bare JSXFragment.
TEST(ParserJsx, Children) {
  const struct {
    const char *source;
    const char *tree;
  } cases[] = {
      {"<a>x &lt; y{z}</a>",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a) JSXText:x < y "
       "JSXExpressionContainer(IdentifierReference:z) JSXClosingElement(JSXIdentifier:a))"},
      {"<a>{/* c */}{...xs}<b/><></></a>",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a) JSXExpressionContainer(JSXEmptyExpression) "
       "JSXSpreadChild(IdentifierReference:xs) JSXElement(JSXOpeningElement(JSXIdentifier:b)) "
       "JSXFragment JSXClosingElement(JSXIdentifier:a))"},
      {"<>a<b>{1}</b></>",
       "JSXFragment(JSXText:a JSXElement(JSXOpeningElement(JSXIdentifier:b) "
       "JSXExpressionContainer(NumericLiteral:1) JSXClosingElement(JSXIdentifier:b)))"},
      {"<a>{<b c={<d/>} />}</a>",
       "JSXElement(JSXOpeningElement(JSXIdentifier:a) JSXExpressionContainer(JSXElement("
       "JSXOpeningElement(JSXIdentifier:b JSXAttribute(JSXIdentifier:c "
       "JSXExpressionContainer(JSXElement(JSXOpeningElement(JSXIdentifier:d))))))) "
       "JSXClosingElement(JSXIdentifier:a))"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(jsx_tree(c.source), c.tree) << c.source;
}

TEST(ParserJsx, TextKeepsRawAndDecodedValue) {
  // There is no assignment here, so this also covers a statement that begins with `<`.
  auto parsed = parse_as("<a> &amp;&#x1F600; </a>", "jsx");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *element = parsed.statement()->as<ExpressionStatement>()->expression->as<JSXElement>();
  // The spaces and both entities belong to one text node; an entity does not split the text. The
  // assertion also guards the index on the next line.
  ASSERT_EQ(element->children.size, 1u);
  auto *text = element->children[0]->as<JSXText>();
  EXPECT_EQ(text->raw, " &amp;&#x1F600; ");
  // U+1F600 takes four bytes in UTF-8: F0 9F 98 80. The spaces at both ends stay, because the
  // parser does not trim JSX text.
  EXPECT_EQ(text->value, " &\xF0\x9F\x98\x80 ");
}

TEST(ParserJsx, Spans) {
  const std::string source = "x = <a b=\"1\" {...c}>t{d}</a>;";
  auto parsed = parse_as(source, "jsx");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *element = parsed.statement()
                      ->as<ExpressionStatement>()
                      ->expression->as<AssignmentExpression>()
                      ->right->as<JSXElement>();
  // A span includes its start and excludes its end, so `end - start` is the length to cut out of
  // the source.
  auto text_of = [&](const Node *n) { return source.substr(n->start, n->end - n->start); };
  // The element ends with its closing tag: neither the `x = ` before it nor the semicolon after it
  // is included.
  EXPECT_EQ(text_of(element), "<a b=\"1\" {...c}>t{d}</a>");
  EXPECT_EQ(text_of(element->opening), "<a b=\"1\" {...c}>");
  EXPECT_EQ(text_of(element->opening->attributes[0]), "b=\"1\"");
  // The span of a string value includes its quotes, although the decoded value does not.
  EXPECT_EQ(text_of(element->opening->attributes[0]->as<JSXAttribute>()->value), "\"1\"");
  EXPECT_EQ(text_of(element->opening->attributes[1]), "{...c}");
  // Text starts directly after the `>` of the opening tag and stops before the `{` of the next
  // child, so neighbouring children touch without overlapping.
  EXPECT_EQ(text_of(element->children[0]), "t");
  EXPECT_EQ(text_of(element->children[1]), "{d}");
  EXPECT_EQ(text_of(element->closing), "</a>");
  // The empty expression lies between the braces.
  const std::string with_empty = "x = <a b={ /* c */ } />;";
  auto empty = parse_as(with_empty, "jsx");
  ASSERT_TRUE(empty.ok()) << empty.first_error();
  auto *container = empty.statement()
                        ->as<ExpressionStatement>()
                        ->expression->as<AssignmentExpression>()
                        ->right->as<JSXElement>()
                        ->opening->attributes[0]
                        ->as<JSXAttribute>()
                        ->value->as<JSXExpressionContainer>();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(with_empty.substr(container->start, container->end - container->start), "{ /* c */ }");
  // The empty expression is not zero-width: it takes the spaces and the comment too, nine
  // characters here, and the container adds one brace on each side to make eleven.
  EXPECT_EQ(with_empty.substr(container->expression->start,
                              container->expression->end - container->expression->start),
            " /* c */ ");
}

TEST(ParserJsx, TsxTypeArgumentsAndArrows) {
  // The type arguments sit between the name and the attributes. After their `>` the parser must
  // read attribute names again, where `data-x` is one name and not a subtraction.
  EXPECT_EQ(jsx_tree("<Foo<string> data-x=\"1\" />", "tsx"),
            "JSXElement(JSXOpeningElement(IdentifierReference:Foo "
            "TSTypeParameterInstantiation(TSKeywordType:string) "
            "JSXAttribute(JSXIdentifier:data-x StringLiteral:1)))");
  // The run `>>>` has to be taken one character at a time: the first closes `Array<T`, the second
  // closes the arguments of `Foo`, the third ends the tag. The closing tag repeats only the name,
  // without type arguments.
  EXPECT_EQ(jsx_tree("<Foo<Array<T>>>a</Foo>", "tsx"),
            "JSXElement(JSXOpeningElement(IdentifierReference:Foo "
            "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:Array "
            "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T))))) "
            "JSXText:a JSXClosingElement(IdentifierReference:Foo))");
  // In TSX a bare `<T>(` reads as a tag, so the comma, `extends` or `const` is what marks these as
  // type parameters of an arrow. The last row puts arrows with return types inside a conditional:
  // the colon after `(x)` must start a type, and only the colon after `</a>` may belong to the
  // `?`.
  for (const char *source :
       {"let f = <T,>(x: T) => x;", "let f = <T extends X>(x: T) => x;",
        "let f = <const T,>() => 1;", "let e = <div>{(x as any)!}</div>;",
        "let e = c ? <a b={(x): T => x} {...((y): U => y)}>{(z): V => z}</a> : d;"}) {
    auto parsed = parse_as(source, "tsx");
    EXPECT_TRUE(parsed.ok()) << source << "\n  " << parsed.first_error();
  }
}

// The first two rows hold valid JSX in files that do not allow it. The others cover closing tags
// that do not match or are absent, bare `}` and `>` in text, adjacent elements without a parent,
// and braces with the wrong content. In TSX `<T>x` is an unclosed tag instead of a cast, and type
// arguments on a tag need TypeScript.
TEST(ParserJsx, InvalidJsxIsRejected) {
  const struct {
    const char *source;
    const char *extension;
  } cases[] = {
      {"x = <div />;", "js"},         {"x = <div />;", "ts"},     {"x = <a></b>;", "jsx"},
      {"x = <a.b></a.c>;", "jsx"},    {"x = <a:b></a>;", "jsx"},  {"x = <a>text", "jsx"},
      {"x = <a b=c />;", "jsx"},      {"x = <a>}</a>;", "jsx"},   {"x = <a>></a>;", "jsx"},
      {"x = <a></a><b></b>;", "jsx"}, {"x = <></a>;", "jsx"},     {"x = <a {b} />;", "jsx"},
      {"x = <a b={...c} />;", "jsx"}, {"x = <T>() => 1;", "tsx"}, {"let y = <T>x;", "tsx"},
      {"x = <A<string> />;", "jsx"},
  };
  for (const auto &c : cases) {
    auto parsed = parse_as(c.source, c.extension);
    EXPECT_FALSE(parsed.ok()) << c.extension << ": " << c.source;
  }
}

TEST(ParserJsx, ClosingTagMismatchNamesTheOpeningTag) {
  auto parsed = parse_as("x = <a.b>\n</a.c>;", "jsx");
  ASSERT_FALSE(parsed.ok());
  // The position is one-based and points at the name, not at the `<`: on the second line `</`
  // fills columns 1 and 2, so `a.c` starts at column 3. The message spells out the whole dotted
  // name.
  EXPECT_EQ(parsed.first_error(), "2:3: Expected corresponding JSX closing tag for 'a.b'");
}

TEST(ParserJsx, DeepNestingIsAnErrorNotACrash) {
  // On a thread with the worker pool's stack: sanitizer builds have large frames.
  testing::run_with_big_stack([&] {
    // Each opener recurses by another route: child elements, fragments, elements as attribute
    // values, and elements inside expression containers. A depth check absent from one route would
    // show up as a stack overflow in its row.
    for (const char *opener : {"<a>", "<>", "<a b=", "<a>{"}) {
      std::string source = "x = ";
      for (int i = 0; i < 100000; ++i)
        source += opener;
      // Nothing is closed, so an ordinary syntax error would make the parse fail as well. Checking
      // `panicked` proves that the parser gave up on the way down.
      EXPECT_TRUE(parse_as(source, "jsx").result.panicked) << opener;
    }
    // A member name nests one level per dot, so a long name is a deep tree even though the tag
    // itself is flat. The tag is closed properly, which leaves depth as the only reason to fail.
    std::string member = "x = <a";
    for (int i = 0; i < 100000; ++i)
      member += ".a";
    EXPECT_TRUE(parse_as(member + " />;", "jsx").result.panicked);
  });
}

} // namespace
} // namespace vorn::syntax
