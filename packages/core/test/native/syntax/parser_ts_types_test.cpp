// TypeScript types: every type form must parse as TypeScript's parser parses it, the shapes that
// decide meaning (conditional and infer, predicates, generic calls versus comparisons) must come
// out right, and TypeScript-only syntax must be rejected where TypeScript rejects it.
#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.h"
#include "ts_test_support.h"

namespace vorn::syntax {
namespace {

using ts_testing::dump;
using ts_testing::parse_as;

// A row is one whole source text, and it may hold several statements. All of them go through a
// single parse, so an error in any statement fails the whole row. Put a form in a row of its own
// when its failure should be told apart from its neighbours'.
struct Case {
  const char *source;
};

// Families of valid types; each snippet is accepted by TypeScript 5.9's parser.
const Case kValidTypes[] = {
    // keywords, this, literals
    {"let a: any, b: unknown, c: number, d: bigint, e: boolean, f: string, g: symbol;"},
    {"let a: void, b: undefined, c: null, d: never, e: object, f: this;"},
    {"let a: 'x' | \"y\" | 1 | -1 | 1n | -1n | true | false | `t`;"},
    {"type A = intrinsic; let b: intrinsic; let c: string.x;"},
    // a namespace member of a primitive's name, after any whitespace or a comment
    {"let a: string /* c */ .x; let b: number // c\n.x; let c: any\v.x; let d: never\u00a0.x;"},
    // references, qualified names, type arguments
    {"let a: A.B.C<D, E.F<G>>; let b: Array<Array<number>>; let c: A<B<C<D>>>;"},
    {"let a: Map<string, () => void>; let b: A<B>=c;"},
    {"let a: A<>; let b: Promise<void,>; let c: while; let d: default.x;"},
    {"let f: Array<<T>(x: T) => T>;"},
    // unions and intersections with leading operators
    {"type A = | 'a' | 'b'; type B = & C & D; type E = A | B & C | (() => void);"},
    {"type A =\n  | { kind: 'a' }\n  | { kind: 'b' };"},
    // arrays, indexed access, readonly, keyof, unique symbol, typeof
    {"let a: string[][]; let b: T['k']['j']; let c: readonly string[]; let d: keyof T;"},
    {"let a: unique symbol; let b: keyof typeof x; let c: typeof x.y.z; let d: typeof x<T>;"},
    {"let a: typeof this.x; let b: typeof a.default; let c: T[number][]; let d: (A | B)[];"},
    {"let a: a.b.c[]\n[];"},
    // tuples
    {"let a: [string, number?, ...boolean[]]; let b: []; let c: [a: string, b?: number];"},
    {"let a: [...rest: string[]]; let b: [first: string, ...rest: number[]]; let c: [x?];"},
    {"let a: [a: string, b];"},
    {"let a: readonly [x: 1, y: 2]; let b: [A extends B ? C : D];"},
    // functions and constructors
    {"let a: () => void; let b: (x: number, y?: string, ...z: any[]) => x is string;"},
    {"let a: <T>(x: T) => T; let b: new () => X; let c: abstract new (...a: any[]) => X;"},
    {"let a: (this: Window, e: Event) => void; let b: ({ a, b }: T, [c]: U) => void;"},
    {"let a: (a = 1) => void; let b: (public x) => void; let c: (...args) => void;"},
    {"let a: () => () => () => void; let b: (x) => asserts x; let c: (x) => asserts x is T;"},
    {"let a: (() => void)[]; let b: ((a: string) => void) | null;"},
    // object types and their members
    {"let a: { a: string; b?: number, readonly c: boolean; 'd': 1; 2: 3; [e]: f }"},
    {"let a: { (): X; <T>(x: T): T; new (): Y; new <T>(): T; new: number };"},
    {"let a: { [k: string]: any; readonly [k: number]: 1; [k: symbol, j: number]: 2 };"},
    {"let a: { [async: string]: 1; [readonly: string]: 2; [declare?: string]: 3; [static]: 4 };"
     "interface I { [override: string]: 1 } class C { [async: string]: 1; [async]: 2 }"},
    {"let a: { get x(): string; set x(v); get: number; set(): void; get(): 1 };"},
    {"let a: { m?(): void; m2<T>(x: T): T; [Symbol.iterator](): Iterator<T>; readonly: 1 };"},
    {"let a: {\n  readonly\n  x: T\n  y: U\n};"},
    {"let a: { x: number = 1 }; let b: { get x() { return 1 } };"},
    {"let a: { public x: 1; static y: 2; #z: 3 };"},
    {"let a: { const: 1; default: 2; const?: 3; default(): void; const<T>(): T; export b: 4 };"},
    // Reserved words that start a type, and a plain annotation that reads any word as a name
    {"let a: A<void, null, this, typeof x, new () => 1, true, import('m'), function>;"},
    {"let a: [void, this, ...for: X[]]; let b: A[typeof x]; let c: for | (for)[]; let d: for.X;"},
    {"let a = b < delete c > d; let e = f<void>(1);"},
    // `function` as a type is a bare name: what follows it starts the next statement
    {"let a: function; let b: function[] | keyof function; type F = function\n<T>(x: T) => x;"},
    // mapped types
    {"type M = { [K in keyof T]: T[K] }; type N = { readonly [K in keyof T]?: T[K] };"},
    {"type M = { +readonly [K in keyof T]+?: T[K] }; type N = { -readonly [K in T]-?: 1; };"},
    {"type M = { [K in keyof T as `get${K & string}`]: () => T[K] };"},
    {"type M = { [K in keyof T] }; type N = {[K in T]: 1;};"},
    // conditional and infer
    {"type A<T> = T extends string ? 'a' : T extends number ? 'b' : never;"},
    {"type A<T> = T extends (infer U)[] ? U : never;"},
    {"type A<T> = T extends [infer H extends string, ...infer R] ? H : never;"},
    {"type A<T> = T extends infer U extends string ? U : never;"},
    {"type A<T> = T extends [infer U extends string ? 1 : 2] ? U : never;"},
    {"type A<T> = T extends { a: infer U extends number } ? U : 0;"},
    {"type A<T> = T extends (...a: any[]) => infer R ? R : never;"},
    {"type A = B extends C\n? D : E;"},
    {"type A<T> = T extends { a: A extends B ? C : D } ? E : F;"},
    {"type A<T> = (T extends U ? X : Y)[];"},
    // template literal types
    {"type A = `a${B}c${D}e`; type F = `${number}px` | `${string}-${string}`; type G = ``;"},
    {"type A = `${`${B}`}`; type C = `x${A extends B ? 1 : 2}`;"},
    // import types
    {"let a: import('m'); let b: import('m').A.B<C>; let c: typeof import('m');"},
    {"let a: import('m', { with: { 'resolution-mode': 'import' } }).X;"},
    {"let a: typeof import('m', { with: { 'resolution-mode': 'require' }, });"},
    // predicates and asserts
    {"function f(x): x is string { return true }"},
    {"function f(x): asserts x is string {} function g(x): asserts x {}"},
    {"class C { m(): this is D { return true } n(): asserts this {} o(): asserts this is E {} }"},
    {"function f(asserts): asserts is string { return true }"},
    {"let a: asserts; let b: asserts.x; let c: is;"},
    // type parameters
    {"function f<T, U extends T = T, const V extends readonly unknown[] = []>() {}"},
    {"interface I<in T, out U, in out V> {} type A<out> = out; function f<>() {}"},
    {"class C<T,> {} function g<const T,>() {}"},
    // typed arrows in arguments inside a conditional's `?` branch
    {"let r = c ? xs.filter((p): p is T => true) : y;"},
    {"let r = c ? f((x): R<unknown> => ({ x })) : g;"},
    // parenthesized
    {"let a: (string); let b: ((A)); let c: (A | B) & C; let d: (keyof T)[];"},
};

// Only the absence of errors is checked here. A snippet that parses into the wrong tree still
// passes, which is why a form whose structure matters also needs a row in `Shapes` or a test that
// reads node fields.
TEST(ParserTsTypes, ValidTypesParse) {
  for (const Case &c : kValidTypes) {
    auto parsed = parse_as(c.source, "ts");
    // EXPECT keeps the loop going after a failure, so one run reports every broken row. The source
    // is printed because the loop gives the rows no names of their own.
    EXPECT_TRUE(parsed.ok()) << c.source << "\n  " << parsed.first_error();
  }
}

// The type of `type A = <source>` as a tree.
std::string alias_type(const char *source) {
  // The prefix turns a bare type into a complete statement: `| A` becomes `type A = | A`. No
  // semicolon is added, so the type must also end correctly at the end of the input. The alias
  // name stays out of the result because only the alias's type is dumped.
  std::string text = std::string("type A = ") + source;
  auto parsed = parse_as(text, "ts");
  // The helper returns a string, and gtest's ASSERT macros work only in functions returning void,
  // so a parse failure travels back as text. The caller's comparison then fails and shows the
  // parser's message where the tree would have been.
  if (!parsed.ok())
    return "error: " + parsed.first_error();
  auto *alias = parsed.statement()->as<TSTypeAliasDeclaration>();
  return alias == nullptr ? "not an alias" : dump(alias->type);
}

// Whole dumps are compared, so both nesting and child order count. `A | B & C` must give a union
// whose second member is the intersection, which shows that `&` binds tighter. `keyof T[]` must
// put the operator outside the array. `| A` must give the bare reference, since a leading operator
// with one member makes no union node.
TEST(ParserTsTypes, Shapes) {
  const struct {
    // The type alone, without `type A =`, which `alias_type` adds.
    const char *source;
    // The expected dump writes a node as its kind, then its name or value after a colon, then its
    // children in parentheses. Flags and operators are not part of it: in the tuple row `b?:
    // number` prints like a required member, `-1` shows no minus and `keyof` no keyword. A change
    // to such a field has to be caught by reading the field, as the tests below do.
    const char *tree;
  } cases[] = {
      {"string", "TSKeywordType:string"},
      {"A.B<C>", "TSTypeReference(TSQualifiedName(IdentifierReference:A IdentifierName:B) "
                 "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:C)))"},
      {"| A", "TSTypeReference(IdentifierReference:A)"},
      {"A | B & C", "TSUnionType(TSTypeReference(IdentifierReference:A) "
                    "TSIntersectionType(TSTypeReference(IdentifierReference:B) "
                    "TSTypeReference(IdentifierReference:C)))"},
      {"keyof T[]", "TSTypeOperator(TSArrayType(TSTypeReference(IdentifierReference:T)))"},
      {"T[K][]", "TSArrayType(TSIndexedAccessType(TSTypeReference(IdentifierReference:T) "
                 "TSTypeReference(IdentifierReference:K)))"},
      {"-1", "TSLiteralType(UnaryExpression(NumericLiteral:1))"},
      {"[a: string, b?: number, ...c: T[], d?]",
       "TSTupleType(TSNamedTupleMember(IdentifierName:a TSKeywordType:string) "
       "TSNamedTupleMember(IdentifierName:b TSKeywordType:number) "
       "TSRestType(TSNamedTupleMember(IdentifierName:c "
       "TSArrayType(TSTypeReference(IdentifierReference:T)))) "
       "TSOptionalType(TSTypeReference(IdentifierReference:d)))"},
      // `extends` in the check type of an infer constraint goes to the conditional
      {"T extends [infer U extends string ? 1 : 2] ? U : 0",
       "TSConditionalType(TSTypeReference(IdentifierReference:T) "
       "TSTupleType(TSConditionalType(TSInferType(TSTypeParameter(BindingIdentifier:U)) "
       "TSKeywordType:string TSLiteralType(NumericLiteral:1) TSLiteralType(NumericLiteral:2))) "
       "TSTypeReference(IdentifierReference:U) TSLiteralType(NumericLiteral:0))"},
      // directly in an extends clause, it is the constraint
      {"T extends infer U extends string ? U : 0",
       "TSConditionalType(TSTypeReference(IdentifierReference:T) "
       "TSInferType(TSTypeParameter(BindingIdentifier:U TSKeywordType:string)) "
       "TSTypeReference(IdentifierReference:U) TSLiteralType(NumericLiteral:0))"},
      // the return type of a function type in an extends clause takes conditionals again
      {"T extends () => A extends B ? C : D ? E : F",
       "TSConditionalType(TSTypeReference(IdentifierReference:T) "
       "TSFunctionType(TSConditionalType(TSTypeReference(IdentifierReference:A) "
       "TSTypeReference(IdentifierReference:B) TSTypeReference(IdentifierReference:C) "
       "TSTypeReference(IdentifierReference:D))) "
       "TSTypeReference(IdentifierReference:E) TSTypeReference(IdentifierReference:F))"},
      {"(string)", "TSParenthesizedType(TSKeywordType:string)"},
      {"(a: string) => void",
       "TSFunctionType(FormalParameter(BindingIdentifier:a TSKeywordType:string) "
       "TSKeywordType:void)"},
      {"typeof a.b<T>", "TSTypeQuery(TSQualifiedName(IdentifierReference:a IdentifierName:b) "
                        "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T)))"},
      {"typeof import('m').X", "TSImportType(TSLiteralType(StringLiteral:m) IdentifierName:X)"},
      {"`a${B}c`", "TSTemplateLiteralType(TemplateElement:a TSTypeReference(IdentifierReference:B) "
                   "TemplateElement:c)"},
      {"{ [K in T as N]: V }",
       "TSMappedType(TSTypeParameter(BindingIdentifier:K TSTypeReference(IdentifierReference:T)) "
       "TSTypeReference(IdentifierReference:N) TSTypeReference(IdentifierReference:V))"},
      {"{ a?: 1; m(): void; (): 2; new (): 3; [k: string]: 4 }",
       "TSTypeLiteral(TSPropertySignature(IdentifierName:a TSLiteralType(NumericLiteral:1)) "
       "TSMethodSignature(IdentifierName:m TSKeywordType:void) "
       "TSCallSignature(TSLiteralType(NumericLiteral:2)) "
       "TSConstructSignature(TSLiteralType(NumericLiteral:3)) "
       "TSIndexSignature(FormalParameter(BindingIdentifier:k TSKeywordType:string) "
       "TSLiteralType(NumericLiteral:4)))"},
  };
  // A source that fails to parse yields text starting with `error: `, which can't equal an
  // expected tree, so this one comparison covers parse failures as well.
  for (const auto &c : cases)
    EXPECT_EQ(alias_type(c.source), c.tree) << c.source;
}

// The modifiers of a mapped type are enum fields that the dump does not print, so they are read
// from the node. `Plus` is kept apart from `Present`: `+?` and `?` mean the same in TypeScript,
// but the tree still records which one was written.
TEST(ParserTsTypes, MappedModifiersAndFlags) {
  // The first alias pairs `-readonly` with `+?`, two different values, so mixing up the two fields
  // would show. The three aliases become statements 0, 1 and 2, and the rows of `expected` follow
  // that order.
  auto parsed = parse_as("type A = { -readonly [K in T]+?: 1 }; type B = { readonly [K in T]?: 1 };"
                         "type C = { [K in T]: 1 };",
                         "ts");
  // ASSERT ends the test here because the loop goes on to index statements and dereference nodes
  // that a failed parse may not have produced.
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  // One row per alias; column 0 is the readonly modifier and column 1 the optional one.
  const TSMappedModifier expected[][2] = {{TSMappedModifier::Minus, TSMappedModifier::Plus},
                                          {TSMappedModifier::Present, TSMappedModifier::Present},
                                          {TSMappedModifier::None, TSMappedModifier::None}};
  // The bound is written out, so a new alias needs a new row in `expected` and a larger bound
  // together.
  for (uint32_t i = 0; i < 3; ++i) {
    // The outer cast is dereferenced without a check and relies on statement i being a type alias.
    // Only the inner cast, the one this test is about, is checked for null.
    auto *mapped = parsed.statement(i)->as<TSTypeAliasDeclaration>()->type->as<TSMappedType>();
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->readonly, expected[i][0]) << i;
    EXPECT_EQ(mapped->optional, expected[i][1]) << i;
  }
}

// A predicate varies in three ways: with or without `asserts`, with or without `is T`, and with a
// parameter name or `this` as its subject. The four functions cover `x is T`, `asserts x`,
// `asserts this is T` and `this is T`.
TEST(ParserTsTypes, Predicates) {
  // The functions stand on separate lines but are matched to `expected` by statement index, so
  // their order must stay the same as the rows'.
  auto parsed = parse_as("function f(x): x is T {}\nfunction g(x): asserts x {}\n"
                         "function h(x): asserts this is T {}\nfunction k(x): this is T {}",
                         "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  // `has_type` is false only for `asserts x`, which has no `is` part and leaves the predicate's
  // type null. In `parameter`, a named subject dumps as an `IdentifierName` rather than an
  // `IdentifierReference`, while `this` dumps as its own node kind without a name.
  const struct {
    bool asserts;
    bool has_type;
    const char *parameter;
  } expected[] = {{false, true, "IdentifierName:x"},
                  {true, false, "IdentifierName:x"},
                  {true, true, "TSThisType"},
                  {false, true, "TSThisType"}};
  for (uint32_t i = 0; i < 4; ++i) {
    // The predicate sits directly in the function's `return_type`, with no annotation node around
    // it. An ordinary type there would make the last cast null.
    auto *predicate = parsed.statement(i)->as<Function>()->return_type->as<TSTypePredicate>();
    ASSERT_NE(predicate, nullptr) << i;
    EXPECT_EQ(predicate->asserts, expected[i].asserts) << i;
    // Only the presence of the type is compared; its shape is not checked here.
    EXPECT_EQ(predicate->type != nullptr, expected[i].has_type) << i;
    EXPECT_EQ(dump(predicate->parameter_name), expected[i].parameter) << i;
  }
}

// The list puts three cases side by side: T takes two variance modifiers, a constraint and a
// default, U takes `const`, and the last parameter is itself called `out`.
TEST(ParserTsTypes, TypeParameterModifiers) {
  // In the last entry `out` is directly followed by `>`, so no parameter name is left for it to
  // modify and it has to be the name itself. The ok check alone would not show which name was
  // stored, so the name is read at the end.
  auto parsed = parse_as("function f<in out T extends A = B, const U, out>() {}", "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *params =
      parsed.statement()->as<Function>()->type_parameters->as<TSTypeParameterDeclaration>();
  // The size is asserted first because the checks below index entries 0 to 2.
  ASSERT_EQ(params->params.size, 3u);
  // Both flags belong to the same parameter: `in out T` sets two modifiers on T and does not start
  // a parameter called `in`.
  EXPECT_TRUE(params->params[0]->in && params->params[0]->out);
  EXPECT_NE(params->params[0]->constraint, nullptr);
  EXPECT_NE(params->params[0]->default_type, nullptr);
  EXPECT_TRUE(params->params[1]->is_const);
  EXPECT_EQ(params->params[2]->name->name, "out");
}

// Names in types resolve in the type meaning; names after `typeof`, in `import x = A.B` and in
// JSX element names resolve to values.
TEST(ParserTsTypes, ReferencesKnowTheirMeaning) {
  // `extension` selects the grammar. The JSX row needs `tsx` because in a `.ts` file `<Foo` at the
  // start of an expression opens a type assertion or a generic arrow.
  const struct {
    const char *source;
    const char *extension;
    // For a qualified name this must be the leftmost part. In `A.B` only `A` is an
    // `IdentifierReference`; `B` is an `IdentifierName`, which the search below does not look at,
    // so a row asking for `B` would find nothing.
    std::string_view name;
    // True where the name is looked up as a type: annotations, an interface's `extends`, a class's
    // `implements` and type arguments. `typeof foo` stands in a type yet expects false, since it
    // names a value.
    bool type_position;
  } cases[] = {
      {"let x: Foo;", "ts", "Foo", true},
      {"let x: A.B;", "ts", "A", true},
      {"let x: typeof foo;", "ts", "foo", false},
      {"let x: typeof a.b;", "ts", "a", false},
      {"interface I extends Base {}", "ts", "Base", true},
      {"class C implements Base {}", "ts", "Base", true},
      {"f<Arg>(x);", "ts", "Arg", true},
      {"import x = A.B;", "ts", "A", false},
      {"let x = <Foo />;", "tsx", "Foo", false},
  };
  for (const auto &c : cases) {
    auto parsed = parse_as(c.source, c.extension);
    ASSERT_TRUE(parsed.ok()) << c.source << "\n  " << parsed.first_error();
    // Reset for each row, so a reference found in an earlier source can't stand in for one missing
    // from this source.
    const IdentifierReference *found = nullptr;
    // A lambda can't refer to itself by name, so it receives itself as `self`. The explicit `void`
    // is needed: the recursive call is compiled inside the body, before a deduced return type
    // would be known.
    auto find = [&](auto &&self, Node *node) -> void {
      // The walk does not stop at a match, so the last matching reference wins. Each source should
      // therefore use its name as a reference only once.
      if (auto *ref = node->as<IdentifierReference>(); ref != nullptr && ref->name == c.name) {
        found = ref;
      }
      for_each_child(node, [&](Node *child) { self(self, child); });
    };
    find(find, parsed.result.program);
    // Fails separately from the flag check, so a name that never became a reference is not
    // mistaken for one with the wrong meaning.
    ASSERT_NE(found, nullptr) << c.source;
    EXPECT_EQ(found->type_position, c.type_position) << c.source;
  }
}

// Generic calls versus comparisons, decided by what follows the `>`.
TEST(ParserTsTypes, TypeArgumentsInExpressions) {
  // `f<A>>b` keeps `>>` as a shift, which binds tighter than `<`, giving f < (A >> b). In
  // `f<A<B>>(x)` the same two characters close two argument lists. `a + b` is not a type, so `f<a
  // + b>(x)` becomes (f < (a + b)) > (x). `a < b > c` is a comparison because an operand follows
  // on the same line, while in `f<T>` before a line break and `x` the arguments stand.
  const struct {
    const char *source;
    const char *tree;
  } cases[] = {
      {"f<T>(x);", "CallExpression(IdentifierReference:f "
                   "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T)) "
                   "IdentifierReference:x)"},
      {"a < b > c;", "BinaryExpression(BinaryExpression(IdentifierReference:a "
                     "IdentifierReference:b) IdentifierReference:c)"},
      {"f<A>>b;", "BinaryExpression(IdentifierReference:f "
                  "BinaryExpression(IdentifierReference:A IdentifierReference:b))"},
      {"f<A<B>>(x);", "CallExpression(IdentifierReference:f "
                      "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:A "
                      "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:B)))) "
                      "IdentifierReference:x)"},
      {"f<a + b>(x);", "BinaryExpression(BinaryExpression(IdentifierReference:f "
                       "BinaryExpression(IdentifierReference:a IdentifierReference:b)) "
                       "ParenthesizedExpression(IdentifierReference:x))"},
      {"f<T>;", "TSInstantiationExpression(IdentifierReference:f "
                "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T)))"},
      {"f<T>\nx;", "TSInstantiationExpression(IdentifierReference:f "
                   "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T)))"},
      {"t<T>`x`;", "TaggedTemplateExpression(IdentifierReference:t "
                   "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T)) "
                   "TemplateLiteral(TemplateElement:x))"},
  };
  for (const auto &c : cases) {
    auto parsed = parse_as(c.source, "ts");
    ASSERT_TRUE(parsed.ok()) << c.source << "\n  " << parsed.first_error();
    // Just the first statement is compared. In the row with a line break, `x` forms a second
    // statement that is not looked at.
    auto *statement = parsed.statement()->as<ExpressionStatement>();
    ASSERT_NE(statement, nullptr) << c.source;
    EXPECT_EQ(dump(statement->expression), c.tree) << c.source;
  }
}

// Every `<` of a comparison chain is first tried as type arguments; that must neither give up
// a chain the nesting limit allows nor cost more than linear work, also over many chains,
// while real generic calls nest freely.
TEST(ParserTsTypes, LongComparisonChainsAndDeepGenericCalls) {
  // One chain is an `a` followed by 4000 times ` < a`. Comparisons are left-associative, so the
  // finished tree is 4000 binary nodes deep, and a nesting limit below that would reject the
  // source.
  std::string chain = "x = a";
  for (int i = 0; i < 4000; ++i)
    chain += " < a";
  // The semicolon and newline end the statement, so copies of the chain can be joined into one
  // file. They are plain assignments, so repeating them declares nothing twice.
  chain += ";\n";
  EXPECT_TRUE(parse_as(chain, "ts").ok());
  std::string chains;
  // Fifty chains of 4000 make 200,000 `<` tokens in one parse.
  for (int i = 0; i < 50; ++i)
    chains += chain;
  auto many = parse_as(chains, "ts");
  EXPECT_TRUE(many.ok());
  // Arena use stands in for the amount of work, which is steadier than measuring time. The limit
  // is 64 MiB, or 67,108,864 bytes, about 335 bytes for each of the 200,000 `<`. If every `<` left
  // behind nodes for the rest of its chain, one chain alone would create about 4000 * 4000 / 2 = 8
  // million of them.
  EXPECT_LT(many.arena->bytes_reserved(), size_t{64} << 20);
  std::string call = "f<";
  for (int i = 0; i < 20; ++i)
    call += "A<";
  // The `f<` and the twenty `A<` open 21 lists, so 21 `>` must close them. They stand without
  // spaces, which means the parser has to split what would otherwise read as shift operators.
  // Changing the loop count means changing this number too.
  call += "B" + std::string(21, '>') + "(x);";
  auto parsed = parse_as(call, "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  // The kind of the node shows that the generic reading was chosen; a comparison would also parse
  // without errors but give a `BinaryExpression`.
  EXPECT_TRUE(parsed.statement()->as<ExpressionStatement>()->expression->is<CallExpression>());
}

// The file's kind has to switch type syntax off altogether, not just hide an error. `f<T>(x);` is
// the sharp case: as `ts` it is a generic call, and as `js` the same text must come out as (f < T)
// > (x).
TEST(ParserTsTypes, TypesAreRejectedOutsideTypeScript) {
  for (const char *source : {"let x: number = 1;", "function f<T>() {}", "f<T>(x);"}) {
    auto parsed = parse_as(source, "js");
    // `f<T>(x)` is a valid comparison in JavaScript; the others are not JavaScript.
    if (std::string(source) == "f<T>(x);") {
      EXPECT_TRUE(parsed.ok()) << source;
      auto *statement = parsed.statement()->as<ExpressionStatement>();
      EXPECT_TRUE(statement->expression->is<BinaryExpression>()) << source;
    } else {
      EXPECT_FALSE(parsed.ok()) << source;
    }
  }
}

// Invalid types; each is rejected by TypeScript's parser too.
TEST(ParserTsTypes, InvalidTypesAreRejected) {
  // Several rows sit one step from a valid form above. `B` and `extends` may not be split by a
  // line break, though a break before `?` is fine. A mapped type may end its member with `;` but
  // not `,`. Reserved words pass as a plain annotation, as in `let c: for`, but not in type
  // arguments, tuples or an index. In `T extends () => infer R extends string ? R : never` the
  // return type takes the whole conditional, so the outer one is left without its `?`.
  const char *cases[] = {
      "let x: = 1;",
      "let x: Array<number = 1;",
      "type M = { [K in T: V };",
      "type A = `a${B}",
      "type A = string | () => void;",
      "type A = A & new () => void;",
      "let x: unique;",
      "let x: keyof;",
      "type A = intrinsic[];",
      "let x: A<B>> 1;",
      "type X<T> = T extends (x: A extends B ? C : D) => E ? F : G;",
      "type A = B\nextends C ? D : E;",
      "type N = { [K in T]: 1, };",
      "type A<T> = T extends () => infer R extends string ? R : never;",
      "let a: typeof import('m', { with: {} },);",
      "let x: { a: string b: number };",
      "let x: x is string;",
      "function f(): x\nis string {}",
      "let x: (a: string;",
      "interface I { m() {} }",
      "interface I { const a: string }",
      "type T = { default ref: R };",
      "let y: A<for>;",
      "let y: A<B, catch & {}>;",
      "let y: string[with];",
      "let y: [for];",
      "let y: ['lng', do];",
      "let y: [for: string];",
      "createContext<debugger | null>(null);",
      "let y: function.X;",
      "let y: function<T>;",
  };
  // Any error satisfies this check, whatever its message or position. Keep a row to a single
  // mistake, or it may go on passing for a different reason than the one it was written for.
  for (const char *source : cases) {
    auto parsed = parse_as(source, "ts");
    EXPECT_FALSE(parsed.ok()) << source;
  }
}

// Pins the position and the start of the message, which the table of invalid types leaves open.
TEST(ParserTsTypes, ErrorsSayWhatWasExpectedAndWhere) {
  // The error is on the second line, so the line count is tested as well as the column. In `let x:
  // = 1;` the `=` is the eighth character, hence 2:8 with both numbers counted from 1.
  auto parsed = parse_as("let a = 1;\nlet x: = 1;", "ts");
  ASSERT_FALSE(parsed.ok());
  // `rfind` with start position 0 can match only at index 0, so this is a starts-with test. The
  // wording after `Expected` is left free to change.
  EXPECT_EQ(parsed.first_error().rfind("2:8: Expected", 0), 0u) << parsed.first_error();
}

// Deeply nested types are an error, never a stack overflow.
TEST(ParserTsTypes, DeepNestingIsAnErrorNotACrash) {
  // On a thread with the worker pool's stack: sanitizer builds have large frames.
  testing::run_with_big_stack([&] {
    // Each opener nests through a different construct: parentheses, tuples, object members, type
    // arguments, a prefix operator and the `extends` side of a conditional. A new recursive type
    // form should be added here, since a depth limit on one path says nothing about another.
    const std::string openers[] = {"(", "[", "{a:", "Array<", "keyof ", "A extends ("};
    for (const std::string &opener : openers) {
      std::string source = "type A = ";
      for (int i = 0; i < 100000; ++i)
        source += opener;
      // The openers are never closed, so these sources would be invalid at any depth. That is why
      // `panicked` is tested and not just a failed parse.
      EXPECT_TRUE(parse_as(source, "ts").result.panicked) << opener;
    }
    // Chains that a loop builds nest the tree as deeply, and are limited the same way.
    for (const char *link : {"[]", ".a"}) {
      // `A[][]` and `A.a.a` are valid types at ordinary lengths, so unlike the openers above,
      // nothing but the depth of these sources can make them fail.
      std::string source = "let x: A";
      for (int i = 0; i < 100000; ++i)
        source += link;
      EXPECT_TRUE(parse_as(source, "ts").result.panicked) << link;
    }
  });
}

} // namespace
} // namespace vorn::syntax
