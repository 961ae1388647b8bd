// The oracle verdict for one file: TypeScript's own parser for every file, and @babel/parser and
// acorn beside it for JavaScript, because TypeScript leaves many of JavaScript's early errors to
// its checker and reads JSX in any .js file, and acorn is the strictest of the three about the
// language's early errors. Runs inside a worker thread (see verdicts.mjs) or directly; the
// parsers are loaded from the cache install (TypeScript as typescript.mjs picks).
import path from 'node:path';
import { requireFromCache, typescript } from './typescript.mjs';

const babel = requireFromCache('@babel/parser');
const acorn = requireFromCache('acorn');
const acornJsx = acorn.Parser.extend(requireFromCache('acorn-jsx')());

export const oracleVersions = () => ({
  typescript: typescript().version,
  babel: requireFromCache('@babel/parser/package.json').version,
  acorn: `${acorn.version} (acorn-jsx ${requireFromCache('acorn-jsx/package.json').version})`,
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
    return errorText(error);
  }
}

const errorText = (error) => {
  const loc = error.loc ? `${error.loc.line}:${error.loc.column + 1} ` : '';
  return loc + String(error.message).replace(/ \(\d+:\d+\)$/, '');
};

// Node runs a CommonJS file as the body of a function, so a top-level return, new.target and
// using declaration are admitted there; acorn reads it the same way inside a wrapper (written
// on the file's first line, so that line numbers stay; a hashbang becomes a line comment).
const commonJsHead = '(function () {';
function acornCommonJsError(parser, text) {
  const body = text.startsWith('#!') ? `//${text.slice(2)}` : text;
  try {
    parser.parse(`${commonJsHead}${body}\n})`, { ecmaVersion: 'latest', sourceType: 'script',
      locations: true });
    return null;
  } catch (error) {
    if (error.loc?.line === 1) error.loc.column = Math.max(0, error.loc.column - commonJsHead.length);
    return errorText(error);
  }
}

// acorn's first error, or null. .js and .jsx files are unambiguous as for Babel and for us: valid
// when they parse as a module or as a script (import or export syntax fails the script parse).
export function acornError(file, text) {
  const ext = extensionOf(file);
  const parser = ext === 'jsx' ? acornJsx : acorn.Parser;
  if (ext === 'cjs') return acornCommonJsError(parser, text);
  const parseAs = (sourceType) => {
    try {
      parser.parse(text, { ecmaVersion: 'latest', sourceType, allowHashBang: true, locations: true });
      return null;
    } catch (error) {
      return errorText(error);
    }
  };
  const moduleError = parseAs('module');
  if (ext === 'mjs' || moduleError === null) return moduleError;
  return parseAs('script') && moduleError;
}

// valid when every oracle accepts, invalid when every one rejects, disputed otherwise (only
// JavaScript files have more than one oracle).
export function oracleVerdict(file, text) {
  const tsError = typescriptError(file, text);
  if (!isJavaScript(file)) return { verdict: tsError ? 'invalid' : 'valid', tsError };
  const errors = { tsError, babelError: babelError(file, text), acornError: acornError(file, text) };
  const rejecting = Object.values(errors).filter(Boolean).length;
  const verdict = rejecting === 0 ? 'valid' : rejecting === 3 ? 'invalid' : 'disputed';
  return { verdict, ...errors };
}
