// Invalid sources that the parser must reject, one per error family. Each is written to a
// temporary folder under its file name (the name decides the source kind) and run through
// parse_check; any that we accept is a false acceptance. `checker` marks the few that
// TypeScript's parser lets through and its checker reports: the language forbids them all the
// same, so we must reject them too.
//
// Usage: node tools/conformance/invalid-snippets.mjs [--build-dir DIR] [--typescript ALIAS]
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const snippets = [
  // Tokens
  { file: 'a.js', code: 'let s = "abc;\n', family: 'unterminated string' },
  { file: 'a.js', code: 'let s = `abc ${x}\n', family: 'unterminated template' },
  { file: 'a.js', code: 'let a = 1; /* never closed\n', family: 'unterminated block comment' },
  { file: 'a.js', code: 'let r = /abc\n;', family: 'unterminated regular expression' },
  { file: 'a.js', code: 'let r = /a/gg;', family: 'repeated regular expression flag' },
  { file: 'a.js', code: 'let r = /a/x;', family: 'unknown regular expression flag' },
  { file: 'a.js', code: 'let n = 1__0;', family: 'doubled numeric separator' },
  { file: 'a.js', code: 'let n = 10_;', family: 'trailing numeric separator' },
  { file: 'a.js', code: 'let n = 0b2;', family: 'binary digit out of range' },
  { file: 'a.js', code: 'let n = 1.5n;', family: 'fractional bigint' },
  { file: 'a.js', code: 'let n = 3in [];', family: 'identifier directly after a number' },
  { file: 'a.js', code: 'let s = "\\x4";', family: 'short hex escape' },
  { file: 'a.js', code: 'let s = "\\u{110000}";', family: 'code point escape out of range' },
  { file: 'a.js', code: 'var \\u0030x = 1;', family: 'escape that is no identifier start' },
  { file: 'a.js', code: 'let s = `\\01`;', family: 'octal escape in an untagged template' },
  { file: 'a.js', code: ' #!/usr/bin/env node\n', family: 'hashbang not at the start' },
  { file: 'a.mjs', code: 'x = 1;\n<!-- comment\n', family: 'HTML-like comment in a module' },
  { file: 'a.js', code: 'let a = 1 @ 2;', family: 'stray character' },
  // Statements and expressions
  { file: 'a.js', code: 'function f() {\n  return 1;\n', family: 'missing closing brace' },
  { file: 'a.js', code: 'let x = ;', family: 'missing expression' },
  { file: 'a.js', code: 'let x = 1 let y = 2;', family: 'missing semicolon on one line' },
  { file: 'a.js', code: 'if (a) let x = 1;', family: 'lexical declaration as a statement body' },
  { file: 'a.js', code: 'if (a) class B {}', family: 'class as a statement body' },
  { file: 'a.js', code: 'continue;', family: 'continue outside a loop' },
  { file: 'a.js', code: 'while (a) { break missing; }', family: 'undefined label' },
  { file: 'a.js', code: 'a: a: ;', family: 'duplicate label' },
  { file: 'a.mjs', code: 'return 1;', family: 'return at the top level of a module' },
  { file: 'a.js', code: 'for (let x of a, b);', family: 'comma expression after for-of' },
  { file: 'a.js', code: 'for (async of x);', family: 'for (async of' },
  { file: 'a.js', code: 'try {}', family: 'try without catch or finally' },
  { file: 'a.js', code: 'switch (a) { default: default: }', family: 'two default clauses' },
  { file: 'a.js', code: 'throw\nnew Error();', family: 'line break after throw' },
  { file: 'a.js', code: 'let x = (a)\n=> 1;', family: 'line break before =>' },
  { file: 'a.js', code: 'let x = async\n(a) => a;', family: 'line break after async arrow' },
  { file: 'a.js', code: 'let [a, b] 1;', family: 'destructuring without initialiser' },
  { file: 'a.js', code: 'a?.b`tpl`;', family: 'tagged template on an optional chain' },
  { file: 'a.js', code: 'new a?.b();', family: 'new on an optional chain' },
  { file: 'a.js', code: 'let x = a ?? b || c;', family: 'mixing ?? with ||' },
  { file: 'a.js', code: 'let x = -a ** 2;', family: 'unary operator before **' },
  { file: 'a.js', code: 'import();', family: 'import() without argument' },
  { file: 'a.js', code: 'let x = new.target;', family: 'new.target outside a function' },
  { file: 'a.js', code: 'function f() { return super.x; }', family: 'super outside a method' },
  // Assignment targets and patterns
  { file: 'a.js', code: '1 = 2;', family: 'invalid assignment target' },
  { file: 'a.mjs', code: 'a() = 1;', family: 'call as assignment target in strict code' },
  { file: 'a.js', code: 'a?.b = 1;', family: 'optional chain as assignment target' },
  { file: 'a.js', code: '++a++;', family: 'invalid update target' },
  { file: 'a.js', code: '[a + b] = c;', family: 'invalid destructuring target' },
  { file: 'a.js', code: '({ a = 1 });', family: 'shorthand initialiser outside a pattern' },
  { file: 'a.js', code: 'function f(...a, b) {}', family: 'rest parameter not last' },
  { file: 'a.js', code: 'let [...a = 1] = b;', family: 'rest element with initialiser' },
  { file: 'a.js', code: '({ get a(x) { return x; } });', family: 'getter with a parameter' },
  { file: 'a.js', code: '({ set a() {} });', family: 'setter without a parameter' },
  { file: 'a.js', code: '({ __proto__: 1, __proto__: 2 });', family: 'duplicate __proto__' },
  // Context: strict mode, await, yield
  { file: 'a.js', code: '"use strict";\nvar let = 1;', family: 'strict-mode reserved word' },
  { file: 'a.mjs', code: 'var interface = 1;', family: 'reserved word in a module' },
  { file: 'a.mjs', code: 'with (a) {}', family: 'with in strict code' },
  { file: 'a.mjs', code: 'let n = 017;', family: 'legacy octal in strict code' },
  { file: 'a.js', code: '"use strict";\nlet s = "\\08";', family: 'octal escape in strict code' },
  { file: 'a.js', code: '"use strict";\nfunction f(a, a) {}', family: 'duplicate parameter in strict code' },
  { file: 'a.js', code: 'let f = (a, a) => 1;', family: 'duplicate arrow parameter' },
  { file: 'a.js', code: '"use strict";\neval = 1;', family: 'assignment to eval in strict code' },
  { file: 'a.js', code: '"use strict";\ndelete x;', family: 'delete of a name in strict code' },
  { file: 'a.js', code: 'function f() { "use strict"; 010; }', family: 'legacy octal after a function\'s use strict' },
  { file: 'a.js', code: 'function f(a = 1) { "use strict"; }', family: 'use strict with non-simple parameters' },
  { file: 'a.js', code: 'function f() { await x; }', family: 'await in a plain function' },
  { file: 'a.js', code: 'async function f() { function g() { await 1; } }', family: 'await in a nested plain function' },
  { file: 'a.js', code: 'async function f(a = await 1) {}', family: 'await in async parameters' },
  { file: 'a.js', code: 'async (a = (await) => {}) => {};', family: 'await as a name in an arrow in async arrow parameters' },
  { file: 'a.mjs', code: 'function f(await) {}', family: 'await as a name in a module' },
  { file: 'a.cjs', code: 'await 1;', family: 'top-level await in CommonJS' },
  { file: 'a.js', code: 'function* g() { function h() { yield 1; } }', family: 'yield in a nested plain function' },
  { file: 'a.js', code: 'function* g(a = yield) {}', family: 'yield in generator parameters' },
  { file: 'a.js', code: '"use strict";\nvar yield = 1;', family: 'yield as a name in strict code' },
  { file: 'a.js', code: '"use strict";\na: function f() {}', family: 'labelled function in strict code' },
  // Classes
  { file: 'a.js', code: 'class A { constructor() {} constructor() {} }', family: 'duplicate constructor' },
  { file: 'a.js', code: 'class A { m() { return this.#x; } }', family: 'undeclared private name' },
  { file: 'a.js', code: 'class A { #x; m() { delete this.#x; } }', family: 'delete of a private field' },
  { file: 'a.js', code: 'class A { #x; #x; }', family: 'duplicate private name' },
  { file: 'a.js', code: 'class A { constructor = 1; }', family: 'field named constructor' },
  { file: 'a.js', code: 'class A { static prototype() {} }', family: 'static member named prototype' },
  { file: 'a.js', code: 'class A { get constructor() {} }', family: 'accessor named constructor' },
  { file: 'a.js', code: 'class A extends B { m() { super(); } }', family: 'super() outside a constructor' },
  { file: 'a.js', code: 'class A { constructor() { super(); } }', family: 'super() without extends' },
  { file: 'a.js', code: 'class A { static static id = 1; }', family: 'static twice before a field name' },
  { file: 'a.js', code: 'class A { #constructor() {} }', family: 'private name #constructor' },
  // Modules
  { file: 'a.cjs', code: 'import x from "y";', family: 'import in CommonJS' },
  { file: 'a.cjs', code: 'let u = import.meta.url;', family: 'import.meta in CommonJS' },
  { file: 'a.mjs', code: 'import a { b } from "c";', family: 'default import and named imports without a comma' },
  { file: 'a.mjs', code: '{ export const a = 1; }', family: 'export inside a block' },
  { file: 'a.mjs', code: 'import { a as 1 } from "b";', family: 'bad import specifier' },
  { file: 'a.mjs', code: 'export { "a" };', family: 'string export without from' },
  { file: 'a.mjs', code: 'import a from "b" with { type: 1 };', family: 'import attribute with a non-string value' },
  // JSX
  { file: 'a.js', code: 'let x = <div />;', family: 'JSX in a .js file' },
  { file: 'a.jsx', code: 'let x = <a></b>;', family: 'mismatched JSX closing tag' },
  { file: 'a.jsx', code: 'let x = <a>text', family: 'unterminated JSX element' },
  { file: 'a.jsx', code: 'let x = <a b=c />;', family: 'unquoted JSX attribute value' },
  { file: 'a.jsx', code: 'let x = <a>}</a>;', family: 'bare } in JSX text' },
  { file: 'a.jsx', code: 'let x = <a></a><b></b>;', family: 'adjacent JSX elements' },
  // TypeScript only
  { file: 'a.js', code: 'let x: number = 1;', family: 'type annotation in JavaScript' },
  { file: 'a.js', code: 'enum E { A }', family: 'enum in JavaScript' },
  { file: 'a.ts', code: 'let x = <div />;', family: 'JSX in a .ts file' },
  { file: 'a.tsx', code: 'let y = <T>x;', family: 'angle-bracket assertion in .tsx' },
  { file: 'a.tsx', code: 'const f = <T>(x: T) => x;', family: 'arrow type parameters without comma in .tsx' },
  { file: 'a.ts', code: 'let x: = 1;', family: 'missing type' },
  { file: 'a.ts', code: 'type A number;', family: 'type alias without =' },
  { file: 'a.ts', code: 'type T = typeof import("foo.json", { w\\u0069th: { type: "json" } });', family: 'escaped keyword in import type options' },
  { file: 'a.ts', code: 'interface I { m() {} }', family: 'method body in an interface' },
  { file: 'a.ts', code: 'let x: Array<number = 1;', family: 'unterminated type arguments' },
  { file: 'a.ts', code: 'type M = { [K in T: V };', family: 'broken mapped type' },
  { file: 'a.ts', code: 'type A = `a${B}', family: 'unterminated template literal type' },
  { file: 'a.ts', code: 'let y = x satisfies;', family: 'satisfies without a type' },
  { file: 'a.ts', code: 'import type A, { B } from "c";', family: 'type-only import with default and named', checker: true },
  { file: 'a.ts', code: 'class A { x?!: number; }', family: 'optional and definite at once' },
  { file: 'a.ts', code: 'enum E { A = 1, B: 2 }', family: 'bad enum member' },
  { file: 'a.ts', code: 'namespace { }', family: 'namespace without a name' },
  { file: 'a.ts', code: 'let g = (x: number, ...y: number[], z) => 1;', family: 'rest parameter not last (typed)', checker: true },
  { file: 'a.ts', code: 'let y = a<b>.c;', family: 'property access after an instantiation expression' },
  { file: 'a.ts', code: 'let y = f<T>\n?.x;', family: 'optional chain after an instantiation expression' },
  { file: 'a.tsx', code: 'let y = <div />.type;', family: 'member access on a JSX element in .tsx' },
  { file: 'a.ts', code: 'let n = 010;', family: 'legacy octal in TypeScript' },
  { file: 'a.ts', code: 'let s = "\\01";', family: 'octal escape in a TypeScript string' },
  { file: 'a.tsx', code: 'let s = "\\8";', family: 'escape \\8 in a TypeScript string' },
  { file: 'a.ts', code: 'let x = a as;', family: 'as without a type' },
  { file: 'a.ts', code: 'enum;', family: 'enum without a name' },
  { file: 'a.ts', code: 'import a * as b from "c";', family: 'default and namespace import without a comma' },
  { file: 'a.ts', code: 'let y: A<for>;', family: 'reserved word as a type argument' },
  { file: 'a.ts', code: 'let y: [for];', family: 'reserved word as a tuple element type' },
  { file: 'a.ts', code: 'let y: function.X;', family: 'member of the keyword function in a type' },
  { file: 'a.ts', code: 'let y: function<T>;', family: 'type arguments on the keyword function in a type' },
  { file: 'a.ts', code: '<T>x = y;', family: 'assignment to an angle-bracket assertion' },
  { file: 'a.ts', code: 'class A { m!() {} }', family: 'definite-assignment mark on a method' },
  { file: 'a.d.ts', code: 'declare function f(): void {}', family: 'function body in a declaration file', checker: true },
  { file: 'a.d.ts', code: 'export let x = 1;\n', family: 'initialiser in a declaration file', checker: true },
  { file: 'a.d.ts', code: 'declare let y: number;\nconsole.log(y);\n', family: 'statement in a declaration file', checker: true },
];

