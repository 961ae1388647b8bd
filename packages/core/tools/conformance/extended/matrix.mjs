// Construct matrix: short constructs whose validity depends on where they stand (module or
// script, async or generator body, class body, ambient context, file kind), each put into
// every context and file kind and judged by the oracles together (TypeScript and Babel, and
// acorn for JavaScript) and by parse_check. Real packages rarely show such combinations; users'
// code does.
//
// Usage: node tools/conformance/extended/matrix.mjs [--report FILE]   (after extended.mjs built
// parse_check; prints the mismatches, and writes them as Markdown to --report when given)
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { coreDir, runParseCheck } from '../checker.mjs';
import { oracleSays } from '../oracle-text.mjs';
import { grammarErrors, scopeErrors } from './grammar.mjs';
import { verdictOf } from './mutant-worker.mjs';
import { cacheDir } from './selection.mjs';

// Statement-level constructs; `T` marks TypeScript-only ones (not tried in JavaScript files).
const constructs = [
  'let await = 1;', 'var yield = 1;', 'let async = 1; async;', 'await;', 'yield;', 'let of = 1;',
  'for (let of of []) ;', 'for (async of []) ;', 'for (let in {}) ;', 'let\n[a] = [1];',
  'label: function f() {}', 'if (a) function f() {}', 'a = function* () { yield\n* 1; };',
  'class C { static async *m() {} }', 'class C { get; set; static; async; }',
  'class C { accessor x = 1; }', 'class C { static { } }', 'class C { #x; m() { return #x in this; } }',
  'class C { static static() {} }', 'class C { get\nm() {} }', 'class C { async\nm() {} }',
  'x = async\n() => {};', 'x = async () => await 1;', 'x = async (await) => 1;',
  'x = (yield) => 1;', 'x = function await() {};', 'x = { await: 1, yield: 2, let: 3 };',
  'x = { async *[k]() {}, get [k]() { return 1; }, set k(v) {} };', 'x = new.target;',
  'x = import.meta;', 'x = a?.[b]?.(c);', 'x = a ?? (b || c);', 'x = a ?? b || c;',
  'x = (-a) ** b;', 'x = -a ** b;', 'x = a\n/b/g;', 'if (a) /re/.test(b);', 'x = y / z / w;',
  'x = `${a}${`${b}`}`;', 'x = tag`\\unicode`;', 'x = `\\unicode`;', 'x = 0b1n + 0o7n + 0x1fn;',
  'x = 1_0.0_1e1_0;', 'x = 08.5;', 'x = "\\08";', 'x = 010;', 'x = /[/]/v;', 'x = /a/dgimsuy;',
  'export default async function () {}', 'export default class {}', 'export { a as "s n" };',
  'import { "s n" as x } from "m";', 'import x, * as ns from "m";', 'export * as ns from "m";',
  'import x from "m" with { type: "json" };', 'import("m", { with: { type: "json" } });',
  'using x = y;', 'async function f() { await using x = y; }', 'x = <div a="b" {...c}>{d}</div>;',
  'x = <a.b.c />;', 'x = <a:b c:d="e" />;', 'x = <>{/* c */}</>;', 'x = <a>&nbsp;&#123;&#x1F;</a>;',
  'x = <a b=<c /> />;', 'x = <T,>(y: T) => y;', 'x = <T>(y: T) => y;', 'x = <T extends U>(y: T) => y;',
  'T enum E { A = 1, B }', 'T const enum E { A }', 'T declare enum E { A }', 'T namespace N.M { }',
  'T declare module "x";', 'T declare module "x" { export let a: number; }', 'T export = x;',
  'T import x = require("y");', 'T import type X = require("y");', 'T export import A = N.B;',
  'T export as namespace N;', 'T type A = typeof import("x");', 'T type A = import("x").Y<Z>;',
  'T type A<in out U> = U;', 'T type A = B extends infer U extends string ? U : never;',
  'T type A = `a${string}`;', 'T type A = abstract new () => void;',
  'T function f(x: unknown): asserts x is string {}', 'T function f(this: Window) {}',
  'T declare const s: unique symbol;', 'T x = a satisfies B;', 'T x = a as const;', 'T x = a!;',
  'T x = f<T>(y);', 'T x = new A<T>;', 'T x = a?.b!.c;', 'T x = y as any as T;',
  'T for (const v of <any>y) ;', 'T @dec class A {}', 'T @dec export class A {}',
  'T export @dec class A {}', 'T class A { @dec m() {} @dec() accessor x = 1; }',
  'T class A { constructor(private x: number, public readonly y?: string) {} }',
  'T class A { declare x: number; override m() {} }', 'T abstract class A { abstract m(): void; }',
  'T class A<const T> {}', 'T function f<const T extends readonly unknown[]>(x: T) {}',
  'T let f: new () => void;', 'T let v: [a?: string, ...rest: number[]];',
  'T let v: { readonly [K in keyof T as `g${K}`]-?: T[K] };', 'T let v: typeof a.b<c>;',
  'T function f(): void; function f(x?) {}', 'T declare function f(static: number): void;',
  'T declare let package: number;', 'T declare class C { m(await): void; }',
  'T declare global { interface Window { a: number } }', 'T let x: A.B.C<D>[];',
  'T let x = <const>["a"];', 'T interface I { new (): I; (): void; readonly [k: string]: any; m?(): void }',
  'T let x: (typeof a)[number];', 'T let x: A extends B ? C : D;', 'T let x: () => asserts this;',
  'T type A = { get a(): number; set a(v: number) };', 'T accessor;', 'T let x: this is string;',
  // Context rules whose valid edges were once rejected: `let` and a line break where no
  // declaration may stand, `await` below a static block, `/=` after yield, `using` as a loop
  // variable, HTML-like comments, and their TypeScript counterparts.
  'if (a) let\nx = 1;', 'for (;;) let\n{}', 'l: let\nx = 1;', 'while (a) let\n[x] = 1;',
  'class C { static { x = () => { var await; }; } }', 'class C { static { x = () => ({ await }); } }',
  'class C { static { x = function await() {}; } }', 'class C { static { var await; } }',
  'class C { static { x = () => arguments; } }', 'for (using of items) ;',
  'for await (using of items) ;', 'x = function* () { yield /=/; };', 'x = 1;\n<!-- comment',
  '--> comment', 'T declare function f(...a: any[],): void;', 'T class C { #m(): void; #m() {} }',
  'T class C { constructor(readonly, override) {} }', 'T x = a ? (b) : (c): void => {};',
  'T if (a) type\nx = 1;', 'T class C { constructor(private {a}) {} }',
  // Early errors once missed. Names written with escapes stand for the word they spell: never a
  // keyword, a name only where the word is one, no JSX name at all; property names are free.
  'var \\u0069f = 1;', 'x = t\\u0068is;', 'x = \\u{74}rue;', '\\u0062reak: ;', 'x = { \\u0069f };',
  'x = { \\u0069f: 1 }; a.\\u0069f;', 'var \\u0061wait;', 'var yi\\u0065ld;', 'var l\\u0065t;',
  'var st\\u0061tic;', 'x = n\\u0065w.target;', 'x = new.t\\u0061rget;', 'x = \\u0069mport.meta;',
  'x = \\u0069mport("m");', 'x = <\\u0061 />;', 'x = <a \\u0062="c" />;', 'T let x: \\u0076oid;',
  'T let x: if.X;', 'T import x = a.if;', 'T interface I extends if.X {}',
  // A labelled function only where a declaration may stand.
  'if (a) b: function f() {}', 'for (;;) b: c: function f() {}', 'while (a) b: { function f() {} }',
  // Redeclarations through blocks and catch clauses (the pairs below cover one scope each).
  '{ var a; let a; }', '{ let a; { var a; } }', 'for (const a of b) { var a; }',
  'switch (x) { case 1: let a; default: var a; }', 'try {} catch ([a, a]) {}',
  'try {} catch (a) { let a; }', 'try {} catch (a) { var a; if (x) function a() {} }',
  '{ function a() {} function* a() {} }', '{ function a() {} function a() {} }',
  // A module exports each name once, and only names it declares.
  'export var a; export { a };', 'export default 1; export { b as default }; var b;',
  'export { undeclared };', 'export { if };', 'export { if } from "m";',
  // No yield or await expression in an arrow's parameters, no `await` in an async arrow's.
  'x = (a = yield) => 1;', 'x = ({ [yield]: a }) => 1;', 'x = (a = await b) => 1;',
  'x = async (a = await) => 1;', 'x = async ({ [await]: a }) => 1;', 'x = async(await);',
  'x = async (a = (await) => {}) => {};', 'x = async (a = { await }) => 1;',
  'x = async ((await) => {});',
  // Smaller rules: private names deleted through a chain, `new super()`, eval as a shorthand
  // target, `using` in loop heads, source-phase imports, TypeScript's `!` and import types.
  'class C { #x; m() { delete a?.#x; } }', 'class C { #x; m() { delete a?.#x.b; } }',
  'class C extends D { constructor() { new super(); } }', '"use strict"; ({ eval = 1 } = a);',
  'for (using of of x) ;', 'for (using x;;) ;', 'for (using of = a;;) ;', 'import source x from "m";',
  'T let [a]! = b;', 'T let x: import("m", {});', 'T let x: import("m", { with: { type: "json" } });',
  'T let x: typeof import("m", { w\\u0069th: { type: "json" } });',
  // An arrow with a parenthesised body as a conditional's first branch, beside the typed arrow
  // that the same text may start.
  'x = 0 ? v => (sum = v) : v => 0;', 'x = a ? y => ({ y }) : z => ({ z });',
  'T x = a ? (b): T => c : d;', 'T x = a ? b ? c : (d) : e => f;', 'T x = a ? <T>(b): c => d;',
];

