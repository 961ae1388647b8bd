// Worker thread of mutate.mjs: makes the mutants of one real file (small edits at token
// boundaries, found with TypeScript's scanner), writes each to disk for parse_check and returns
// the oracles' verdict on it. The oracles for mutants are stricter than the corpus run's:
// TypeScript's parser and Babel for every file (Babel's typescript plugin for TypeScript), and
// acorn for JavaScript, since TypeScript's parser leaves many grammar errors to its checker.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parentPort } from 'node:worker_threads';
import { acornError, babelError, isJavaScript, typescriptError } from '../oracle.mjs';
import { requireFromCache, typescript } from '../typescript.mjs';

const babel = requireFromCache('@babel/parser');

// Tokens worth putting into real code: brackets, separators, operators, contextual keywords
// and literals whose grammar depends on what precedes them.
const pieces = ['(', ')', '{', '}', '[', ']', ',', ';', ':', '?', '?.', '.', '...', '=>', '=',
  '<', '>', '>>', '!', '+', '++', '-', '*', '**', '/', '/x/g', '`t${a}`', '#p', '@d', '0', 'a',
  'async', 'await', 'yield', 'let', 'const', 'var', 'static', 'get', 'set', 'new', 'in', 'of',
  'as', 'satisfies', 'readonly', 'declare', 'abstract', 'override', 'public', 'private',
  'accessor', 'type', 'interface', 'enum', 'namespace', 'module', 'keyof', 'infer', 'extends',
  'implements', 'import', 'export', 'default', 'function', 'class', 'return', 'this', 'super',
  'delete', 'typeof', 'void', 'null', 'undefined', 'is', 'asserts', 'unique', 'global', 'using',
  '<T>', '<div>', '</div>', '"s"', "'\\u{1F600}'", '1n', '0x1F', '1_000', '.5', 'if', 'else',
  'for', 'while', 'do', 'switch', 'case', 'try', 'catch', 'finally', 'throw', 'with', 'debugger',
  'break', 'continue', 'label:', 'out', 'from', 'assert', 'with', 'target', 'meta', '\n', '//c\n',
  '/*c*/', '/*\n*/', '&&=', '??', '??=', '|', '&', '~', '-?', '+?', '!:', '?:', 'never',
  // Pieces whose meaning depends on the context: after yield, at a line start, in a script.
  '/=/', 'let\n', '<!--', '\n-->', 'new.target', '#m(): void;',
  // Names written with escapes, which stand for the word they spell but never act as keywords.
  '\\u0069f', 'n\\u0065w', '\\u0061wait', 'yi\\u0065ld', 'l\\u0065t', 'st\\u0061tic', '\\u0061sync',
  't\\u0068is'];

function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function tokensOf(name, text) {
  const ts = typescript();
  const variant = /\.[jt]sx$/.test(name) ? ts.LanguageVariant.JSX : ts.LanguageVariant.Standard;
  const scanner = ts.createScanner(ts.ScriptTarget.Latest, true, variant, text);
  const out = [];
  for (let kind = scanner.scan(); kind !== ts.SyntaxKind.EndOfFileToken; kind = scanner.scan()) {
    out.push([scanner.getTokenStart(), scanner.getTokenEnd()]);
    if (out.length > 200_000) break;
  }
  return out;
}

// One edit at a token: delete, duplicate, swap with the next, insert or replace by a piece,
// break the line before it, or join it to the previous line.
function mutate(text, tokens, next) {
  const i = Math.floor(next() * tokens.length);
  const [start, end] = tokens[i];
  const piece = pieces[Math.floor(next() * pieces.length)];
  const op = Math.floor(next() * 7);
  const edit = (a, b, insert) => text.slice(0, a) + insert + text.slice(b);
  switch (op) {
    case 0: return { op: 'delete', at: start, text: edit(start, end, '') };
    case 1: return { op: 'duplicate', at: start, text: edit(end, end, ` ${text.slice(start, end)}`) };
    case 2: {
      const [s2, e2] = tokens[i + 1] ?? tokens[i];
      return { op: 'swap', at: start,
        text: text.slice(0, start) + text.slice(s2, e2) + text.slice(end, s2) + text.slice(start, end) + text.slice(e2) };
    }
    case 3: return { op: `insert ${JSON.stringify(piece)}`, at: start, text: edit(start, start, ` ${piece} `) };
    case 4: return { op: `replace by ${JSON.stringify(piece)}`, at: start, text: edit(start, end, piece) };
    case 5: return { op: 'line break', at: start, text: edit(start, start, '\n') };
    default: {
      const before = i > 0 ? tokens[i - 1][1] : start;
      return { op: 'join lines', at: start, text: edit(before, start, ' ') };
    }
  }
}

const isDeclaration = (name) => /\.d\.[mc]?ts$/.test(name);

// Babel's verdict on a TypeScript file, with the plugin options its kind needs.
function babelTypeScriptError(name, text) {
  const ext = path.extname(name).slice(1);
  const plugins = [isDeclaration(name) ? ['typescript', { dts: true }] : 'typescript'];
  if (ext === 'tsx') plugins.push('jsx');
  const sourceType = ext === 'mts' ? 'module' : ext === 'cts' ? 'commonjs' : 'unambiguous';
  try {
    babel.parse(text, { sourceType, plugins, errorRecovery: false });
    return null;
  } catch (error) {
    const loc = error.loc ? `${error.loc.line}:${error.loc.column + 1} ` : '';
    return loc + String(error.message).replace(/ \(\d+:\d+\)$/, '');
  }
}

// valid when every oracle accepts (acorn too for JavaScript), invalid when every one rejects.
export function verdictOf(name, text) {
  const errors = { tsError: typescriptError(name, text),
    babelError: isJavaScript(name) ? babelError(name, text) : babelTypeScriptError(name, text) };
  if (isJavaScript(name)) errors.acornError = acornError(name, text);
  const said = Object.values(errors);
  const rejecting = said.filter(Boolean).length;
  const verdict = rejecting === 0 ? 'valid' : rejecting === said.length ? 'invalid' : 'disputed';
  return { verdict, ...errors };
}

// Several edits in a row reach states that one edit cannot (an error inside an error).
function mutateTimes(name, text, tokens, next, edits) {
  let mutant = mutate(text, tokens, next);
  for (let e = 1; e < edits; ++e) {
    const again = tokensOf(name, mutant.text);
    if (again.length < 2) break;
    const more = mutate(mutant.text, again, next);
    mutant = { op: `${mutant.op}, then ${more.op}`, at: mutant.at, text: more.text };
  }
  return mutant;
}

parentPort?.on('message', ({ id, file, count, seed, outDir, edits }) => {
  const name = path.basename(file);
  const text = readFileSync(file, 'utf8');
  const tokens = tokensOf(name, text);
  const next = random(seed);
  const mutants = [];
  for (let k = 0; k < count && tokens.length > 1; ++k) {
    const mutant = mutateTimes(name, text, tokens, next, edits);
    const dir = path.join(outDir, `${id}-${k}`);
    mkdirSync(dir, { recursive: true });
    const out = path.join(dir, name);
    writeFileSync(out, mutant.text);
    let verdict;
    try {
      verdict = verdictOf(name, mutant.text);
    } catch (error) {
      verdict = { verdict: 'disputed', tsError: `oracle crashed: ${error}` };
    }
    mutants.push({ file: out, op: mutant.op, at: mutant.at, ...verdict });
  }
  parentPort.postMessage({ id, mutants });
});
