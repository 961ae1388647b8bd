// Redeclarations: the ones no valid program has are reported with their position, every valid
// merging or shadowing form is accepted; every binding gets a symbol; deep trees are walked.
#include <functional>

#include "scope_test_util.h"

namespace vorn::semantic::testing {
namespace {

// Runs the scope analysis on short sources and checks the errors it reports and the symbols it
// hands out. Two tables drive the redeclaration tests: sources that must give no error, and
// sources that must give exactly one, with its text. The symbol tests then compare the model's
// per-symbol arrays with the tree and with expected flags. The nesting tests use generated sources
// and a tree built by hand to show that the walk reaches the deepest node. Sources must parse
// without errors before their scope results are looked at.
struct SourceCase {
  const char *name;
  Lang lang;
  const char *source;
};

// Failure messages show the case name through this GoogleTest hook instead of a byte dump.
void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.name; }

class ValidRedeclaration : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ValidRedeclaration, ReportsNothing) {
  Analyzed analyzed(GetParam().source, GetParam().lang);
  // The streamed text is evaluated only when the assertion fails, so errors[0] is never read from
  // an empty list.
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  EXPECT_TRUE(analyzed.result.errors.empty()) << analyzed.result.errors[0];
}

// These pairs look like clashes but merge or bind apart. In defaults_and_body_var the default
// value gives the parameters a scope of their own, so the body's var is a second binding. In
// block_function_then_let_outside, sloppy code would also bind g as a var outside the block, but
// that extra binding is dropped because it would collide with the let. In type_and_value one name
// is held once as a type and once as a value.
const SourceCase kValid[] = {
    {"var_twice", Lang::Script, "var a; var a;"},
    {"function_twice", Lang::Script, "function f() {} function f() {}"},
    {"var_and_function", Lang::Script, "var f; function f() {}"},
    {"parameter_and_var", Lang::Script, "function f(a) { var a; }"},
    {"parameter_and_function", Lang::Script, "function f(a) { function a() {} }"},
    {"duplicate_sloppy_parameters", Lang::Script, "function f(a, a) {}"},
    {"block_function_then_let_outside", Lang::Script, "{ function g() {} } let g;"},
    {"let_then_block_function", Lang::Script, "let g; { function g() {} }"},
    {"block_function_twice", Lang::Script, "{ function g() {} function g() {} }"},
    {"block_function_then_var_outside", Lang::Script, "{ function g() {} } var g;"},
    {"catch_parameter_and_var", Lang::Script, "try {} catch (e) { var e; }"},
    {"let_in_nested_block", Lang::Script, "let a; { let a; }"},
    {"for_head_and_body", Lang::Script, "for (let i = 0;;) { let i; }"},
    {"defaults_and_body_var", Lang::Script, "function f(a = 1) { var a; }"},
    {"defaults_and_body_let", Lang::Script, "function f(a = 1) { { let a; } }"},
    {"function_expression_name_and_let", Lang::Script, "const f = function g() { let g; };"},
    {"class_expression_name_and_outer", Lang::Script, "let C = class C {};"},
    {"static_block_var_and_outer_var", Lang::Script, "class C { static { var a; } } var a;"},
    {"inner_function_var", Lang::Script, "let x; function f() { var x; }"},
    {"label_and_variable", Lang::Script, "let a; a: for (;;) break a;"},
    {"switch_cases_in_blocks", Lang::Script,
     "switch (x) { case 0: { let a; } case 1: { let a; } }"},
    {"export_twice_under_new_names", Lang::Module, "const a = 1; export { a as b, a as c };"},
    {"interfaces_merge", Lang::Ts, "interface A { a: 1 } interface A { b: 1 }"},
    {"class_and_interface", Lang::Ts, "class A {} interface A { b: 1 }"},
    {"interface_and_class", Lang::Ts, "interface A { b: 1 } class A {}"},
    {"overloads", Lang::Ts, "function f(): void; function f(a?: 1) {}"},
    {"declare_overloads", Lang::Dts, "declare function f(): void; declare function f(a: 1): void;"},
    {"namespaces_merge", Lang::Ts, "namespace N { const a = 1 } namespace N { const a = 2 }"},
    {"function_and_namespace", Lang::Ts, "function f() {} namespace f { export const a = 1 }"},
    {"class_and_namespace", Lang::Ts, "class C {} namespace C { export const a = 1 }"},
    {"enums_merge", Lang::Ts, "enum E { A } enum E { B = 1 }"},
    {"enum_and_namespace", Lang::Ts, "enum E { A } namespace E { export const b = 1 }"},
    {"type_and_value", Lang::Ts, "type T = 1; const T = 1;"},
    {"interface_and_value", Lang::Ts, "interface T {} let T = 1;"},
    {"const_and_type_namespace", Lang::Ts, "const N = 1; namespace N { export type X = 1 }"},
    {"declared_const_and_namespace", Lang::Dts,
     "declare const x: number; declare namespace x { type T = 1 }"},
    {"ambient_modules_apart", Lang::Ts,
     "declare module 'a' { let x: 1 } declare module 'b' { let x: 1 }"},
    {"global_augmentation", Lang::Ts, "export {}; let x = 1; declare global { var x: number }"},
    {"type_parameter_and_parameter", Lang::Ts, "function f<T>(T: T) {}"},
    {"class_type_parameter_and_name", Lang::Ts, "class C<T> { T = 1 }"},
    {"ambient_class_and_function", Lang::Dts, "declare class C {} declare function C(): C;"},
    {"import_and_local_type", Lang::Ts, "import { X } from 'x'; function f() { type X = 1; }"},
    // An ambient side only describes a value: TypeScript's checker owns those rules.
    {"var_and_declared_class", Lang::Ts, "export var a;\ndeclare class a {}"},
    {"declared_let_and_let", Lang::Ts, "export declare let a: number; let a = 1;"},
    {"declared_class_and_var", Lang::Ts, "export declare class a {} var a;"},
    {"declared_const_and_function", Lang::Ts, "export declare const a: 1; function a() {}"},
    {"ambient_namespace_members", Lang::Ts,
     "export declare namespace N { let a: number; class a {} }"},
    {"declaration_file_pairs", Lang::Dts, "export let a: number; export class a {} var b; let b;"},
    // A var leaves a mark only in the blocks it is declared in; a catch parameter may be
    // redeclared by var; two plain functions of sloppy code may share a block.
    {"var_beside_blocks", Lang::Script, "{ let a; } var a; for (var b;;) { let c; } { var c; }"},
    {"var_in_catch", Lang::Script, "try {} catch (a) { var a; { let a; } }"},
    {"sloppy_block_functions", Lang::Script,
     "{ function a() {} function a() {} } switch (x) { case 1: function b() {} default: "
     "function b() {} }"},
    {"script_function_and_var", Lang::Script, "var a; function a() {} function a() {}"},
    {"exports_of_declared_names", Lang::Module,
     "export {a, b, c, d as default}; var a; function b() {} import c from 'm'; { var d; }"},
    {"typescript_export_of_an_outside_name", Lang::Ts, "export {a};"},
    {"typescript_block_overloads", Lang::Ts, "{ var a; function a(): void; function a() {} }"},
    // A function as the body of `if` stands in a block of its own.
    {"if_function_in_its_own_block", Lang::Script,
     "try {} catch (a) { if (x) function a() {} } { let b; if (x) function b() {} }"},
};