// TypeScript's own readings, tried in TypeScript files only and judged by TypeScript alone (see
// typescriptVerdict), since Babel's TypeScript plugin keeps JavaScript's rules for them: any
// function declaration as the body of `if`, a loop, `with` or a label, and a top-level `await`
// as the operator in a CommonJS file once the file has import or export syntax (the module
// top level context gives it that), and a class, an enum or a const enum as the body of `if`,
// a loop or `with` (not behind a label, where its checker rejects it).
const typescriptReadings = [
  'while (a) function f() {}', 'for (;;) async function f() {}', 'do function* f() {} while (a);',
  'for (x of y) async function* f() {}', 'if (a) ; else function* f() {}', 'with (a) function f() {}',
  'l: function f() {}', 'await x;', 'for await (x of y) ;',
  'while (a) class C {}', 'if (a) b; else abstract class C { abstract m(): void; }',
  'for (;;) enum E { A }', 'do const enum E { A } while (a);', 'for (x in y) @d class C {}',
  'for (x of y) @d abstract class C {}', 'for await (x of y) class C {}', 'with (a) enum E {}',
  'if (a) class C {} else enum E {}', 'while (a) abstract\nclass C {}', 'l: class C {}',
];

// Wrappers: each `@` is replaced by the construct.
const contexts = [
  { name: 'top level', wrap: '@\n', declarations: true },
  { name: 'function body', wrap: 'function outer() {\n@\n}\n' },
  { name: 'async function body', wrap: 'async function outer() {\n@\n}\n' },
  { name: 'generator body', wrap: 'function* outer() {\n@\n}\n' },
  { name: 'class method body', wrap: 'class Outer { method() {\n@\n} }\n' },
  { name: 'declare namespace', wrap: 'declare namespace Outer {\n@\n}\n', declarations: true },
  { name: 'module top level', wrap: 'export {};\n@\n', declarations: true },
];

