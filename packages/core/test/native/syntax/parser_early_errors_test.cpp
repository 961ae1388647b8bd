// Early errors that a parser easily misses, each a table over the positions where its rule
// applies, valid neighbours beside the invalid cases: a rule made too wide rejects valid code,
// which is worse than missing it.
#include <gtest/gtest.h>

#include "parser_test_support.h"

namespace vorn::syntax::testing {
namespace {

struct Case {
  Kind kind;
  const char *source;
  const char *error; // a part of the first error; null when the source is valid
};

void PrintTo(const Case &c, std::ostream *os) { *os << kind_name(c.kind) << ": " << c.source; }

class EarlyErrors : public ::testing::TestWithParam<Case> {};

TEST_P(EarlyErrors, AreFoundExactlyWhereTheRuleApplies) {
  const Case &c = GetParam();
  Parsed parsed(c.source, c.kind);
  if (c.error == nullptr) {
    EXPECT_TRUE(parsed.ok()) << parsed.first_error();
  } else {
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.first_error().find(c.error), std::string::npos) << parsed.first_error();
  }
}

constexpr const char *kEscaped = "written with escapes";

// A name written with escapes stands for the word it spells: it may be a name wherever that word
// may, and never acts as a keyword.
const Case kEscapedKeywords[] = {
    // References, bindings and labels.
    {Kind::Js, "\\u0062reak;", kEscaped},
    {Kind::Js, "x = t\\u0068is", kEscaped},
    {Kind::Js, "x = \\u{74}rue", kEscaped},
    {Kind::Js, "var \\u0069f = 1", kEscaped},
    {Kind::Js, "function \\u0069f() {}", kEscaped},
    {Kind::Js, "class \\u0065num {}", kEscaped},
    {Kind::Js, "x = (\\u0064elete) => 1", kEscaped},
    {Kind::Js, "try {} catch (\\u006eew) {}", kEscaped},
    {Kind::Js, "let [\\u0069f] = a", kEscaped},
    {Kind::Js, "\\u0062reak: ;", kEscaped},
    {Kind::Js, "x: { break \\u0078; }", nullptr},
    {Kind::Js, "var \\u0061sync = 1; \\u0061sync\nfunction f() {}", nullptr},
    {Kind::Js, "var x\\u0079 = 1, \\u{1d49c} = 2;", nullptr},
    // Shorthand properties are references or bindings; other property names are free.
    {Kind::Js, "x = { \\u0069f }", "Expected ':'"},
    {Kind::Js, "({ \\u0064efault } = x)", "Expected ':'"},
    {Kind::Js, "var { \\u0064efault } = x", "Expected ':'"},
    {Kind::Js, "x = { \\u0069f: 1, \\u0063lass() {} }; a.\\u0069f; var { \\u0064efault: d } = x",
     nullptr},
    {Kind::Js, "class A { \\u0069f() {} st\\u0061tic = 1 }", nullptr},
    // Meta properties and import calls.
    {Kind::Js, "function f() { n\\u0065w.target }", kEscaped},
    {Kind::Js, "function f() { new.t\\u0061rget }", kEscaped},
    {Kind::Mjs, "\\u0069mport.meta", kEscaped},
    {Kind::Mjs, "import.m\\u0065ta", kEscaped},
    {Kind::Js, "\\u0069mport('m')", kEscaped},
    // TypeScript's parser reads the word after `new.` and `import.` with its escapes.
    {Kind::Ts, "function f() { new.t\\u0061rget }", nullptr},
    {Kind::Ts, "import.m\\u0065ta", nullptr},
    // Words reserved in strict code.
    {Kind::Js, "var l\\u0065t = 1, st\\u0061tic, yi\\u0065ld; l\\u0065t\nx = 1", nullptr},
    {Kind::Js, "'use strict'; var l\\u0065t = 1", kEscaped},
    {Kind::Mjs, "var st\\u0061tic", kEscaped},
    // `yield` in generators, `await` in async functions, modules and static blocks.
    {Kind::Js, "function* g() { var yi\\u0065ld }", kEscaped},
    {Kind::Js, "function* g() { yi\\u0065ld }", kEscaped},
    {Kind::Js, "function* g() { x = { \\u0079ield } }", "Expected ':'"},
    {Kind::Js, "function \\u0079ield() {} function* g() { function f(yi\\u0065ld) {} }", nullptr},
    {Kind::Js, "async function f() { \\u0061wait x }", kEscaped},
    {Kind::Js, "async function f() { var \\u0061wait }", kEscaped},
    {Kind::Js, "async function f() { x = { \\u0061wait } }", "Expected ':'"},
    {Kind::Js, "x = async (\\u0061wait) => 1", "not allowed as a parameter name"},
    {Kind::Mjs, "var \\u0061wait", kEscaped},
    {Kind::Js, "class A { static { \\u0061wait } }", kEscaped},
    {Kind::Js, "var \\u0061wait; label: \\u0061wait; x = (\\u0061wait) => 1; class \\u0061wait {}",
     nullptr},
    // Contextual words written with escapes are names, never the keyword.
    {Kind::Js, "\\u0061sync function f() {}", "Expected ';'"},
    {Kind::Js, "for (x \\u006ff y);", "Expected ';'"},
    {Kind::Mjs, "import a fr\\u006fm 'm'", "Expected 'from'"},
    // JSX names have no escapes; attribute strings keep theirs as text.
    {Kind::Jsx, "<\\u0061 />", "JSX names cannot contain escapes"},
    {Kind::Jsx, "<a\\u0062 />", "JSX names cannot contain escapes"},
    {Kind::Jsx, "<a \\u0062='1' />", "JSX names cannot contain escapes"},
    {Kind::Jsx, "<a.\\u0062 />", "JSX names cannot contain escapes"},
    {Kind::Jsx, "x = <a b='\\u0062'>\\u0063</a>", nullptr},
    // TypeScript reads a type keyword written with escapes as the keyword.
    {Kind::Ts, "let x: \\u0076oid", "Keywords cannot contain escape characters"},
    {Kind::Ts, "let x: \\u006eumber[]", "Keywords cannot contain escape characters"},
    {Kind::Ts, "let x: \\u0074ypeof y", "Keywords cannot contain escape characters"},
    {Kind::Ts, "let x: \\u0061ny.X, y: \\u0069f.X, z: \\u0061sserts", nullptr},
    {Kind::Ts, "var \\u0069f", kEscaped},
    {Kind::Ts, "namespace \\u0069f {}", kEscaped},
    {Kind::Ts, "enum E { \\u0069f } interface I { \\u0069f: 1 }", nullptr},
    // The keyword of an import type's options, though its value is any plain name.
    {Kind::Ts, "type T = typeof import('foo.json', { w\\u0069th: { type: 'json' } });",
     "1:38: Keywords cannot contain escape characters"},
    {Kind::Ts, "type T = import('m', { \\u0061ssert: {} });",
     "Keywords cannot contain escape characters"},
    {Kind::Ts,
     "type T = typeof import('m', { with: { \\u0074ype: 'json' } }); x = { w\\u0069th: 1 };",
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(EscapedKeywords, EarlyErrors, ::testing::ValuesIn(kEscapedKeywords));

// An entity name of TypeScript takes reserved words where a type is read (`if.X` is a type to
// TypeScript's parser), not where an expression or an import alias is.
const Case kEntityNames[] = {
    {Kind::Ts, "let x: if.X, y: A.if.B, z: typeof if.x, w: typeof a.if", nullptr},
    {Kind::Ts, "interface A extends B.if, this.X, yield.Y, await.Z {}", nullptr},
    {Kind::Ts, "interface A extends if.X {}", "Expected an identifier but found 'if'"},
    {Kind::Ts, "interface A extends \\u0069f.X {}", kEscaped},
    {Kind::Ts, "import x = a.b.c; import y = a.yield; import z = static.x", nullptr},
    {Kind::Ts, "import x = if.X", "Expected an identifier but found 'if'"},
    {Kind::Ts, "import x = a.if", "Expected an identifier but found 'if'"},
    {Kind::Ts, "import x = a.\\u0069f", kEscaped},
    {Kind::Ts, "import x = this.X", "Expected an identifier but found 'this'"},
};
INSTANTIATE_TEST_SUITE_P(EntityNames, EarlyErrors, ::testing::ValuesIn(kEntityNames));

constexpr const char *kNoFunction = "Functions can only be declared at the top level";

// A labelled function stands only where a declaration may: never as the body of `if`, a loop or
// `with`, however many labels come between. TypeScript's parser and checker admit it there.
const Case kLabelledFunctions[] = {
    {Kind::Js, "if (a) b: function f() {}", kNoFunction},
    {Kind::Js, "if (a) ; else b: function f() {}", kNoFunction},
    {Kind::Js, "if (a) b: c: function f() {}", kNoFunction},
    {Kind::Js, "for (;;) b: function f() {}", kNoFunction},
    {Kind::Js, "for (x of y) b: function f() {}", kNoFunction},
    {Kind::Js, "for (x in y) b: function f() {}", kNoFunction},
    {Kind::Js, "while (a) b: function f() {}", kNoFunction},
    {Kind::Js, "do b: function f() {} while (a)", kNoFunction},
    {Kind::Js, "with (a) b: function f() {}", kNoFunction},
    {Kind::Js, "b: function f() {} b: c: function g() {} if (a) function h() {}", nullptr},
    {Kind::Js,
     "if (a) b: { c: function f() {} } for (;;) b: c: x; while (a) b: { function f() {} }",
     nullptr},
    {Kind::Ts, "if (a) b: function f() {} for (;;) b: c: function g() {}", nullptr},
};
INSTANTIATE_TEST_SUITE_P(LabelledFunctions, EarlyErrors, ::testing::ValuesIn(kLabelledFunctions));

constexpr const char *kNoAsyncFunction = "Async functions can only be declared at the top level";

// TypeScript's parser and checker take any function declaration as the body of `if`, a loop,
// `with` or a label, in strict code too; JavaScript keeps only the web's plain function as the
// body of `if` in sloppy code.
const Case kFunctionBodies[] = {
    {Kind::Ts,
     "while (a) function f() {} for (;;) function* g() {} do async function h() {} while (a)",
     nullptr},
    {Kind::Ts, "for (x in y) async function* f() {} for (x of y) function g(): void", nullptr},
    {Kind::Ts, "async function f() { for await (x of y) function g() {} }", nullptr},
    {Kind::Ts, "with (a) function f() {} if (a) ; else async function g() {}", nullptr},
    {Kind::Ts, "'use strict'; if (a) function f() {} while (a) async function g() {}", nullptr},
    {Kind::Ts, "while (a) b: function f() {} if (a) b: c: function* g() {}", nullptr},
    {Kind::Ts, "'use strict'; while (a) b: function f() {}", "In strict mode code"},
    {Kind::Tsx, "export {}; for (;;) function f() { return <a />; }", nullptr},
    {Kind::Cts, "import a = require('a'); if (a) function* f() {}", nullptr},
    {Kind::Js, "while (a) function f() {}", kNoFunction},
    {Kind::Js, "for (x of y) function f() {}", kNoFunction},
    {Kind::Js, "if (a) function* f() {}", kNoFunction},
    {Kind::Js, "'use strict'; if (a) function f() {}", kNoFunction},
    {Kind::Mjs, "if (a) function f() {}", kNoFunction},
    {Kind::Js, "do async function f() {} while (a)", kNoAsyncFunction},
    {Kind::Cjs, "if (a) async function f() {}", kNoAsyncFunction},
};
INSTANTIATE_TEST_SUITE_P(FunctionBodies, EarlyErrors, ::testing::ValuesIn(kFunctionBodies));

constexpr const char *kNoLexical =
    "Lexical declaration cannot appear in a single-statement context";

// TypeScript also takes a class (abstract or decorated too), an enum or a const enum as the body
// of `if`, a loop or `with`, in strict code too; behind a label, in JavaScript, and for every
// other declaration the body stays a statement.
const Case kDeclarationBodies[] = {
    {Kind::Ts, "if (a) class C {} else abstract class D { abstract m(): void; }", nullptr},
    {Kind::Ts, "while (a) enum E { A } for (;;) const enum F { B } do class C {} while (a)",
     nullptr},
    {Kind::Ts, "for (x in y) @d class C {} for (x of y) @d @e() abstract class D {}", nullptr},
    {Kind::Ts, "async function f() { for await (x of y) class C<T> extends D<T> {} }", nullptr},
    {Kind::Ts, "'use strict'; while (a) class C {} if (a) b; else enum E {}", nullptr},
    {Kind::Ts, "with (a) class C {} with (a) enum E {}", nullptr},
    {Kind::Ts, "while (a) abstract\nclass C {} while (a) const\nenum E {} if (a) enum\nF {}",
     nullptr},
    {Kind::Tsx, "while (a) class C { m() { return <a />; } }", nullptr},
    {Kind::Cts, "import a = require('a'); if (a) const enum E {}", nullptr},
    {Kind::Ts, "l: class C {}", kNoLexical},
    {Kind::Ts, "while (a) l: enum E {}", "Expected an expression"},
    {Kind::Ts, "while (a) const x = 1;", kNoLexical},
    {Kind::Ts, "while (a) @d function f() {}", "'class' after decorators"},
    {Kind::Ts, "while (a) @d enum E {}", "'class' after decorators"},
    {Kind::Js, "while (a) class C {}", kNoLexical},
    {Kind::Jsx, "if (a) class C {}", kNoLexical},
};
INSTANTIATE_TEST_SUITE_P(DeclarationBodies, EarlyErrors, ::testing::ValuesIn(kDeclarationBodies));

constexpr const char *kDuplicateExport = "Duplicate export";

// A module exports each name once, whichever form exports it; a local exported without `from`
// is a reference, never a reserved word. TypeScript repeats exported names (overloads).
const Case kExportedNames[] = {
    {Kind::Mjs, "export var a; export var a;", kDuplicateExport},
    {Kind::Mjs, "export {a}; export function a() {}", kDuplicateExport},
    {Kind::Mjs, "export let a; let b; export {b as a};", kDuplicateExport},
    {Kind::Mjs, "var a; export {a as 'x'}; export {a as x};", kDuplicateExport},
    {Kind::Mjs, "export * as a from 'm'; export class a {}", kDuplicateExport},
    {Kind::Mjs, "export default 1; export default function f() {}", kDuplicateExport},
    {Kind::Mjs, "var a; export default class {} export {a as default};", kDuplicateExport},
    {Kind::Js, "export const [a, {b: a}] = c;", kDuplicateExport},
    {Kind::Mjs, "var a, b; export {a as b, b as a}; export * from 'm'; export * from 'n';",
     nullptr},
    {Kind::Mjs, "export {default, if} from 'm'; export {default as x} from 'n';", nullptr},
    {Kind::Ts, "export function f(): void; export function f() {} export type T = 1;", nullptr},
    {Kind::Mjs, "export { default }", "reserved word"},
    {Kind::Mjs, "export { if as x }", "reserved word"},
};
INSTANTIATE_TEST_SUITE_P(ExportedNames, EarlyErrors, ::testing::ValuesIn(kExportedNames));

constexpr const char *kNoYield = "Yield expression not allowed in formal parameter";
constexpr const char *kNoAwait = "'await' is not allowed in arrow function parameters";

// An arrow's parameters hold no yield or await expression, though the enclosing function takes
// them (defaults, computed keys, patterns); an async arrow's parameters take no `await` name.
// The same text as a parenthesized expression or a call is valid.
const Case kArrowParameters[] = {
    {Kind::Js, "function* g() { (a = yield) => 1; }", kNoYield},
    {Kind::Js, "function* g() { (a = b + c(yield* d)) => 1; }", kNoYield},
    {Kind::Js, "function* g() { ({a = yield}) => 1; }", kNoYield},
    {Kind::Js, "function* g() { ({[yield]: a}) => 1; }", kNoYield},
    {Kind::Js, "function* g() { ([a = yield]) => 1; }", kNoYield},
    {Kind::Js, "function* g() { (a = yield); ({a = 1} = yield); x = (a = 1) => yield; }", nullptr},
    {Kind::Js, "function* g() { x = (a = function* () { yield; }) => 1; }", nullptr},
    {Kind::Js, "async function f() { (a = await b) => 1; }", kNoAwait},
    {Kind::Js, "async function f() { x = async (a = await b) => 1; }", kNoAwait},
    {Kind::Js, "async function f() { (a = await b); x = (a) => 1; }", nullptr},
    {Kind::Js, "x = async (a = await) => 1;", kNoAwait},
    {Kind::Js, "x = async ({[await]: a}) => 1;", kNoAwait},
    {Kind::Js, "x = async ({a = await}) => 1;", kNoAwait},
    {Kind::Js, "x = async (a = class { [await] = 1 }) => 1;", kNoAwait},
    // Nested in an arrow head that is tried first: the whole is then read as a call.
    {Kind::Js, "x = async (a = (b = await) => 1) => 1;", "Expected ';' but found '=>'"},
    {Kind::Js,
     "x = async(await); x = async(a = await); x = async (a = function () { await; }) => 1;",
     nullptr},
    {Kind::Js, "x = async (a = () => await) => 1; x = async (a = function await() {}) => 1;",
     nullptr},
    // `await` as a name in an arrow nested in an async arrow's parameters, which take their
    // rule from the async arrow.
    {Kind::Js, "x = async (a = (await) => {}) => {};", "Expected ';' but found '=>'"},
    {Kind::Js, "x = async (a = (b, ...await) => 1) => 1;", "Expected ';' but found '=>'"},
    {Kind::Js, "x = async (a = ({await}) => 1, b = ([await]) => 1) => 1;",
     "Expected ';' but found '=>'"},
    {Kind::Js, "x = async (a = {await}) => 1;", "1:17: 'await' is not allowed in arrow"},
    {Kind::Js, "x = async (a = [{await}]) => 1;", kNoAwait},
    {Kind::Js, "x = async ((await) => {}); x = async (a, (await) => 1); ({await}) => 1;", nullptr},
    {Kind::Js, "x = async (a = ({await: b}, c = {await: 1, await() {}}) => 1) => 1;", nullptr},
    {Kind::Js, "x = async (a = function (await) { ({await}); }) => 1;", nullptr},
    {Kind::Ts, "function* g() { (a = yield) => 1; }", kNoYield},
    {Kind::Ts, "x = async <T>(a = await) => 1;", kNoAwait},
    {Kind::Ts, "x = async (a = (await) => {}) => {};", "Expected ';' but found '=>'"},
};
INSTANTIATE_TEST_SUITE_P(ArrowParameters, EarlyErrors, ::testing::ValuesIn(kArrowParameters));

// Smaller rules, each with the valid forms beside it.
const Case kOtherRules[] = {
    // A chain that ends in a private name deletes a private field; one that goes on does not.
    {Kind::Js, "class A { #x; m() { delete a?.#x; } }", "Private fields can not be deleted"},
    {Kind::Js, "class A { #x; m() { delete a?.b.#x; } }", "Private fields can not be deleted"},
    {Kind::Js, "class A { #x; m() { delete (a?.#x); } }", "Private fields can not be deleted"},
    {Kind::Js, "class A { #x; m() { delete a?.#x.b; delete a?.b; } }", nullptr},
    // TypeScript's parser admits no private name in an optional chain at all.
    {Kind::Ts, "class A { #x; m() { a?.#x; } }", "optional chain cannot contain private"},
    {Kind::Ts, "class A { #x; m() { a?.b.#x; } }", "optional chain cannot contain private"},
    {Kind::Ts, "class A { #x; m() { (a?.b).#x; a.#x?.b; } }", nullptr},
    {Kind::Js, "class A { #x; m() { a?.#x; a?.b.#x; } }", nullptr},
    // `new super()` constructs nothing; `new super.x()` constructs a property.
    {Kind::Js, "class A extends B { constructor() { new super(); } }", "Cannot use new with super"},
    {Kind::Js, "class A extends B { constructor() { super(); new super.x(); new super.x; } }",
     nullptr},
    // A shorthand's name becomes an assignment target, `eval` and `arguments` none in strict code.
    {Kind::Js, "'use strict'; ({eval = 1} = a);", "Invalid assignment target"},
    {Kind::Js, "'use strict'; [{arguments = 1}] = a;", "Invalid assignment target"},
    {Kind::Js, "({eval = 1} = a); ({arguments} = b); 'use strict'.x; ({a = 1} = c);", nullptr},
    // `using` in loop heads: no for-of head starts `using of`, and a plain for needs the value.
    {Kind::Mjs, "for (using of of x);", "Expected ')'"},
    {Kind::Js, "for (using of of x);", "Expected ')'"},
    {Kind::Mjs, "for (using x;;);", "Missing initializer in declaration"},
    {Kind::Mjs, "async function f() { for (await using x;;); }", "Missing initializer"},
    {Kind::Mjs,
     "for (using of x); for (using of = a;;); for (using x of y); for (using x = a, y = b;;);",
     nullptr},
    {Kind::Mjs, "async function f() { for (await using of of x); for (await using x of y); }",
     nullptr},
    // Source-phase imports are read by none of the parsers we follow; `source` is a name.
    {Kind::Mjs, "import source x from 'm';", "Expected 'from'"},
    {Kind::Mjs, "import source from 'm'; import defer * as ns from 'n';", nullptr},
    // TypeScript: a definite assignment assertion names one variable.
    {Kind::Ts, "let [a]! = b;", "definite assignment assertion"},
    {Kind::Ts, "let {a}!: T = b;", "definite assignment assertion"},
    {Kind::Ts, "let a!: T; var b!: U;", nullptr},
    // TypeScript: the options of an import type are `{ with: { ... } }` and nothing else.
    {Kind::Ts, "let x: import('m', {});", "options of an import type"},
    {Kind::Ts, "let x: import('m', { with: 1 });", "options of an import type"},
    {Kind::Ts, "let x: import('m', { foo: { type: 'json' } });", "options of an import type"},
    {Kind::Ts, "let x: import('m', { with: { type: 'json' }, foo: 1 });",
     "options of an import type"},
    {Kind::Ts, "let x: import('m', { with: { [a]: 1 } });", "options of an import type"},
    {Kind::Ts, "let x: import('m',);", "options of an import type"},
    {Kind::Ts, "let x: import('m', { with: { type: 'json' } }, );", "Expected ')'"},
    {Kind::Ts,
     "let x: import('m', { with: { type: 'json', 'a': b, } }), y: typeof import('m', { assert: "
     "{} }).A, z: import('m', { with: {}, });",
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(OtherRules, EarlyErrors, ::testing::ValuesIn(kOtherRules));

} // namespace
} // namespace vorn::syntax::testing
