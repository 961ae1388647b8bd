// Valid programs at the edges of the grammar's context rules (single-statement positions, the
// names a static block reserves, the source kind), each class a table over the positions where
// its rule applies, and the neighbours that the same rule still rejects.
#include <gtest/gtest.h>

#include "parser_test_support.h"

namespace vorn::syntax::testing {
namespace {

using Case = Snippet;

class ContextAccepts : public ::testing::TestWithParam<Case> {};

TEST_P(ContextAccepts, WithoutErrors) {
  Parsed parsed(GetParam().source, GetParam().kind);
  EXPECT_TRUE(parsed.ok()) << parsed.first_error();
}

class ContextRejects : public ::testing::TestWithParam<Case> {};

TEST_P(ContextRejects, WithAnError) {
  Parsed parsed(GetParam().source, GetParam().kind);
  EXPECT_FALSE(parsed.ok());
}

// `let` before a line break, where no declaration may stand, is an identifier ended by ASI.
const Case kLetBeforeLineBreak[] = {
    {Kind::Js, "if (a) let\nx = 1"},
    {Kind::Js, "if (a) ; else let\nx = 1"},
    {Kind::Js, "if (a) let\n{}"},
    {Kind::Js, "for (;;) let\nx = 1"},
    {Kind::Js, "for (x in y) let\nx = 1"},
    {Kind::Js, "for (x of y) let\nx = 1"},
    {Kind::Js, "async function f() { for await (x of y) let\nx = 1 }"},
    {Kind::Js, "while (a) let\nx = 1"},
    {Kind::Js, "do let\nwhile (0)"},
    {Kind::Js, "with (a) let\nx = 1"},
    {Kind::Js, "l: let\nx = 1"},
    {Kind::Js, "if (a) let // a comment\nx = 1"},
    {Kind::Ts, "if (a) let\nx = 1"},
    {Kind::Dts, "import { A } from './a';\nlet\nimport type { B } from './b';"},
};
INSTANTIATE_TEST_SUITE_P(LetBeforeLineBreak, ContextAccepts,
                         ::testing::ValuesIn(kLetBeforeLineBreak));

const Case kLetDeclarationInStatement[] = {
    {Kind::Js, "if (a) let x = 1"},      {Kind::Js, "if (a) let\n[x] = 1"},
    {Kind::Js, "while (a) let [x] = 1"}, {Kind::Js, "l: let {x} = 1"},
    {Kind::Mjs, "if (a) let\nx = 1"},    {Kind::Js, "'use strict'; for (;;) let\nx = 1"},
};
INSTANTIATE_TEST_SUITE_P(LetDeclarationInStatement, ContextRejects,
                         ::testing::ValuesIn(kLetDeclarationInStatement));

// A static block reserves `await` in its own body; every function nested in it, arrows
// included, may use the name again.
const Case kAwaitBelowStaticBlock[] = {
    {Kind::Js, "class C { static { function f() { var await; } } }"},
    {Kind::Js, "class C { static { function* g() { var await; } } }"},
    {Kind::Js, "class C { static { class D { m() { var await; } } } }"},
    {Kind::Js, "class C { static { x = { m(await) {} }; } }"},
    {Kind::Js, "class C { static { x = function await() {}; } }"},
    {Kind::Js, "class C { static { x = () => await; } }"},
    {Kind::Js, "class C { static { x = () => ({ await }); } }"},
    {Kind::Js, "class C { static { x = () => { let await; ({ await } = {}); } } }"},
    {Kind::Js, "class C { static { x = () => { var [await] = []; var { a: await } = {}; }; } }"},
    {Kind::Js, "class C { static { x = () => { function await() {} class await {} } } }"},
    {Kind::Js, "class C { static { x = () => { await: 1; try {} catch (await) {} }; } }"},
    {Kind::Js, "class C { static { x = function () { return { await }; }; } }"},
    {Kind::Js, "class C { static { function f({ await }, [b = await]) {} } }"},
    {Kind::Ts, "class C { static { x = () => await; } }"},
};
INSTANTIATE_TEST_SUITE_P(AwaitBelowStaticBlock, ContextAccepts,
                         ::testing::ValuesIn(kAwaitBelowStaticBlock));

const Case kAwaitInStaticBlock[] = {
    {Kind::Js, "class C { static { var await; } }"},
    {Kind::Js, "class C { static { ({ await }); } }"},
    {Kind::Js, "class C { static { (await) => 1; } }"},
    {Kind::Js, "class C { static { function await() {} } }"},
    {Kind::Js, "class C { static { x = class await {}; } }"},
    {Kind::Js, "class C { static { class D { [await] = 1; } } }"},
    // Arrows bind no `arguments`: the static block's ban on it reaches through them.
    {Kind::Js, "class C { static { x = () => arguments; } }"},
    {Kind::Js, "class C { static { x = () => ({ arguments }); } }"},
};
INSTANTIATE_TEST_SUITE_P(AwaitInStaticBlock, ContextRejects,
                         ::testing::ValuesIn(kAwaitInStaticBlock));

// After `yield`, a `/` always starts a regular expression, `/=` too.
const Case kRegexAfterYield[] = {
    {Kind::Js, "function* g() { yield /=/; }"},
    {Kind::Js, "function* g() { yield /=/g.test(x); }"},
    {Kind::Js, "function* g() { x = yield /=/; }"},
    {Kind::Js, "function* g() { [yield /=/]; f(yield /a/, yield /=/); }"},
    {Kind::Js, "function* g() { x = { a: yield /=/ }; }"},
    {Kind::Js, "x = function* () { yield /=/; };"},
    {Kind::Js, "class C { *m() { yield /=/; } }"},
    {Kind::Mjs, "async function* g() { yield /=/; }"},
    {Kind::Ts, "function* g() { yield /=/; }"},
};
INSTANTIATE_TEST_SUITE_P(RegexAfterYield, ContextAccepts, ::testing::ValuesIn(kRegexAfterYield));

const Case kDivisionAfterYieldName[] = {
    {Kind::Js, "function* g() { yield /= 1; }"},
    {Kind::Js, "function f() { yield /=/; }"},
};
INSTANTIATE_TEST_SUITE_P(DivisionAfterYieldName, ContextRejects,
                         ::testing::ValuesIn(kDivisionAfterYieldName));

// Node.js runs a CommonJS file as a function's body.
const Case kNewTargetInCommonJs[] = {
    {Kind::Cjs, "x = new.target;"},
    {Kind::Cjs, "if (new.target) {} x = () => new.target;"},
    {Kind::Cjs, "{ new.target; }"},
};
INSTANTIATE_TEST_SUITE_P(NewTargetInCommonJs, ContextAccepts,
                         ::testing::ValuesIn(kNewTargetInCommonJs));

const Case kNewTargetAtTopLevel[] = {
    {Kind::Js, "x = new.target;"},
    {Kind::Mjs, "x = new.target;"},
    {Kind::Ts, "x = () => new.target;"},
};
INSTANTIATE_TEST_SUITE_P(NewTargetAtTopLevel, ContextRejects,
                         ::testing::ValuesIn(kNewTargetAtTopLevel));

// A TypeScript CommonJS file with import or export syntax reads a top-level `await` as the
// operator, wherever that syntax stands; without it, `await` is a name as in any script. The
// file stays CommonJS either way (a top-level return, new.target).
const Case kAwaitInTypeScriptCommonJs[] = {
    {Kind::Cts, "export {}; await x;"},
    {Kind::Cts, "await x; export {};"},
    {Kind::Cts, "import a = require('a'); if (a) await a.b;"},
    {Kind::Cts, "export = 1; { await x; } for await (const y of z);"},
    {Kind::Cts, "import type { A } from 'a'; await using r = f();"},
    {Kind::Cts, "export {}; async function f() { await x; } return; new.target;"},
    {Kind::Cts, "await; var await; x = (await) => await + 1;"},
    {Kind::Cts, "declare module 'm' { export {}; } var await;"},
};
INSTANTIATE_TEST_SUITE_P(AwaitInTypeScriptCommonJs, ContextAccepts,
                         ::testing::ValuesIn(kAwaitInTypeScriptCommonJs));

const Case kAwaitOperatorInTypeScriptCommonJs[] = {
    {Kind::Cts, "export {}; await;"},
    {Kind::Cts, "x = await; export {};"},
    {Kind::Cts, "import a = require('a'); var await;"},
    {Kind::Cts, "await x;"},
    {Kind::Cts, "export {}; class C { static { await x; } }"},
};
INSTANTIATE_TEST_SUITE_P(AwaitOperatorInTypeScriptCommonJs, ContextRejects,
                         ::testing::ValuesIn(kAwaitOperatorInTypeScriptCommonJs));

// `using` before `of` in a loop head is the loop's variable.
const Case kUsingAsLoopVariable[] = {
    {Kind::Js, "for (using of items);"},
    {Kind::Js, "for (using\nof items);"},
    {Kind::Js, "function f() { for (using of items); }"},
    {Kind::Js, "async function f() { for await (using of items); }"},
    {Kind::Mjs, "for await (using of items);"},
    {Kind::Mjs, "{ for (using of items); }"},
    {Kind::Cjs, "for (using of items);"},
    {Kind::Ts, "for (using of items);"},
};
INSTANTIATE_TEST_SUITE_P(UsingAsLoopVariable, ContextAccepts,
                         ::testing::ValuesIn(kUsingAsLoopVariable));

// The web's legacy comments `<!--` (anywhere) and `-->` (first on a line) in scripts.
const Case kHtmlCommentsInScripts[] = {
    {Kind::Js, "x = 1;\n<!-- comment\ny = 2;"}, {Kind::Js, "  --> comment"},
    {Kind::Js, "a = b-->1;\n --> comment"},     {Kind::Js, "/* a\n b */ --> comment"},
    {Kind::Cjs, "x = 1; <!-- comment"},         {Kind::Jsx, "x = 1;\n<!-- comment"},
};
INSTANTIATE_TEST_SUITE_P(HtmlCommentsInScripts, ContextAccepts,
                         ::testing::ValuesIn(kHtmlCommentsInScripts));

const Case kHtmlCommentsElsewhere[] = {
    {Kind::Mjs, "x = 1;\n<!-- comment"},
    {Kind::Mjs, "--> comment"},
    {Kind::Js, "import a from 'a';\n<!-- comment"},
    {Kind::Js, "x = 1; /* c */ --> comment"},
    {Kind::Ts, "x = 1;\n<!-- comment"},
};
INSTANTIATE_TEST_SUITE_P(HtmlCommentsElsewhere, ContextRejects,
                         ::testing::ValuesIn(kHtmlCommentsElsewhere));

// TypeScript.
const Case kTypeScript[] = {
    // A rest parameter may end with a comma in bodiless ambient declarations.
    {Kind::Ts, "declare function f(...a: any[],): void;"},
    {Kind::Ts, "declare class C { m(...a: any[],): void; constructor(...a: any[],); }"},
    {Kind::Ts, "declare namespace N { function f(...a: any[],): void; }"},
    {Kind::Ts, "declare module \"m\" { export function f(...a: any[],): void; }"},
    {Kind::Dts, "export function f(...a: any[],): void;"},
    {Kind::Dts, "export declare class C { m(...a: any[],): void; }"},
    // Overloads of a private method.
    {Kind::Ts, "class C { #m(): void; #m() {} }"},
    {Kind::Ts, "class C { #m(a: string): void; #m(a: number): void; #m(a: any) {} }"},
    {Kind::Ts, "class C { static #m(): void; static #m() {} m() { C.#m(); } }"},
    {Kind::Ts, "class C { get #a() { return 1; } set #a(v) {} #m(): void; #m() {} }"},
    // Modifier keywords as names in and around constructors.
    {Kind::Ts, "class C { constructor(readonly, override) {} }"},
    {Kind::Ts, "class C { constructor(readonly?: number, override = 1) {} }"},
    {Kind::Ts, "class C { constructor(public readonly: number, private override: number) {} }"},
    {Kind::Ts, "class C { readonly; public; declare; static; constructor() {} }"},
    {Kind::Ts, "class C { public\nconstructor() {} readonly() {} }"},
    {Kind::Dts, "declare class C { constructor(public: number, private: string); }"},
    // An arrow in the false branch after a parenthesised true branch.
    {Kind::Ts, "x = a ? (b) : (c) => d;"},
    {Kind::Ts, "x = a ? (b) : (c): void => {};"},
    {Kind::Ts, "x = a ? (b): c => d : (e) => f;"},
    {Kind::Tsx, "x = a ? (b) : (c) => d;"},
    // `interface` and `type` as names in a single-statement position.
    {Kind::Ts, "if (a) type\nx = 1"},
    {Kind::Ts, "while (a) interface\nx = 1"},
    {Kind::Ts, "l: type\nx = 1"},
    {Kind::Ts, "if (a) type = 1; do interface\nwhile (0)"},
    // A binding pattern as a parameter property (its checker reports it, its parser does not).
    {Kind::Ts, "class C { constructor(private {a}) {} }"},
    {Kind::Ts, "class C { constructor(readonly {a}: any = {}, public [b]: any[]) {} }"},
};
INSTANTIATE_TEST_SUITE_P(TypeScript, ContextAccepts, ::testing::ValuesIn(kTypeScript));

const Case kTypeScriptNeighbours[] = {
    {Kind::Ts, "function f(...a: any[],) {}"},
    {Kind::Ts, "declare function f(...a: any[], b): void;"},
    {Kind::Ts, "class C { #m() {} #m() {} }"},
    {Kind::Ts, "class C { #m; #m(): void; }"},
    {Kind::Ts, "class C { static #m(): void; #m() {} }"},
    {Kind::Ts, "class C { constructor(readonly\n{a}) {} }"},
};
INSTANTIATE_TEST_SUITE_P(TypeScriptNeighbours, ContextRejects,
                         ::testing::ValuesIn(kTypeScriptNeighbours));

} // namespace
} // namespace vorn::syntax::testing