const kinds = ['js', 'mjs', 'cjs', 'jsx', 'ts', 'mts', 'cts', 'tsx', 'd.ts'];
const isTypeScript = (kind) => /ts/.test(kind);

function cases() {
  const out = [];
  const all = [...constructs.map((raw) => ({ raw })),
    ...typescriptReadings.map((raw) => ({ raw: `T ${raw}`, judge: 'typescript' }))];
  for (const { raw, judge } of all) {
    const typescriptOnly = raw.startsWith('T ');
    const construct = typescriptOnly ? raw.slice(2) : raw;
    for (const context of contexts) {
      for (const kind of kinds) {
        if (typescriptOnly && !isTypeScript(kind)) continue;
        // Declaration files and ambient namespaces hold declarations only (tsc's checker
        // rejects anything else there, and Babel's verdicts on it mean little).
        const ambient = kind === 'd.ts' || context.name === 'declare namespace';
        if (ambient && !(context.declarations && /^(declare|type|interface|export|import|enum|const enum|namespace)\b/.test(construct))) continue;
        out.push({ construct, context: context.name, kind, judge,
          text: context.wrap.replace('@', construct) });
      }
    }
  }
  return out;
}

// Two declarations of one name `a` in one scope: whether they may coexist is decided by
// Babel's scope tracking (with its typescript plugin for TypeScript) and by tsc's duplicate
// declaration errors; our scope analysis must agree, since a wrong redeclaration error blocks
// a valid file as surely as a parse error.
const declarations = [
  'var a;', 'let a;', 'const a = 1;', 'function a() {}', 'class a {}', 'import a from "m";',
  'import { a } from "m";', 'export function a() {}', 'export var a;',
  'T interface a {}', 'T type a = 1;', 'T enum a { X }', 'T namespace a { export let x = 1; }',
  'T declare function a(): void;', 'T function a(): void;', 'T declare var a: any;',
  'T declare class a {}', 'T const enum a { X }', 'T import a = require("m");',
  'T import type a from "m";', 'T import { type a } from "m";', 'T declare namespace a {}',
  'T declare let a: number;', 'T abstract class a {}',
];
const scopes = [
  { name: 'module', wrap: 'export {};\n@\n' },
  { name: 'script', wrap: '@\n', scriptOnly: true },
  { name: 'function body', wrap: 'function outer() {\n@\n}\n', local: true },
  { name: 'block', wrap: '{\n@\n}\n', local: true },
];

