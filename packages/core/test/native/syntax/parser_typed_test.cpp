// The JavaScript grammar's TypeScript integration points: annotations, class member modifiers,
// parameter properties, overloads, typed and generic arrows, `as`/`satisfies`/`!`, type
// arguments after expressions, type-only imports and exports, and the declarations dispatched
// from statement starts and `export`.
#include <gtest/gtest.h>

#include "parser_test_support.h"
#include "ts_test_support.h"

namespace vorn::syntax::testing {
namespace {

using Case = Snippet;

// The fixture has no state or setup. It exists so that gtest can turn each row of the table into a
// test of its own, which can be run and reported alone.
class TypedAccepts : public ::testing::TestWithParam<Case> {};

// Acceptance is the whole check. The trees of the trickier forms are compared in `TypedReadings`
// and the `TypedTree` tests further down.
TEST_P(TypedAccepts, WithoutErrors) {
  Parsed parsed(GetParam().source, GetParam().kind);
  EXPECT_TRUE(parsed.ok()) << parsed.first_error();
}

// The kind matters as much as the text. In Tsx a bare `<T>` would open an element, so the generic
// arrows there are written `<T,>` or `<T extends unknown>`. In the import rows, `{ type as }`
// imports a type named `as`, `{ type as as }` imports `type` under the local name `as`, and `{
// type as as x }` imports the type `as` under the name `x`. Several Dts rows use reserved words as
// names, which the reject table below forbids in ordinary Ts code.
const Case kTyped[] = {
    {Kind::Ts, "let x: number = 1, y!: string; const z: Array<number> = [];"},
    {Kind::Ts, "function f<T extends object = {}>(this: Window, a?: T, ...r: any[]): a is T {}"},
    {Kind::Ts, "function f(a: string): void; function f(a: any) {}"},
    {Kind::Ts, "class A<T> extends B<T> implements C, D.E<F> { private readonly x: number = 1; "
               "protected static y?: string; public z!: T; declare w: any; override m<U>(u: U) "
               "{ return u; } constructor(private a: number, public readonly b?: string) { "
               "super(); } }"},
    {Kind::Ts, "abstract class A { abstract m(): void; abstract get x(): number; private "
               "constructor(); constructor(a?: any) {} }"},
    {Kind::Ts, "class A { [key: string]: any; static readonly [k: number]: string; }"},
    {Kind::Ts, "class A { m?(): void; p?: number; static accessor q = 1; declare: number; "
               "readonly!: string; public = 1; }"},
    {Kind::Ts, "const f = <T,>(x: T): T => x; const g = async <T>(x: T): Promise<T> => x;"},
    {Kind::Ts, "const h = (x: number): string => String(x); const i = (x?: number, y = ''): "
               "void => {}; const j = (a, b?) => a;"},
    {Kind::Ts, "x = a as any as T; y = <T>a; z = a satisfies T; w = a!.b!.c; v = f<T>; "
               "u = f<T>(x); t = new C<T>(); s = tag<T>`x`; r = a?.b!; q = f?.<T>(x);"},
    {Kind::Ts, "x = { a } as const; y = [1, 2] as const; z = a < b > c; w = f < T > (x);"},
    {Kind::Ts, "let x = a ? (b): c => d : e; let y = a ? (b) : c => d; let z = a ? (b: T): U "
               "=> c : d;"},
    // An arrow with a parenthesised body as the `?` branch: the parentheses are no arrow head.
    {Kind::Ts, "const f = 0 ? v => (sum = v) : v => 0;"},
    {Kind::Tsx, "x ? y => ({ y }) : z => ({ z });"},
    {Kind::Cts, "x ? async y => (y) : z => (z);"},
    {Kind::Ts, "try {} catch (e: unknown) {} for (const x of y as T[]) {} let v = a as\nb;"},
    {Kind::Ts, "import type { A } from 'a'; import { type B, C } from 'b'; import type D from "
               "'d'; import type * as E from 'e'; import type from 'f';"},
    {Kind::Ts, "import { type } from 'a'; import { type as } from 'b'; import { type as as } "
               "from 'c'; import { type as as x } from 'd';"},
    {Kind::Ts, "export type { A }; export { type B }; export type * from 'c'; export type * as "
               "ns from 'd';"},
    {Kind::Ts, "import x = require('x'); import y = A.B.C; export import z = A.B; export = x;"},
    {Kind::Ts, "export as namespace Foo;"},
    {Kind::Ts, "export declare const x: number; export declare function f(): void; declare "
               "class C { m(): void; }"},
    {Kind::Ts, "enum E { A } const enum F { X } declare enum G {} export enum H {}"},
    {Kind::Ts, "abstract class A {} export abstract class B {} export default abstract class "
               "C {}"},
    {Kind::Ts, "export default interface I {}"},
    {Kind::Ts, "@dec() class A { @prop() x: number; m(@inject() private a: string) {} }"},
    {Kind::Ts, "let obj = { m<T>(x: T) { return x }, get a(): number { return 1 } };"},
    {Kind::Ts, "let a = b!; a! = 1; (a as any) = 2; (<any>a) = 3; a!++;"},
    // a parenthesized assertion is a target; `<T>a++` asserts the update's value
    {Kind::Ts, "(a satisfies T) += 1; (<T>a)++; ++(<T>a); <T>a++; [<T>a, b as T] = c; "
               "({ k: <T>a } = c); for (<T>a in b); for (a as T of b);"},
    {Kind::Ts, "let x = 0.5 + 0 + 0x10 + 1e3; let s = 'a';"},
    {Kind::Tsx, "const f = <T,>(x: T) => x; const g = <T extends unknown>(x: T) => x;"},
    {Kind::Tsx, "const el = <div>{f(1)}</div>; const x = a < b; const y = <a /> + <b></b>;"},
    {Kind::Dts, "declare function eval(x: string): any; export default function f(): void;"},
    {Kind::Dts, "export declare class C { private x; #y; m(): void; constructor(); }"},
    // Ambient code never runs: strict-mode reserved words and `await` are names there.
    {Kind::Dts, "export function f(await): T; export function g({ let }): void; export type "
                "F = (let: number) => void; export declare class A { m(await, yield): T; }"},
    {Kind::Dts, "import { static } from 'm'; import private from './P'; export declare const "
                "{yield}: any; export const interface; export default yield;"},
    {Kind::Dts, "export declare function g<private, static = 1>(): void;"},
    {Kind::Ts, "export declare let static: number; export declare function f(implements: "
               "number, protected: string): void; export declare namespace N { let public: "
               "number; }"},
    {Kind::Ts, "export {}; declare global { function f(package: number): void; var await: "
               "number } declare module 'm' { export function g(public: number): void; }"},
};
// Without this instantiation the rows would not run at all. gtest names the tests by row index, so
// a row inserted in the middle renumbers the ones after it; a filter that picks a test by number
// then picks another row.
INSTANTIATE_TEST_SUITE_P(TypeScript, TypedAccepts, ::testing::ValuesIn(kTyped));

// A row for source that must fail, along with the message it must fail with.
struct Reject {
  // The same text can be right in one kind and wrong in another, so the kind is part of the case:
  // `let x: number = 1;` fails as Js but is fine as Ts.
  Kind kind;
  const char *source;
  // A fragment of the first error, not the full text. Starting it with a position such as `1:9: `
  // also fixes where the error is reported.
  const char *message;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// `Reject`. Without it a failing row would be printed as raw bytes instead of its kind and source.
void PrintTo(const Reject &c, std::ostream *os) { *os << kind_name(c.kind) << ": " << c.source; }

class TypedRejects : public ::testing::TestWithParam<Reject> {};

// Only the first error is compared, so follow-on errors from the parser's recovery neither help
// nor break a row. A change that reports another error earlier does break it.
TEST_P(TypedRejects, WithItsMessage) {
  Parsed parsed(GetParam().source, GetParam().kind);
  // Stops here when the source is accepted, because then there is no first error to search.
  ASSERT_FALSE(parsed.ok());
  // The fragment may appear anywhere in the error, so a row without a position passes wherever the
  // error is reported.
  EXPECT_NE(parsed.first_error().find(GetParam().message), std::string::npos)
      << parsed.first_error();
}

// Columns count from 1 in the source after C++ has resolved its escapes: in `declare const s:
// '\\01';` the single backslash is character 19. For an assignment to an assertion the error
// points at the operator, so `<T>x = y;` gives 1:6, while for an update it points at the operand,
// so `++<T>x;` gives 1:3. In the `declare` row with a line break, the slash makes `declare` an
// operand and the function an expression, which must have a body.
const Reject kTypedErrors[] = {
    {Kind::Ts, "let y = a<b>.c;", "An instantiation expression cannot be followed by a property"},
    {Kind::Ts, "let y = f<T>\n?.x;", "An instantiation expression cannot be followed by a"},
    {Kind::Ts, "let n = 010;", "Octal literals are not allowed"},
    {Kind::Ts, "let n = 08;", "1:9: Decimals with leading zeros are not allowed"},
    {Kind::Ts, "class A { m!() {} }", "definite assignment assertion '!' is not permitted"},
    {Kind::Tsx, "let y = <div />.type;", "Expected ';' but found '.'"},
    {Kind::Js, "let x: number = 1;", "Expected ';' but found ':'"},
    {Kind::Js, "class A { private x = 1 }", "Expected ';' but found 'x'"},
    {Kind::Js, "import type A from 'a';", "Expected 'from' but found 'A'"},
    {Kind::Js, "x = a!;", "Expected ';' but found '!'"},
    {Kind::Ts, "import { static } from 'm';", "Expected an identifier for the local name"},
    {Kind::Ts, "export const interface = 1;", "Expected an identifier but found 'interface'"},
    {Kind::Ts, "export declare function f(): void; let static = 1;",
     "Expected an identifier but found 'static'"},
    {Kind::Ts, "let x = class { m() { let yield = 1; } };", "Expected an identifier but found"},
    {Kind::Dts, "declare let let: number;", "'let' cannot be used as a name in lexical"},
    {Kind::Dts, "export declare function f<private extends T>(): void;",
     "Expected an identifier but found 'extends'"},
    // Only declarations may leave out the body; a function expression never does.
    {Kind::Ts, "x = function (a: number);", "Expected '{' but found ';'"},
    {Kind::Ts, "x = async function* g(): T;", "Expected '{' but found ';'"},
    {Kind::Dts, "declare\n/ function plural(): number;", "Expected '{' but found ';'"},
    // Legacy escapes are errors in every kind of TypeScript file, sloppy scripts too.
    {Kind::Dts, "declare const s: '\\01';", "1:19: Octal escape sequences are not allowed"},
    {Kind::Tsx, "let s = '\\8';", "1:10: Escape sequences '\\8' and '\\9' are not allowed"},
    // An assignment needs a left-hand-side expression: an assertion there must be parenthesized.
    {Kind::Ts, "<T>x = y;", "1:6: A type assertion must be parenthesized to be assigned to"},
    {Kind::Ts, "x as T ||= y;", "1:8: A type assertion must be parenthesized"},
    {Kind::Ts, "a = x satisfies T = y;", "1:19: A type assertion must be parenthesized"},
    {Kind::Ts, "[<T>x.y = 1] = z;", "1:9: A type assertion must be parenthesized"},
    {Kind::Ts, "++<T>x;", "1:3: A type assertion must be parenthesized to be incremented"},
};
// The prefix `TypeScript` is used again here without a clash because the fixture differs.
INSTANTIATE_TEST_SUITE_P(TypeScript, TypedRejects, ::testing::ValuesIn(kTypedErrors));

// A row for source that is valid either way but could be read in more than one way, so the tree
// has to be compared and not just the success.
struct Reading {
  Kind kind;
  const char *source;
  const char *tree; // of the first statement's expression
};

// A separate overload, since the one for `Reject` does not accept this type; it gives failing rows
// the same kind and source label.
void PrintTo(const Reading &c, std::ostream *os) { *os << kind_name(c.kind) << ": " << c.source; }

// Kept separate from `TypedAccepts` because its rows carry an expected tree.
class TypedReadings : public ::testing::TestWithParam<Reading> {};

// Only the expression is dumped, without the statement around it, so the expected trees start at
// the `ConditionalExpression`.
TEST_P(TypedReadings, MatchTypeScripts) {
  Parsed parsed(GetParam().source, GetParam().kind);
  // A source that doesn't parse stops here with the parser's message, before the missing or
  // partial expression is dumped.
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  EXPECT_EQ(ts_testing::dump(parsed.expression()), GetParam().tree);
}

// In the `?` branch of a conditional, `(b): c => d` is an arrow with a return type only when a
// `:` follows it; the branch passes that rule on to an arrow's expression body, an assignment's
// value and the `:` branch of a nested conditional, as TypeScript's parser does.
const Reading kConditionalArrows[] = {
    {Kind::Ts, "a ? (b) : c => d;",
     "ConditionalExpression(IdentifierReference:a "
     "ParenthesizedExpression(IdentifierReference:b) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? (b): T => c : d;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:b) "
     "TSTypeReference(IdentifierReference:T) IdentifierReference:c) IdentifierReference:d)"},
    {Kind::Ts, "x ? y => ({ y }) : z => ({ z });",
     "ConditionalExpression(IdentifierReference:x "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:y) "
     "ParenthesizedExpression(ObjectExpression(Property(IdentifierReference:y)))) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:z) "
     "ParenthesizedExpression(ObjectExpression(Property(IdentifierReference:z)))))"},
    {Kind::Js, "x ? y => ({ y }) : z => ({ z });",
     "ConditionalExpression(IdentifierReference:x "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:y) "
     "ParenthesizedExpression(ObjectExpression(Property(IdentifierReference:y)))) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:z) "
     "ParenthesizedExpression(ObjectExpression(Property(IdentifierReference:z)))))"},
    {Kind::Ts, "a ? x => (b): T => c : d;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:x) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:b) "
     "TSTypeReference(IdentifierReference:T) IdentifierReference:c)) IdentifierReference:d)"},
    {Kind::Ts, "a ? x => y => (b) : c => d;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:x) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:y) "
     "ParenthesizedExpression(IdentifierReference:b))) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? (x) => (b) : c => d;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:x) "
     "ParenthesizedExpression(IdentifierReference:b)) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? async x => (b) : c => d;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:x) "
     "ParenthesizedExpression(IdentifierReference:b)) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? x = (b) : c => d;",
     "ConditionalExpression(IdentifierReference:a AssignmentExpression(IdentifierReference:x "
     "ParenthesizedExpression(IdentifierReference:b)) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? x = (b): c => d : e;",
     "ConditionalExpression(IdentifierReference:a AssignmentExpression(IdentifierReference:x "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:b) "
     "TSTypeReference(IdentifierReference:c) IdentifierReference:d)) IdentifierReference:e)"},
    {Kind::Ts, "a ? b ? c : (d) : e => f;",
     "ConditionalExpression(IdentifierReference:a "
     "ConditionalExpression(IdentifierReference:b IdentifierReference:c "
     "ParenthesizedExpression(IdentifierReference:d)) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:e) IdentifierReference:f))"},
    {Kind::Ts, "a ? b ? c : (d): e => f : g;",
     "ConditionalExpression(IdentifierReference:a "
     "ConditionalExpression(IdentifierReference:b IdentifierReference:c "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:d) "
     "TSTypeReference(IdentifierReference:e) IdentifierReference:f)) IdentifierReference:g)"},
    {Kind::Ts, "a ? b : c ? (d) : e => f;",
     "ConditionalExpression(IdentifierReference:a IdentifierReference:b "
     "ConditionalExpression(IdentifierReference:c "
     "ParenthesizedExpression(IdentifierReference:d) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:e) IdentifierReference:f)))"},
    {Kind::Ts, "a ? <T>(b): c => d;",
     "ConditionalExpression(IdentifierReference:a "
     "TSTypeAssertion(TSTypeReference(IdentifierReference:T) "
     "ParenthesizedExpression(IdentifierReference:b)) "
     "ArrowFunctionExpression(FormalParameter(BindingIdentifier:c) IdentifierReference:d))"},
    {Kind::Ts, "a ? <T>(b): c => d : e;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(TSTypeParameterDeclaration(TSTypeParameter(BindingIdentifier:T)) "
     "FormalParameter(BindingIdentifier:b) TSTypeReference(IdentifierReference:c) "
     "IdentifierReference:d) IdentifierReference:e)"},
    {Kind::Ts, "a ? () => { return (b): c => d; } : e;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrowFunctionExpression(BlockStatement(ReturnStatement(ArrowFunctionExpression("
     "FormalParameter(BindingIdentifier:b) "
     "TSTypeReference(IdentifierReference:c) IdentifierReference:d)))) "
     "IdentifierReference:e)"},
    {Kind::Ts, "a ? [(b): c => d] : e;",
     "ConditionalExpression(IdentifierReference:a "
     "ArrayExpression(ArrowFunctionExpression(FormalParameter(BindingIdentifier:b) "
     "TSTypeReference(IdentifierReference:c) IdentifierReference:d)) IdentifierReference:e)"},
};
// The rows come in pairs that differ by one `:`. In `a ? (b) : c => d` the only colon must serve
// the conditional, so `(b)` is parenthesized and the arrow is the other branch. In `a ? (b): T =>
// c : d` a second colon is left over, so the first can start a return type. Brackets and block
// bodies lift the rule: in `a ? [(b): c => d] : e` the arrow is followed by `]`, not `:`, and
// still keeps its return type. A change to how the rule is passed down should keep both groups
// passing.
INSTANTIATE_TEST_SUITE_P(ConditionalArrows, TypedReadings, ::testing::ValuesIn(kConditionalArrows));

