// The nodes the scope walk collects on request: exactly those of the asked kinds, each once, in
// the order of a depth-first walk in source order, wherever they stand.
#include <algorithm>

#include "scope_test_util.h"

namespace vorn::semantic::testing {
namespace {

using syntax::Node;
using syntax::NodeKind;

// Compares the node list gathered by the scope walk with the list a separate reference walk builds
// from the same tree. Collected parses and analyses one source, and preorder then walks its
// program with the same kinds. Nodes are compared by pointer, so a missing node, a duplicate or a
// swapped pair fails the test. Small sources come from a table; the tests at the end cover a very
// long chain and an empty set of kinds.
const NodeKindSet kKinds{NodeKind::CallExpression,
                         NodeKind::NewExpression,
                         NodeKind::JSXElement,
                         NodeKind::ImportDeclaration,
                         NodeKind::VariableDeclarator,
                         NodeKind::ArrowFunctionExpression,
                         NodeKind::Class,
                         NodeKind::TaggedTemplateExpression,
                         NodeKind::ExpressionStatement,
                         NodeKind::ObjectExpression};

// The reference order: every node before its children, children in source order.
std::vector<Node *> preorder(Node *root, const NodeKindSet &kinds) {
  // An explicit stack keeps the depth of the tree off the call stack, which the chain of 30000
  // terms below relies on.
  std::vector<Node *> out, stack{root};
  while (!stack.empty()) {
    Node *node = stack.back();
    stack.pop_back();
    // A node of another kind is left out of the list, but its children are still visited.
    if (kinds.contains(node->kind))
      out.push_back(node);
    // An index rather than an iterator, because the pushes below may reallocate the vector.
    size_t first = stack.size();
    syntax::for_each_child(node, [&](Node *child) { stack.push_back(child); });
    // The last element is popped first, so the children go in reversed: a, b, c become c, b, a,
    // and a is visited next with its whole subtree before b.
    std::reverse(stack.begin() + first, stack.end());
  }
  return out;
}

struct Collected {
  // The source is moved into text first, so everything after that must read the member and not the
  // emptied parameter.
  Collected(std::string source, Lang lang, const NodeKindSet &kinds) : text(std::move(source)) {
    auto parsed = syntax::parse(arena, text, source_kind(lang));
    program = parsed.program;
    parse_errors = parsed.errors;
    // Only the model is kept. Redeclaration errors are dropped here, so they do not fail a collect
    // test.
    model = analyze_scopes(arena, *program, text, source_kind(lang), kinds).model;
  }
  Arena arena;
  std::string text;
  syntax::Program *program = nullptr;
  std::vector<std::string> parse_errors;
  SemanticModel model;
};

struct CollectCase {
  const char *name;
  Lang lang;
  const char *source;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const CollectCase &c, std::ostream *os) { *os << c.name; }

class Collect : public ::testing::TestWithParam<CollectCase> {};

TEST_P(Collect, NodesOfTheAskedKindsInSourceOrder) {
  const CollectCase &c = GetParam();
  Collected collected(c.source, c.lang, kKinds);
  ASSERT_TRUE(collected.parse_errors.empty()) << collected.parse_errors[0];
  std::vector<Node *> expected = preorder(collected.program, kKinds);
  // With fewer than two nodes the comparison would say nothing about order.
  ASSERT_GT(expected.size(), 1u);
  EXPECT_TRUE(collected.model.collected_kinds.covers(kKinds));
  std::vector<Node *> got(collected.model.collected.begin(), collected.model.collected.end());
  EXPECT_EQ(got, expected);
}

// Each source hides nodes of the kinds in the places the scope walk takes apart by itself.
const CollectCase kCases[] = {
    {"declarators_and_their_initialisers", Lang::Module,
     "import a, { b as c } from 'm'; const x = f(), { [g()]: y = h() } = o, [z = new Z()] = p;"},
    {"functions_parameters_and_bodies", Lang::Script,
     "function f(a = g(), { b = h() } = {}, ...[c = i()]) { var d = j(); return () => k(d); }"},
    {"classes_decorators_fields_and_blocks", Lang::Ts,
     "@dec(a()) class C extends mix(B)<T> implements I { @m(b()) x = c(); static { d(); }"
     " constructor(@p(e()) private q = f()) {} [g()]() { return new (class {})(); } }"},
    {"loops_switch_and_catch", Lang::Script,
     "for (let i = f(); i < g(); i++) h(); for (const k of l()) m(k); for (n().o in p()) {}"
     " switch (q()) { case r(): s(); default: { let t = u(); } }"
     " try { v(); } catch ({ w = x() }) { y(); } finally { z(); }"},
    {"templates_chains_and_wrappers", Lang::Ts,
     "tag`a${b()}c${d`e`}` ; f?.(g())?.h(); (i() as J)!.k<L>(); new M<N>(o(), ...p());"
     " label: { q(); } if (r()) s(); else t(); with_(u()); import(v());"},
    {"jsx_attributes_children_and_fragments", Lang::Tsx,
     "const e = <A b={c()} {...d()}><E f=<G /> />{h()}<>{<I />}</></A>;"},
    {"typescript_declarations", Lang::Ts,
     "enum E { A = f(), B = A + g() } namespace N { export const h = i(); namespace O { j(); } }"
     " declare module 'm' { const k: typeof l; } type T = typeof import('x', { with: {} });"
     " interface I { m(a: typeof n): void } export default o(); export = p;"},
    {"object_literals_and_arrows", Lang::Script,
     "const o = { a: b(), [c()]: d, e() { return f(); }, get g() { return h(); }, ...i() };"
     " const q = (r = s()) => ({ t: u() }); async function* w() { yield x(); await y(); }"},
};

// The case name becomes the end of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walk, Collect, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A chain longer than the walk recurses into goes through the walk's own stack: the order must
// not change there.
TEST(CollectDeep, LongChainsKeepSourceOrder) {
  // The sum leans left, so f(0) sits at the bottom of the tree and yet must be collected right
  // after the declarator.
  std::string source = "let x = f(0)";
  for (int i = 1; i < 30000; ++i)
    source += " + f(" + std::to_string(i) + ", () => g(new H()))";
  source += ";";
  Collected collected(source, Lang::Script, kKinds);
  ASSERT_TRUE(collected.parse_errors.empty()) << collected.parse_errors[0];
  std::vector<Node *> expected = preorder(collected.program, kKinds);
  std::vector<Node *> got(collected.model.collected.begin(), collected.model.collected.end());
  // Each added term gives the call of f, the arrow, the call of g and the new expression, so the
  // total is 2 + 119996 = 119998.
  ASSERT_EQ(got.size(), 1 + 1 + 4 * 29999u); // declarator, f(0), each term's four nodes
  EXPECT_EQ(got, expected);
}

// An empty list alone could also mean that the source has no such nodes; collected_kinds tells the
// two apart.
TEST(CollectDeep, NothingAskedNothingCollected) {
  Collected collected("f(g(), () => h());", Lang::Script, {});
  EXPECT_TRUE(collected.model.collected.empty());
  EXPECT_FALSE(collected.model.collected_kinds.covers(kKinds));
}

} // namespace
} // namespace vorn::semantic::testing