function pairCases() {
  const out = [];
  const parsed = declarations.map((d) => ({ ts: d.startsWith('T '), text: d.replace(/^T /, '') }));
  for (const first of parsed) {
    for (const second of parsed) {
      for (const scope of scopes) {
        const imports = /^(import|export)/;
        if (scope.local && (imports.test(first.text) || imports.test(second.text))) continue;
        if (scope.scriptOnly && (imports.test(first.text) || imports.test(second.text))) continue;
        for (const kind of first.ts || second.ts ? ['ts'] : ['js', 'ts']) {
          const construct = `${first.text}\n${second.text}`;
          out.push({ construct, context: scope.name, kind, text: scope.wrap.replace('@', construct), semantic: true });
        }
      }
    }
  }
  return out;
}

function semanticVerdict(c) {
  const name = `case.${c.kind}`;
  const base = verdictOf(name, c.text);
  if (base.tsError) return { ...base, verdict: 'invalid' };
  const duplicates = scopeErrors(name, c.text);
  const babelSays = Boolean(base.babelError);
  const tscSays = duplicates.length > 0;
  const verdict = !babelSays && !tscSays ? 'valid' : babelSays && tscSays ? 'invalid' : 'disputed';
  return { ...base, verdict, tsError: duplicates[0] ?? null };
}

// Valid when TypeScript's parser and its checker's grammar rules accept, invalid when its parser
// rejects, not judged when only the checker rejects (its parser is the more lenient of the two).
function typescriptVerdict(c) {
  const name = `case.${c.kind}`;
  const base = verdictOf(name, c.text);
  if (base.tsError) return { ...base, verdict: 'invalid', babelError: null };
  const grammar = grammarErrors(name, c.text);
  return { ...base, verdict: grammar.length ? 'disputed' : 'valid', babelError: null,
    tsError: grammar[0] ?? null };
}

function verdictOfCase(c) {
  if (c.semantic) return semanticVerdict(c);
  return c.judge === 'typescript' ? typescriptVerdict(c) : verdictOf(`case.${c.kind}`, c.text);
}

