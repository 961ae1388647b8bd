// The oracle verdict for one file: TypeScript's own parser for every file, and @babel/parser
// beside it for JavaScript, because TypeScript leaves many of JavaScript's early errors to its
// checker and reads JSX in any .js file. Runs inside a worker thread (see verdicts.mjs) or
// directly; the parsers are loaded from the cache install (TypeScript as typescript.mjs picks).
import path from 'node:path';
import { requireFromCache, typescript } from './typescript.mjs';

const babel = requireFromCache('@babel/parser');

export const oracleVersions = () => ({
  typescript: typescript().version,
  babel: requireFromCache('@babel/parser/package.json').version,
});

const extensionOf = (file) => path.extname(file).slice(1);
export const isJavaScript = (file) => ['js', 'mjs', 'cjs', 'jsx'].includes(extensionOf(file));

function scriptKindOf(ext) {
  const ts = typescript();
  const kinds = {
    js: ts.ScriptKind.JS, mjs: ts.ScriptKind.JS, cjs: ts.ScriptKind.JS, jsx: ts.ScriptKind.JSX,
    ts: ts.ScriptKind.TS, mts: ts.ScriptKind.TS, cts: ts.ScriptKind.TS, tsx: ts.ScriptKind.TSX,
  };
  return kinds[ext];
}

function impliedFormatOf(ext) {
  const ts = typescript();
  if (ext === 'mjs' || ext === 'mts') return ts.ModuleKind.ESNext;
  if (ext === 'cjs' || ext === 'cts') return ts.ModuleKind.CommonJS;
  return undefined;
}

// First parse diagnostic of TypeScript as "line:column message", or null when it has none.
export function typescriptError(file, text) {
  const ts = typescript();
  const ext = extensionOf(file);
  const source = ts.createSourceFile(
    path.basename(file),
    text,
    { languageVersion: ts.ScriptTarget.Latest, impliedNodeFormat: impliedFormatOf(ext) },
    false,
    scriptKindOf(ext),
  );
  const diagnostics = source.parseDiagnostics ?? [];
  if (diagnostics.length === 0) return null;
  const first = diagnostics[0];
  const { line, character } = source.getLineAndCharacterOfPosition(first.start ?? 0);
  return `${line + 1}:${character + 1} ${ts.flattenDiagnosticMessageText(first.messageText, ' ')}`;
}

export function babelError(file, text) {
  const ext = extensionOf(file);
  const sourceType = ext === 'mjs' ? 'module' : ext === 'cjs' ? 'commonjs' : 'unambiguous';
  try {
    babel.parse(text, {
      sourceType,
      plugins: ext === 'jsx' ? ['jsx'] : [],
      errorRecovery: false,
    });
    return null;
  } catch (error) {
    const loc = error.loc ? `${error.loc.line}:${error.loc.column + 1} ` : '';
    return loc + String(error.message).replace(/ \(\d+:\d+\)$/, '');
  }
}

// valid | invalid | disputed (JavaScript only: the two oracles disagree).
export function oracleVerdict(file, text) {
  const tsError = typescriptError(file, text);
  if (!isJavaScript(file)) return { verdict: tsError ? 'invalid' : 'valid', tsError };
  const babelErr = babelError(file, text);
  const verdict = !tsError && !babelErr ? 'valid' : tsError && babelErr ? 'invalid' : 'disputed';
  return { verdict, tsError, babelError: babelErr };
}