const here = path.dirname(fileURLToPath(import.meta.url));

// -> [{ ...snippet, status, detail, tsError, babelError }]
export async function checkSnippets(toolsDir, { oracle = true } = {}) {
  const { runParseCheck } = await import('./checker.mjs');
  const dir = mkdtempSync(path.join(os.tmpdir(), 'vorn-snippets-'));
  try {
    const files = snippets.map((s, i) => {
      const sub = path.join(dir, String(i));
      mkdirSync(sub);
      const file = path.join(sub, s.file);
      writeFileSync(file, s.code);
      return file;
    });
    const results = runParseCheck(path.join(toolsDir, 'parse_check'), files, { jobs: 4 });
    const oracles = oracle ? await import('./oracle.mjs') : null;
    return snippets.map((s, i) => ({
      ...s,
      ...results.get(files[i]),
      ...(oracles ? oracles.oracleVerdict(s.file, s.code) : {}),
    }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export const snippetRejected = (r) => r.status !== 'ok';

// Two tiers: what TypeScript's parser itself rejects, and the few that only its checker's
// grammar checks report (`checker`). The language forbids both and tsc fails on both, so no
// valid file contains them; the second tier is counted apart because it goes beyond the parser
// oracle.
export function snippetReport(results) {
  const tier = (checker) => results.filter((r) => Boolean(r.checker) === checker);
  const summary = (rows) => `${rows.filter(snippetRejected).length} of ${rows.length}`;
  const lines = [`Invalid snippets: ${summary(tier(false))} rejected; checker-level (TypeScript's parser accepts, tsc rejects): ${summary(tier(true))} rejected.`];
  const oracleAccepts = tier(false).filter((r) => r.verdict === 'valid');
  if (oracleAccepts.length > 0) {
    lines.push(`(table check: the oracles accept ${oracleAccepts.map((r) => r.family).join('; ')})`);
  }
  const accepted = results.filter((r) => !snippetRejected(r));
  if (accepted.length > 0) {
    lines.push('', 'Snippets we accept (must be rejected):', '');
    for (const r of accepted) {
      const oracle = r.tsError ?? r.babelError;
      lines.push(`- ${r.checker ? '[checker-level] ' : ''}${r.family}: \`${r.file}\` ${JSON.stringify(r.code)}${oracle ? ` (oracle: ${oracle})` : ''}`);
    }
  }
  const odd = results.filter((r) => ['panic', 'crash', 'hang', 'throw'].includes(r.status));
  for (const r of odd) lines.push(`- ${r.status} on ${r.family}: ${r.detail}`);
  return lines.join('\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { buildTools } = await import('./checker.mjs');
  const { ensureInstalled } = await import('./corpus.mjs');
  const { selectTypeScript, typescriptAlias } = await import('./typescript.mjs');
  const t = process.argv.indexOf('--typescript');
  if (t > 0) selectTypeScript(process.argv[t + 1]);
  const i = process.argv.indexOf('--build-dir');
  const buildDir = i > 0 ? path.resolve(process.argv[i + 1]) : path.join(here, '..', '..', 'build', 'tools');
  ensureInstalled([], [typescriptAlias()]);
  const results = await checkSnippets(buildTools(buildDir));
  for (const r of results) {
    console.log(`${snippetRejected(r) ? 'rejected' : 'ACCEPTED'}\t${r.file}\t${r.family}\t${r.detail ?? ''}`);
  }
  console.log(snippetReport(results));
  process.exitCode = results.every(snippetRejected) ? 0 : 1;
}