// Checks the fields that acceptance alone can't show, since a modifier that was consumed but not
// stored would still parse without errors.
TEST(TypedTree, ModifiersAndParameterPropertiesAreRecorded) {
  // One class carries a field, a constructor with a parameter property and an abstract method. The
  // class itself is not marked `abstract`, and the parser is still expected to accept the abstract
  // member without an error.
  Parsed parsed("class A { protected static readonly x?: number; constructor(private readonly "
                "y: string) {} abstract m?(): void; }",
                Kind::Ts);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  // Searching by node kind is enough here because the class has a single field. Adding another one
  // before it would change which node the checks below read.
  auto *field = find_first<PropertyDefinition>(parsed.program());
  ASSERT_NE(field, nullptr);
  // The accessibility is one enum value, while `static`, `readonly` and `?` are separate flags, so
  // all four can be set on the same field.
  EXPECT_EQ(field->accessibility, Accessibility::Protected);
  EXPECT_TRUE(field->is_static);
  EXPECT_TRUE(field->readonly);
  EXPECT_TRUE(field->optional);
  EXPECT_NE(field->type_annotation, nullptr);
  // The constructor's `y` is the only parameter in the source, as `m` takes none, so the first
  // match is the right one.
  auto *param = find_first<FormalParameter>(parsed.program());
  ASSERT_NE(param, nullptr);
  // A parameter property is recorded as modifiers on the parameter itself; nothing is added to the
  // class body for it, as the member count below shows.
  EXPECT_EQ(param->accessibility, Accessibility::Private);
  EXPECT_TRUE(param->readonly);
  auto *cls = find_first<Class>(parsed.program());
  // Three members in source order: the field at 0, the constructor at 1 and `m` at 2. The size is
  // asserted before index 2 is used.
  ASSERT_EQ(cls->body.size, 3u);
  auto *method = cls->body[2]->as<MethodDefinition>();
  ASSERT_NE(method, nullptr);
  EXPECT_TRUE(method->optional);
  // An abstract method still has a function as its `value`, and only that function's body is null.
  // Code that walks methods has to test the body, not the value.
  EXPECT_EQ(method->value->body, nullptr);
}

