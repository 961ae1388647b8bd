// The JavaScript grammar: snippets that must parse, per source kind, and one snippet per error
// family that must be rejected with its message.
#include <gtest/gtest.h>

#include "parser_test_support.h"

namespace vorn::syntax::testing {
namespace {

using Case = Snippet;

// The four tables of valid snippets share this fixture, and each instantiation below feeds it one
// table. It has no members because a test needs nothing but its row. Case is an alias of Snippet,
// so a failing row is printed by the PrintTo that stands beside Snippet in the support header.
class Accepts : public ::testing::TestWithParam<Case> {};

// The test checks only that the row is accepted, not which tree comes out. For example, "a\n++b"
// must be two statements by the language's rules, but another reading that also raised no error
// would pass here. A change to how a snippet is understood needs a test that looks at the tree.
TEST_P(Accepts, WithoutErrors) {
  // The constructor takes a std::string, so the literal is copied into the object, and the tree
  // views that copy. Keep the result in a named local for as long as errors or nodes are read from
  // it.
  Parsed parsed(GetParam().source, GetParam().kind);
  // ok() wants both an empty error list and no panic. If the parser panicked without recording an
  // error, first_error() gives an empty string, and only the printed parameter tells which row
  // failed.
  EXPECT_TRUE(parsed.ok()) << parsed.first_error();
}

// Many rows use a word that is reserved only in some contexts. As Js, `var let`, `yield = 2` and
// `var static` are plain names, while kErrors rejects `var yield` and `let static = 1` as Mjs,
// where code is strict. Other rows differ from a rejected one by little: `for (async of => {};;)`
// starts with an arrow function, but `for (async of x)` is an error. The kind matters too: `return
// 1;` passes at the top level as Cjs and fails as Js and Mjs.
const Case kStatements[] = {
    {Kind::Js, ""},
    {Kind::Js, "#!/usr/bin/env node\nx;"},
    {Kind::Js, "var a = 1, b; let c; const d = 2;"},
    {Kind::Js, "if (a) b; else if (c) d; else { e }"},
    {Kind::Js, "for (;;) break; for (var i = 0; i < 1; i++); for (x of y); for (x in y);"},
    {Kind::Js, "for (let [a, b] of c); for (const {d} in e); for (a.b of c); for ([a] of b);"},
    {Kind::Js, "for (var x = 1 in o);"},
    {Kind::Js, "for (let in o); let.x = 1; let = 2; var let;"},
    {Kind::Js, "for (async of => {};;);"},
    {Kind::Js, "for (using of x);"},
    {Kind::Mjs, "for (using x of y); for (await using x of y); for await (const x of y);"},
    {Kind::Mjs, "{ using a = b, c = d; } { await using e = f; }"},
    {Kind::Js, "using\nx = 1; var using;"},
    {Kind::Js, "while (a) continue; do a; while (b) c"},
    {Kind::Js, "do ; while (0) x"},
    {Kind::Js, "a: b: for (;;) { continue a; } c: { break c; }"},
    {Kind::Js, "a: b: for (;;) { c: d: while (x) continue c; continue b; }"},
    {Kind::Js, "switch (a) { case 1: case 2: b; break; default: c }"},
    {Kind::Js, "try {} catch {} try {} catch ([a]) {} finally {}"},
    {Kind::Js, "throw a; debugger; ;"},
    {Kind::Js, "with (a) b;"},
    {Kind::Js, "if (a) function f() {} else function g() {}"},
    {Kind::Js, "label: function f() {}"},
    {Kind::Cjs, "return 1;"},
    {Kind::Js, "a\n++b"},
    {Kind::Js, "a = b\n(c)"},
    {Kind::Js, "function f() { return\n1 }"},
    {Kind::Js, "\"use strict\"; var x = 1;"},
    {Kind::Js, "function f() { 'use strict'; return 1 }"},
    {Kind::Js, "function f(a, a) {} var arguments, eval; eval = 1; yield = 2; await = 3;"},
    {Kind::Js, "var static, implements, interface, package, private, protected, public;"},
    {Kind::Js, "await(1); async\nfunction f() {}"},
    {Kind::Js, "x = (await) => 1; x = await => await;"},
    {Kind::Js, "x = await /re/g; static: for (;;) { continue static; }"},
};
// The prefix becomes part of the test name and the row's index comes last, so the first row runs
// as Statements/Accepts.WithoutErrors/0. A row put in the middle renumbers those after it, which
// matters to anyone who filters by name. ValuesIn copies the rows, and the copies still point at
// the string literals, which live as long as the program. A new table needs its own line like this
// one, with a prefix not yet used for the same fixture, or its rows are never run.
INSTANTIATE_TEST_SUITE_P(Statements, Accepts, ::testing::ValuesIn(kStatements));

const Case kExpressions[] = {
    {Kind::Js, "a = b ? c : d ? e : f; a ||= b; a &&= c; a ?"
               "?= d; a **= 2; a >>>= 1;"},
    {Kind::Js, "a ?? (b || c); (a && b) ?? c; a ** -b; (-a) ** b; a ** b ** c;"},
    {Kind::Js, "x = a + b * c - d / e % f << g >> h >>> i < j > k <= l >= m == n != o;"},
    {Kind::Js, "x = a === b !== c & d ^ e | f && g || h; x = a instanceof B; x = 'a' in o;"},
    {Kind::Js, "x = !a, ~b, +c, -d, typeof e, void f, delete g.h, ++i, j--;"},
    {Kind::Js, "a?.b; a?.[b]; a?.(b); a?.b.c(d)[e]; a?.b?.c; (a?.b).c;"},
    {Kind::Js, "new a; new a.b(); new a.b.c(d)(e); new new a()(); new (a())(); new a`t`;"},
    {Kind::Js, "tag`a${b}c${d}e`; tag`\\unicode`; `a${`b${c}`}`;"},
    {Kind::Js, "x = /ab+c/gi; x = a / b / c; x = /[/]/.test(y); x = a /= 2;"},
    {Kind::Js, "x = 0x1F + 0o7 + 0b1 + 1_000 + .5 + 1e3 + 10n + 0;"},
    {Kind::Js, "x = 017 + 08;"},
    {Kind::Js, "x = '\\07';"},
    {Kind::Js, "x = [, a, , ...b, ]; x = [...a, ...b];"},
    {Kind::Js, "x = { a, b: 1, 'c': 2, 3: 4, [d]: 5, ...e, f() {}, get g() { return 1 }, "
               "set g(v) {}, async h() {}, *i() {}, async *j() {}, get: 1, set() {}, "
               "async: 2, await: 3, new: 4, __proto__: null, ['__proto__']: 1, __proto__ };"},
    {Kind::Js, "x = { if: 1, class: 2, function: 3 }.if; x = a.class.new.delete;"},
    {Kind::Js, "x = a => a; x = async a => a; x = () => {}; x = (a, b) => a + b;"},
    {Kind::Js, "x = ({ a, b = 1 }, [c, d = 2], ...e) => 0; x = async ({ a }) => a;"},
    {Kind::Js, "x = async (a, b); x = async(); x = async; async => 1;"},
    {Kind::Js, "x = (a) => (b) => (c) => a + b + c; x = a => b => c;"},
    {Kind::Js, "x = a ? (b) : c; x = a ? (b) : (c) => d; x = a ? b => c : d => e;"},
    {Kind::Js, "[a, b] = [b, a]; ({ a, b: { c }, ...d } = e); [a = 1, [b], ...c] = d;"},
    {Kind::Js, "({ a = 1 } = b); [{ a = 1 }] = c; ({ a: [b = 2] = [] } = d);"},
    {Kind::Js, "({ __proto__: a, __proto__: b } = c);"},
    {Kind::Js, "(a) = 1; (a.b) = 2; [(a)] = 3; a.b++; --a[b];"},
    {Kind::Js, "f() = 1; f() += 2; f()++; --f(); for (f() in x); for (f() of y);"},
    {Kind::Js, "function* g() { while (yield of) x = yield of; }"},
    {Kind::Js, "x = function () {}; x = function* g() { yield; yield a; yield* b; };"},
    {Kind::Js, "x = async function () { await a; for await (const b of c); };"},
    {Kind::Js, "function* g() { x = yield; f(yield, yield a); [yield]; }"},
    {Kind::Js, "x = class {}; x = class A extends B {};"},
    {Kind::Js, "function f() { new.target; } x = function () { return () => new.target; };"},
    {Kind::Mjs, "import.meta.url; await a; await import('x');"},
    {Kind::Js, "import('x'); import('x', { with: { type: 'json' } });"},
    {Kind::Js, "x = a\n?.5 : b;"},
    {Kind::Js, "a\n/b/g"},
    {Kind::Js, "x = y => ({}); x = () => ({}).a;"},
    {Kind::Js, "x = a in b; for (x = (a in b); ;);"},
};
INSTANTIATE_TEST_SUITE_P(Expressions, Accepts, ::testing::ValuesIn(kExpressions));

// Words such as `static`, `get`, `async` and `accessor` are modifiers or member names depending on
// what follows. `async\nm() {}` is a field named async and then a method, since async must share a
// line with its method, whereas `get\nx()` is still a getter. Private names may be used before
// they are declared: `this.#c` sits in an inner class and `#c` comes last in the outer one, so an
// unknown name can be reported only once the enclosing class bodies have been read. `arguments` is
// fine inside a field's ordinary function, but not directly in the initializer.
const Case kFunctionsAndClasses[] = {
    {Kind::Js, "function f(a, b = 1, { c }, [d], ...e) {} async function g() {}"},
    {Kind::Js, "function* g() {} async function* h() { yield await 1; }"},
    {Kind::Js, "function f(a,) {} f(a,); x = (a,) => a;"},
    {Kind::Js,
     "class A { constructor() {} m() {} static s() {} get g() { return 1 } set g(v) {} }"},
    {Kind::Js, "class A extends B { constructor() { super(); super.x; } m() { super.m(); } }"},
    {Kind::Js, "class A { #a = 1; #b; static #c; #d() {} get #e() { return 1 } m() { "
               "return #a in this && this.#a && this?.#b; } }"},
    {Kind::Js, "class A { static { this.x = 1; } static x = 1; static; get; set; async; }"},
    {Kind::Js, "class A { 'constructor'() {} ['constructor'] = 1; static constructor() {} }"},
    {Kind::Js, "class A { accessor a = 1; static accessor #b; accessor\nc; accessor() {} }"},
    {Kind::Js, "class A { static async *gen() {} async\nm() {} get\nx() { return 1 } }"},
    {Kind::Js, "class A { [a] = 1; [b]() {} 1() {} 'x' = 2; static = 3; static() {} }"},
    {Kind::Js, "class A { static static() {} static static = 1; static\nstatic }"},
    {Kind::Js, "class A { x = () => this; y = super.x; z = function () { return arguments; }; }"},
    {Kind::Js, "class A { m() { class B extends A { constructor() { super(); } } } }"},
    {Kind::Js, "@a class A {} @a.b.c @d() @(e) class B { @f m() {} @g static x = 1; @h #p; }"},
    {Kind::Mjs, "@a export class A {} export @b class B {} export default @c class {}"},
    {Kind::Js, "x = { m() { return super.x; }, get y() { return super.y; } };"},
    {Kind::Js, "class A { get #a() { return 1 } set #a(v) {} static #b() {} m() { "
               "return class { n() { return this.#c + A.#b(); } }; } #c; }"},
    {Kind::Js, "function* g(a = function* () { yield 1; }) {} async function f(a = async () => "
               "{ await 1; }) {}"},
};
INSTANTIATE_TEST_SUITE_P(FunctionsAndClasses, Accepts, ::testing::ValuesIn(kFunctionsAndClasses));

// The last rows are Js, a kind that does not fix script or module in advance: import, export,
// `import.meta` and `await x` must all be accepted there, while Cjs rejects the first three in
// kErrors. `await x` has no reading with await as a name, because two names on one line need a
// separator. The `assert` clause must stay accepted beside `with`. The lists also export names
// such as `a` and `b` that their row never declares, so this parse must not report an undeclared
// export.
const Case kModules[] = {
    {Kind::Mjs, "import 'm'; import a from 'm'; import * as b from 'm'; import { c } from 'm';"},
    {Kind::Mjs,
     "import d, { e as f, 'g h' as i, default as j } from 'm'; import k, * as l from 'm';"},
    {Kind::Mjs, "import {} from 'm'; import m from 'm' with { type: 'json' };"},
    {Kind::Mjs, "import n from 'm' assert { type: 'json' };"},
    {Kind::Mjs, "export var a; export let b; export const c = 1; export function d() {}"},
    {Kind::Mjs, "export class E {} export async function f() {} export { a, b as g, c as 'h i' };"},
    {Kind::Mjs, "export * from 'm'; export * as ns from 'm'; export * as 'x y' from 'm';"},
    {Kind::Mjs, "export { default } from 'm'; export { 'a' as b, c as d } from 'm';"},
    {Kind::Mjs, "export default function () {} "},
    {Kind::Mjs, "export default async function f() {}"},
    {Kind::Mjs, "export default class {}"},
    {Kind::Mjs, "export default a = 1;"},
    {Kind::Mjs, "export default (1, 2);"},
    {Kind::Js, "import a from 'm'; a();"},
    {Kind::Js, "export {};"},
    {Kind::Js, "import.meta;"},
    {Kind::Js, "await x;"},
};
INSTANTIATE_TEST_SUITE_P(Modules, Accepts, ::testing::ValuesIn(kModules));

// Rows are filled by position, so the order of the fields is part of every line of kErrors.
// Swapping source and message would still compile, as both have the same type.
struct Reject {
  Kind kind;
  const char *source;
  const char *message; // a part of the first error
};

// GoogleTest finds this overload through the namespace of the parameter's type, so it has to stay
// in the namespace that holds Reject. Without it a failure would show the struct as raw bytes. The
// first row prints as `js: a b`. The source is written unescaped, so a snippet with a line break
// spreads over two lines.
void PrintTo(const Reject &c, std::ostream *os) { *os << kind_name(c.kind) << ": " << c.source; }

// A parameterized fixture has exactly one parameter type, and Reject carries a message that
// Snippet lacks, so these rows cannot run through Accepts.
class Rejects : public ::testing::TestWithParam<Reject> {};

// Only the first error is compared, and later ones are ignored. A new row should therefore contain
// a single fault, or at least have the intended one reported before the others, because an earlier
// unrelated error would be matched instead.
TEST_P(Rejects, WithItsMessage) {
  Parsed parsed(GetParam().source, GetParam().kind);
  // This has to end the test at once. When the snippet parses after all, there is no error text,
  // and the search below would add a second failure that says nothing new.
  ASSERT_FALSE(parsed.ok());
  // The search accepts the message anywhere in the error, so a row may leave out the position or a
  // long tail. Rows that care about the place include it: in `a b` the second name is the third
  // character of the first line, hence `1:3:`. A panic with no recorded error fails here too,
  // since no row's message is found in an empty string.
  EXPECT_NE(parsed.first_error().find(GetParam().message), std::string::npos)
      << parsed.first_error();
}

// Some rows turn wrong only through later text. In `function f(static) { 'use strict' }` the
// parameter is legal when it is read, and the directive in the body makes it an error afterwards.
// `'\\01'; 'use strict';` works the same way for an earlier string. In `static static id = 1` the
// first word is the modifier and the second the field's name, so `;` is expected at `id`.
// `continue c` fails although a loop surrounds it, because `c` labels a block and not the loop.
// When a message is reworded in the parser, the rows quoting that part must change with it.
const Reject kErrors[] = {
    {Kind::Js, "a b", "1:3: Expected ';' but found 'b'"},
    {Kind::Js, "f(a\n", "2:1: Expected ')' but found end of file"},
    {Kind::Js, "1 = 2", "Invalid left-hand side in assignment"},
    {Kind::Js, "a++ = 1", "Invalid left-hand side in assignment"},
    {Kind::Js, "'use strict'; f() = 1", "Invalid left-hand side in assignment"},
    {Kind::Js, "f() &&= 1", "Invalid left-hand side in assignment"},
    {Kind::Js, "[f()] = 1", "Invalid assignment target"},
    {Kind::Mjs, "f()++", "Invalid left-hand side expression in update"},
    {Kind::Js, "++a++", "Invalid left-hand side expression in update"},
    {Kind::Js, "({a: 1} = b)", "Invalid assignment target"},
    {Kind::Js, "[...a, b] = c", "rest element must be last"},
    {Kind::Js, "[...a,] = c", "rest element must be last"},
    {Kind::Js, "({...a,} = c)", "rest element must be last"},
    {Kind::Js, "let {...a,} = c", "rest element must be last"},
    {Kind::Js, "({ a = 1 })", "Invalid shorthand property initializer"},
    {Kind::Js, "f({ a = 1 })", "Invalid shorthand property initializer"},
    {Kind::Js, "x = { __proto__: 1, '__proto__': 2 }", "Duplicate __proto__"},
    {Kind::Js, "-a ** b", "Unary operator used immediately before exponentiation"},
    {Kind::Js, "a ?? b || c", "cannot be mixed"},
    {Kind::Js, "a && b ?? c", "cannot be mixed"},
    {Kind::Js, "function f(...a, b) {}", "rest parameter must be last"},
    {Kind::Js, "function f(...a = 1) {}", "rest parameter cannot have an initializer"},
    {Kind::Js, "function f(a = 1) { 'use strict' }", "non-simple parameter list"},
    {Kind::Js, "function eval() { 'use strict' }", "Unexpected 'eval' in strict mode"},
    {Kind::Js, "function f(static) { 'use strict' }", "Unexpected 'static' in strict mode"},
    {Kind::Js, "'use strict'; function f(a, a) {}", "Duplicate parameter name"},
    {Kind::Js, "x = (a, a) => 1", "Duplicate parameter name"},
    {Kind::Js, "function g() { 'use strict'; x; function f({ a }, [b, a]) {} y }",
     "Duplicate parameter name"},
    {Kind::Js, "let [a, { b: { c: let } }] = d", "'let' cannot be used as a name"},
    {Kind::Js, "'use strict'; var arguments;", "Binding 'arguments' in strict mode"},
    {Kind::Js, "'use strict'; with (a) {}", "'with' statements are not allowed in strict mode"},
    {Kind::Js, "'use strict'; x = 010", "Octal literals are not allowed in strict mode"},
    {Kind::Mjs, "x = 09.5", "Decimals with leading zeros are not allowed in strict mode"},
    {Kind::Js, "'\\01'; 'use strict';", "Octal escape sequences"},
    {Kind::Mjs, "delete x", "Deleting a local variable in strict mode"},
    {Kind::Mjs, "var yield", "Expected an identifier but found 'yield'"},
    {Kind::Mjs, "let static = 1", "Expected an identifier but found 'static'"},
    {Kind::Js, "let let = 1", "'let' cannot be used as a name"},
    {Kind::Js, "let { a: [let] } = b", "'let' cannot be used as a name"},
    {Kind::Js, "x = async (await) => 1", "'await' is not allowed as a parameter name"},
    {Kind::Js, "if (a) let x = 1;", "Lexical declaration cannot appear in a single-statement"},
    {Kind::Js, "while (a) const b = 1;", "Lexical declaration cannot appear"},
    {Kind::Js, "while (a) function f() {}", "Functions can only be declared at the top level"},
    {Kind::Js, "if (a) function* g() {}", "Functions can only be declared at the top level"},
    {Kind::Js, "'use strict'; if (a) function f() {}", "Functions can only be declared"},
    {Kind::Js, "if (a) async function f() {}", "Async functions can only be declared"},
    {Kind::Js, "do async function f() {} while (a)", "Async functions can only be declared"},
    {Kind::Js, "const a;", "Missing initializer in const declaration"},
    {Kind::Js, "let [a];", "Missing initializer in destructuring declaration"},
    {Kind::Js, "x: x: 1", "Label 'x' has already been declared"},
    {Kind::Js, "break a", "Undefined label 'a'"},
    {Kind::Js, "a: { continue a; }", "can only jump to a label of an enclosing loop"},
    {Kind::Js, "a: b: for (;;) { c: d: { continue c; } }",
     "can only jump to a label of an enclosing loop"},
    {Kind::Js, "break", "Illegal break statement"},
    {Kind::Js, "continue", "Illegal continue statement"},
    {Kind::Js, "for (;;) { function f() { break; } }", "Illegal break statement"},
    {Kind::Js, "return 1", "'return' statement can only be used within a function body"},
    {Kind::Mjs, "return 1", "'return' statement can only be used within a function body"},
    {Kind::Js, "throw\na", "Illegal newline after throw"},
    {Kind::Js, "x = a\n=> a", "Line terminator not permitted before arrow"},
    {Kind::Js, "new.target", "new.target can only be used in functions"},
    {Kind::Js, "super.x", "'super' is only valid in methods"},
    {Kind::Js, "function f() { super(); }", "'super' call is only valid in a constructor"},
    {Kind::Js, "class A { constructor() { super(); } }", "'super' call is only valid"},
    {Kind::Js, "class A { constructor() {} constructor() {} }", "only have one constructor"},
    {Kind::Js, "class A { get x(a) {} }", "'get' accessor must not have parameters"},
    {Kind::Js, "class A { set x() {} }", "'set' accessor must have exactly one parameter"},
    {Kind::Js, "x = { set x(...a) {} }", "'set' accessor must have exactly one parameter"},
    {Kind::Js, "class A { constructor = 1 }", "may not have a field named 'constructor'"},
    {Kind::Js, "class A { static constructor = 1 }", "may not have a field named 'constructor'"},
    {Kind::Js, "class A { #constructor() {} }", "private field named '#constructor'"},
    {Kind::Js, "class A { static prototype = 1 }", "static property named 'prototype'"},
    {Kind::Js, "class A { async constructor() {} }", "Class constructor may not be"},
    {Kind::Js, "class A { x = arguments }", "'arguments' is not allowed in class field"},
    {Kind::Js, "class A { m() { delete this.#x } #x }", "Private fields can not be deleted"},
    {Kind::Js, "class A { m() { return this.#x; } }", "'#x' must be declared in an enclosing"},
    {Kind::Js, "this.#x", "'#x' must be declared in an enclosing class"},
    {Kind::Js, "class A { #x; #x; }", "'#x' has already been declared"},
    {Kind::Js, "class A { get #x() {} set #x(v) {} get #x() {} }", "already been declared"},
    {Kind::Js, "class A { static prototype() {} }", "static property named 'prototype'"},
    {Kind::Js, "class A { static static id = 1; }", "Expected ';' but found 'id'"},
    {Kind::Js, "async function f(a = await 1) {}", "'await' is not allowed in async function"},
    {Kind::Js, "function* g(a = yield) {}", "Yield expression not allowed in formal parameter"},
    {Kind::Js, "a?.b`c`", "Tagged template cannot be used in optional chain"},
    {Kind::Js, "new a?.b()", "Invalid optional chain from new expression"},
    {Kind::Js, "x = `\\unicode`", "Invalid escape sequence in template"},
    {Kind::Js, "for (let x = 1 of y);", "may not have an initializer"},
    {Kind::Js, "for (let a, b of c);", "Only a single variable"},
    {Kind::Js, "for (async of x);", "may not start with 'async'"},
    {Kind::Cjs, "for await (x of y);", "'for await' is only valid in async functions"},
    {Kind::Js, "async function f() { for await (x in y); }", "Expected 'of'"},
    {Kind::Js, "function* g() { function yield() {} }", "Expected an identifier but found 'yield'"},
    {Kind::Js, "async function f() { var await; }", "Expected an identifier but found 'await'"},
    {Kind::Js, "class A { static { await; } }", "Expected an expression but found 'await'"},
    {Kind::Mjs, "function f() { await x; }", "Expected an expression but found 'await'"},
    {Kind::Js, "{ import a from 'm'; }", "'import' declarations may only appear at the top level"},
    {Kind::Mjs, "function f() { export var a; }", "'export' declarations may only appear"},
    {Kind::Cjs, "import a from 'm';", "Cannot use import statement outside a module"},
    {Kind::Cjs, "export {};", "Cannot use export statement outside a module"},
    {Kind::Cjs, "import.meta", "'import.meta' may appear only in a module"},
    {Kind::Mjs, "export { 'a' };", "A string export name needs a 'from' clause"},
    {Kind::Mjs, "import { 'a' } from 'm';", "local name of the import"},
    {Kind::Mjs, "import a { b } from 'm';", "Expected 'from' but found '{'"},
    {Kind::Js, "switch (a) { default: default: }", "Multiple default clauses"},
    {Kind::Js, "try {}", "Expected 'catch' or 'finally'"},
    {Kind::Js, "x = { get a() {}, b }.", "Expected an identifier but found end of file"},
    {Kind::Js, "@a function f() {}", "Expected 'class' after decorators"},
    {Kind::Js, "x = <div />", "Expected an expression"},
    {Kind::Js, "enum E {}", "Expected an expression but found 'enum'"},
};
// The index counts from zero here as well, so `a b` runs as Errors/Rejects.WithItsMessage/0.
INSTANTIATE_TEST_SUITE_P(Errors, Rejects, ::testing::ValuesIn(kErrors));

} // namespace
} // namespace vorn::syntax::testing