INSTANTIATE_TEST_SUITE_P(All, ValidRedeclaration, ::testing::ValuesIn(kValid),
                         [](const auto &info) { return std::string(info.param.name); });

// The expected error is the whole message including its position, so a change of wording or of
// column counting touches every row.
struct ErrorCase {
  const char *name;
  Lang lang;
  const char *source;
  const char *error;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

class InvalidRedeclaration : public ::testing::TestWithParam<ErrorCase> {};

// The error stands at the later of two clashing names even when that one is a var inside a nested
// block. The export rows have no second declaration; their error stands at the exported local
// name.
TEST_P(InvalidRedeclaration, ReportsTheSecondName) {
  const ErrorCase &c = GetParam();
  Analyzed analyzed(c.source, c.lang);
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  // Exactly one error: a clash reported twice, once for the block and once for the function, would
  // fail here. Stopping at this point also keeps the index below in range.
  ASSERT_EQ(analyzed.result.errors.size(), 1u);
  EXPECT_EQ(analyzed.result.errors[0], c.error);
}

const ErrorCase kInvalid[] = {
    {"let_twice", Lang::Script, "let a; let a;", "1:12: Identifier 'a' has already been declared"},
    {"let_then_var", Lang::Script, "let a; var a;",
     "1:12: Identifier 'a' has already been declared"},
    {"var_then_const", Lang::Script, "var a; const a = 1;",
     "1:14: Identifier 'a' has already been declared"},
    {"const_then_function", Lang::Script, "const a = 1; function a() {}",
     "1:23: Identifier 'a' has already been declared"},
    {"class_twice", Lang::Script, "class A {}\n  class A {}",
     "2:9: Identifier 'A' has already been declared"},
    {"parameter_then_let", Lang::Script, "function f(a) { let a; }",
     "1:21: Identifier 'a' has already been declared"},
    {"switch_cases", Lang::Script, "switch (x) { case 0: let a; case 1: let a; }",
     "1:41: Identifier 'a' has already been declared"},
    {"var_from_block_meets_let", Lang::Script, "let a; { var a; }",
     "1:14: Identifier 'a' has already been declared"},
    {"import_then_let", Lang::Module, "import a from 'm'; let a;",
     "1:24: Identifier 'a' has already been declared"},
    {"let_twice_in_typescript", Lang::Ts, "let a = 1;\nlet a = 2;",
     "2:5: Identifier 'a' has already been declared"},
    {"var_then_class_in_typescript", Lang::Ts, "export var a;\nclass a {}",
     "2:7: Identifier 'a' has already been declared"},
    {"let_twice_in_a_declared_function_body", Lang::Ts,
     "declare const x: 1; function f() { let a; let a; }",
     "1:47: Identifier 'a' has already been declared"},
    // A block that a var is declared in, directly or in a nested block, binds the name lexically
    // nowhere, before or after the var.
    {"var_then_let_in_block", Lang::Script, "{ var a; let a; }",
     "1:14: Identifier 'a' has already been declared"},
    {"let_then_nested_var", Lang::Script, "{ let a; { var a; } }",
     "1:16: Identifier 'a' has already been declared"},
    {"for_head_then_var", Lang::Script, "for (const a = 1;;) { var a; }",
     "1:27: Identifier 'a' has already been declared"},
    {"switch_case_then_var", Lang::Script, "switch (1) { case 2: let a; default: var a; }",
     "1:42: Identifier 'a' has already been declared"},
    {"var_then_block_function", Lang::Script, "{ var a; function a() {} }",
     "1:19: Identifier 'a' has already been declared"},
    {"var_then_let_in_typescript", Lang::Ts, "{ var a; let a; }",
     "1:14: Identifier 'a' has already been declared"},
    // Catch parameters: each name once, and none declared lexically by the body.
    {"catch_parameter_twice", Lang::Script, "try {} catch ({ a, b: [a] }) {}",
     "1:24: Identifier 'a' has already been declared"},
    {"catch_parameter_then_let", Lang::Script, "try {} catch (a) { let a; }",
     "1:24: Identifier 'a' has already been declared"},
    {"catch_parameter_then_function", Lang::Script, "try {} catch (a) { function a() {} }",
     "1:29: Identifier 'a' has already been declared"},
    // Block functions share a name only when both are plain functions of sloppy code.
    {"block_generator_twice", Lang::Script, "{ function a() {} function* a() {} }",
     "1:29: Identifier 'a' has already been declared"},
    {"strict_block_functions", Lang::Script, "'use strict'; { function a() {} function a() {} }",
     "1:42: Identifier 'a' has already been declared"},
    // A module's top-level functions are lexical.
    {"module_var_then_function", Lang::Module, "var a; function a() {}",
     "1:17: Identifier 'a' has already been declared"},
    {"module_function_then_var", Lang::Module, "export function a() {} var a;",
     "1:28: Identifier 'a' has already been declared"},
    {"module_function_twice", Lang::Module, "function a() {} function a() {}",
     "1:26: Identifier 'a' has already been declared"},
    // A module exports only names it declares at its top level.
    {"export_of_a_global", Lang::Module, "export {a as b}; var b;",
     "1:9: Export 'a' is not defined"},
    {"export_of_a_block_name", Lang::Module, "export {x}; { let x; }",
     "1:9: Export 'x' is not defined"},
};

INSTANTIATE_TEST_SUITE_P(All, InvalidRedeclaration, ::testing::ValuesIn(kInvalid),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InvalidRedeclarations, EachInSourceOrderWithItsLine) {
  Analyzed analyzed("let a;\nfunction f(b) {\n  let b;\n}\nvar a;\n", Lang::Script);
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  EXPECT_EQ(analyzed.result.errors,
            (std::vector<std::string>{"3:7: Identifier 'b' has already been declared",
                                      "5:5: Identifier 'a' has already been declared"}));
}

// Every binding identifier has a symbol whose recorded offset is that of its first
// declaration, which is a binding identifier or an enum member name.
TEST(Symbols, EveryBindingHasASymbol) {
  // Covers many places that can bind a name: imports, type parameters, patterns, a catch clause,
  // function and class expression names, infer, mapped type keys, signature parameters, namespaces
  // and loop heads. No scope here declares a name twice, which the offset check and the symbol
  // count below depend on.
  const char *source =
      "import d, { a as b, type c } from 'm'; import * as ns from 'n';\n"
      "import eq = require('x');\n"
      "export default class K<T> extends B implements I { m<U>(p: U, { q, r: [s] }: any) {} }\n"
      "function f(this: any, [x, ...y]: any[], z = 1) { try {} catch ({ e }) {} }\n"
      "const g = function h() {}, i = class j {};\n"
      "type Al<V> = V extends infer W ? { [Key in keyof W]: (arg: Key) => void } : never;\n"
      "interface In { [idx: string]: any; new (n: number): In; (c: number): void }\n"
      "enum En { A, 'b-c' = 2 } namespace Ns.Inner { var v; } declare module 'm2' { let w: 1; }\n"
      "for (using u of us) {} label: { let l; }\n";
  Analyzed analyzed(source, Lang::Ts);
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  EXPECT_TRUE(analyzed.result.errors.empty()) << analyzed.result.errors[0];
  const SemanticModel &model = analyzed.result.model;
  uint32_t bindings = 0;
  // The lambda calls itself through the std::function, so it needs a named type. It must return
  // void because ASSERT_LT leaves it with a plain return; that skips the children of the failing
  // node, while the rest of the tree is still checked.
  std::function<void(syntax::Node *)> check = [&](syntax::Node *node) {
    if (auto *id = node->as<syntax::BindingIdentifier>()) {
      ++bindings;
      // Guards the index on the next line: an identifier the analysis never reached would not hold
      // a symbol below the count.
      ASSERT_LT(id->symbol, model.symbol_count) << id->name;
      EXPECT_EQ(model.symbol_offset[id->symbol], id->start) << id->name;
    }
    syntax::for_each_child(node, check);
  };
  check(analyzed.program);
  // Line by line the source binds 4, 1, 6, 5, 4, 5, 4, 5 and 2 names. The this parameter, the
  // property key r, the label and the quoted module names are not among them. Adding a name to the
  // source means raising this number.
  EXPECT_EQ(bindings, 36u);
  // The two extra symbols are the enum members A and 'b-c', which are member names and not binding
  // identifiers: 36 + 2 = 38.
  EXPECT_EQ(model.symbol_count, bindings + 2) << "each binding its own symbol, plus 2 members";
}

TEST(Symbols, MeaningsFollowTheDeclaration) {
  Analyzed analyzed("let v; type T = 1; class C {} interface I {} import m from 'm';", Lang::Ts);
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  const SemanticModel &model = analyzed.result.model;
  // Stops before the loop below would index past the end of the per-symbol arrays.
  ASSERT_EQ(model.symbol_count, 5u);
  const uint32_t both = kSymbolValue | kSymbolType;
  // The order is that of the declarations, v, T, C, I, m, which is also the order of symbol
  // numbers. A class counts as value and type. An import gets all three meanings, since the
  // importing source does not show what the name stands for.
  const uint32_t expected[] = {kSymbolLet | kSymbolValue, kSymbolTypeAlias | kSymbolType,
                               kSymbolClass | both, kSymbolInterface | kSymbolType,
                               kSymbolImport | both | kSymbolNamespaceMeaning};
  for (uint32_t symbol = 0; symbol < 5; ++symbol) {
    EXPECT_EQ(model.symbol_flags[symbol], expected[symbol]) << symbol;
    // All five names are declared at the top level, which is scope 0.
    EXPECT_EQ(model.symbol_scope[symbol], 0u);
  }
  EXPECT_EQ(model.scope_parent[0], kNoScope);
}

// Nesting near the parser's limit must fit the stack of an ordinary thread.
TEST(DeepNesting, WalksWithoutExhaustingTheStack) {
  // Half the parser's limit must leave each source below parseable, as the assertion in the loop
  // requires.
  const int depth = static_cast<int>(syntax::kMaxNestingDepth) / 2;
  std::string blocks = "let x;";
  for (int i = 0; i < depth; ++i)
    blocks += "{";
  blocks += "x;";
  for (int i = 0; i < depth; ++i)
    blocks += "}";
  std::string calls = "let x; f(";
  // Each level is an arrow and a call: two nesting levels for the parser.
  for (int i = 0; i < depth / 2; ++i)
    calls += "() => g(";
  calls += "x";
  // One more parenthesis than there are arrows, for the outer f( call. With a depth of 4 the text
  // is let x; f(() => g(() => g(x))), which has two arrows and three closing parentheses.
  for (int i = 0; i <= depth / 2; ++i)
    calls += ")";
  // Left-leaning chains, which the parser builds with loops.
  const int links = depth;
  // These grow to the left: x+x+x is (x+x)+x, so the first x after the declaration is the deepest
  // node of the tree.
  std::string sums = "let x; x", members = "let x; x", invocations = "let x; x";
  for (int i = 0; i < links; ++i) {
    sums += "+x";
    members += ".a";
    invocations += "()";
  }
  for (const std::string &source : {blocks, calls, sums, members, invocations}) {
    Analyzed analyzed(source, Lang::Script);
    ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
    // The search starts at offset 6, just behind let x; so it skips the declared x at offset 4 and
    // finds the first use, which is the innermost node in each of the five sources.
    auto *ref = find_node_at<syntax::IdentifierReference>(
        analyzed.program, static_cast<uint32_t>(source.find("x", 6)));
    ASSERT_NE(ref, nullptr);
    // x is the only name declared, so its symbol is 0. Getting it at the deepest reference shows
    // that the walk went all the way down.
    EXPECT_EQ(ref->symbol, 0u);
  }
}

// A tree deeper than the parser would ever build: the walk leaves the call stack for its own.
TEST(DeepNesting, HandBuiltChainFarBeyondTheParsersLimit) {
  using namespace syntax;
  Arena arena;
  // The text does not match the tree built below. Names are set on the nodes themselves, and the
  // checks at the end look at symbols, not at positions.
  std::string text = "x";
  auto *id = arena.make<BindingIdentifier>();
  id->name = "x";
  auto *declarator = arena.make<VariableDeclarator>();
  declarator->id = id;
  auto *declaration = arena.make<VariableDeclaration>();
  declaration->variable_kind = VariableKind::Let;
  // A list is a pointer to items and a length. The array comes from the arena like the nodes do,
  // and its slot must be filled before the walk reads it.
  declaration->declarations = {arena.allocate_array<VariableDeclarator *>(1), 1};
  declaration->declarations.items[0] = declarator;
  auto *leftmost = arena.make<IdentifierReference>();
  leftmost->name = "x";
  Node *chain = leftmost;
  // Built from the inside out: each sum takes the chain so far as its left operand, so leftmost
  // ends up below 500000 nested sums. Recursing once per level would need far more stack than a
  // thread usually has.
  for (int i = 0; i < 500000; ++i) {
    auto *sum = arena.make<BinaryExpression>();
    auto *right = arena.make<IdentifierReference>();
    right->name = "x";
    sum->left = chain;
    sum->right = right;
    chain = sum;
  }
  auto *statement = arena.make<ExpressionStatement>();
  statement->expression = chain;
  auto *program = arena.make<Program>();
  program->body = {arena.allocate_array<Node *>(2), 2};
  program->body.items[0] = declaration;
  program->body.items[1] = statement;
  SemanticResult result = analyze_scopes(arena, *program, text, source_kind(Lang::Script));
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(id->symbol, 0u);
  // leftmost lies at the very bottom, so a walk that stopped early or lost its scope when
  // switching stacks would not give it the symbol of the let.
  EXPECT_EQ(leftmost->symbol, 0u);
}

} // namespace
} // namespace vorn::semantic::testing