// Each wrapper is one statement, read by its index, so the order in the source must stay in step
// with the indexes below.
TEST(TypedTree, ExpressionWrappersAndGenericArrows) {
  // Parsed as Tsx, where `<T,>` needs its comma to be read as type parameters instead of an
  // element. In `f<T>;` the semicolon after `>` leaves nothing to call, which makes it an
  // instantiation expression.
  Parsed parsed("x as const; y!; f<T>; <T,>(a: T): T => a;", Kind::Tsx);
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *as = parsed.expression(0)->as<TSAsExpression>();
  ASSERT_NE(as, nullptr);
  auto *ref = as->type->as<TSTypeReference>();
  ASSERT_NE(ref, nullptr);
  // `as const` gets no node of its own: it is an ordinary type reference whose name happens to be
  // `const`. Code that treats const assertions specially has to compare this name.
  EXPECT_EQ(ref->type_name->as<IdentifierReference>()->name, "const");
  EXPECT_TRUE(parsed.expression(1)->is<TSNonNullExpression>());
  EXPECT_TRUE(parsed.expression(2)->is<TSInstantiationExpression>());
  // The same kind of node as a plain arrow; being generic shows only in `type_parameters` being
  // set.
  auto *arrow = parsed.expression(3)->as<ArrowFunctionExpression>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(arrow->type_parameters, nullptr);
  EXPECT_NE(arrow->return_type, nullptr);
  // Asserted before the first parameter is read. The `T` in angle brackets is not counted, because
  // type parameters are kept in a list of their own.
  ASSERT_EQ(arrow->params.size, 1u);
  // The annotation `: T` is stored on the parameter, separately from the arrow's own
  // `return_type`, so both are checked.
  EXPECT_NE(arrow->params[0]->type_annotation, nullptr);
}

} // namespace
} // namespace vorn::syntax::testing