export function runMatrix(binary) {
  const dir = path.join(cacheDir, 'matrix');
  rmSync(dir, { recursive: true, force: true });
  const all = [...cases(), ...pairCases()].map((c, i) => {
    const file = path.join(dir, String(i), `case.${c.kind}`);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, c.text);
    return { ...c, file, ...verdictOfCase(c) };
  });
  const ours = runParseCheck(binary, all.map((c) => c.file), { jobs: 6, timeout: 10 });
  return all.map((c) => ({ ...c, mine: ours.get(c.file) ?? { status: 'crash', detail: 'no verdict' } }));
}

const accepted = (status) => status === 'ok' || status === 'semantic';

export function matrixMismatches(results) {
  const broken = results.filter((c) => ['panic', 'crash', 'hang', 'throw'].includes(c.mine.status));
  const rejections = results.filter((c) => c.verdict === 'valid' && !accepted(c.mine.status));
  const semantic = results.filter((c) => c.verdict === 'valid' && c.mine.status === 'semantic');
  const acceptances = results.filter((c) => !c.semantic && c.verdict === 'invalid' && c.mine.status === 'ok');
  const missed = results.filter((c) => c.semantic && c.verdict === 'invalid' && c.mine.status === 'ok');
  return { broken, rejections, semantic, acceptances, missed };
}

// One line per construct: the contexts and kinds it fails in.
function byConstruct(items, describe) {
  const groups = new Map();
  for (const c of items) groups.set(c.construct, [...(groups.get(c.construct) ?? []), c]);
  return [...groups].map(([construct, members]) =>
    `- \`${JSON.stringify(construct).slice(1, -1)}\` in ${[...new Set(members.map((m) => `${m.context} (.${m.kind})`))].join(', ')} — ${describe(members[0])}`);
}

export function matrixReport(results) {
  const { broken, rejections, semantic, acceptances, missed } = matrixMismatches(results);
  const ours = (c) => `ours: ${c.mine.status} ${c.mine.detail ?? ''}`.trim();
  const oracles = oracleSays;
  const section = (title, items, describe, cap = Infinity) => {
    if (items.length === 0) return [];
    const lines = byConstruct(items, describe);
    const more = lines.length > cap ? [`- … and ${lines.length - cap} more pairs`] : [];
    return [`### ${title} (${items.length} cases)`, '', ...lines.slice(0, cap), ...more, ''];
  };
  // JavaScript first: a missed redeclaration there is a missed early error of the language.
  const javascriptFirst = [...missed].sort((a, b) => (a.kind === 'js' ? 0 : 1) - (b.kind === 'js' ? 0 : 1));
  return [
    `## Construct matrix (${constructs.length + typescriptReadings.length} constructs × ${contexts.length} contexts × ${kinds.length} file kinds, and pairs of ${declarations.length} declarations of one name in ${scopes.length} scopes: ${results.length} cases)`, '',
    ...section('Crashes, hangs, panics', broken, ours),
    ...section('False rejections (all oracles accept)', rejections, (c) => {
      const grammar = grammarErrors(`case.${c.kind}`, c.text);
      return `${ours(c)}${grammar.length ? ` (tsc's checker rejects it too: ${grammar[0]})` : ''}`;
    }),
    ...section('Semantic errors where all oracles accept', semantic, ours),
    ...section('False acceptances (all oracles reject)', acceptances, oracles),
    ...section('Missed redeclarations (Babel and tsc both report one, we accept; lower priority)',
      javascriptFirst, oracles, 14),
    ...(broken.length + rejections.length + semantic.length + acceptances.length + missed.length === 0 ? ['No mismatches.', ''] : []),
  ];
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const binary = path.join(coreDir, 'build', 'tools', 'tools', 'parse_check');
  const lines = matrixReport(runMatrix(binary));
  console.log(lines.join('\n'));
  const at = process.argv.indexOf('--report');
  if (at > 0) writeFileSync(process.argv[at + 1], lines.join('\n'));
}
