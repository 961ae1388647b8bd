'use strict';
// Structured findings: the message of a failing compile, one finding per line, parsed into
// { path, line, column, message }. The message itself is never changed; `diagnostics` is added
// beside it.
//
// Line shapes, tried in this order (a path may hold ":", spaces and even ": 3:4: "; the
// messages of the translation analysis are a fixed list, which anchors those lines exactly):
//   path:line:column: message      a finding of the translation analysis
//   IO error for operation on path: system text (os error N)     a directory walk
//   path: Unknown file extension: ... | stream did not contain ... | parser panicked |
//   path: system text (os error N)                               a whole file
//   path: line:column: message     a parser or scope error (its position is in its message)
//   path:line:column: message      any other positioned line (the last such anchor)
//   path: message                  any other file-level line (the first ": ")
//   message                        no path at all: { path: null }
// A path may also hold line breaks (see parseDiagnostics).

const analysisMessages = [
  'useTranslations options must be a static object',
  'useTranslations accepts at most one options argument',
  'fromTranslations requires a translations object',
  'fromTranslations accepts at most two arguments',
  'fromTranslations options must be a static object',
  'translation call requires a static string argument',
  'translation call accepts at most two arguments',
  'translation key must be a static string',
  'translation options must be a static object',
  'translation options cannot use spread properties',
  'translation note must be a static string',
  'translation component cannot use spread attributes',
  'translation component requires a static text prop',
  'translation text must be a static string',
];

const position = '([1-9][0-9]*):([1-9][0-9]*)';
const knownPositioned = new RegExp(`^([^]*):${position}: (${analysisMessages.join('|')})$`);
const walkError = /^IO error for operation on ([^]*): ([^:]*\(os error [0-9]+\))$/;
const knownFileLevel = new RegExp(
  '^([^]*?): (Unknown file extension: Please provide a valid file [^]*|' +
    'stream did not contain valid UTF-8|parser panicked)$',
);
const systemError = /^([^]*): ([^:]*\(os error [0-9]+\))$/;
const parserError = new RegExp(`^([^]*?): ${position}: ([^]*)$`);
const anyPositioned = new RegExp(`^([^]*):${position}: ([^]*)$`);
const anyFileLevel = /^([^]*?): ([^]*)$/;
const internalError = /^internal error: /;

function finding(path, line, column, message) {
  return {
    path,
    line: line === null ? null : Number(line),
    column: column === null ? null : Number(column),
    message,
  };
}

function parseLine(text) {
  let m = knownPositioned.exec(text);
  if (m) return finding(m[1], m[2], m[3], m[4]);
  if (internalError.test(text)) return finding(null, null, null, text);
  m = walkError.exec(text) || knownFileLevel.exec(text) || systemError.exec(text);
  if (m) return finding(m[1], null, null, m[2]);
  m = parserError.exec(text) || anyPositioned.exec(text);
  if (m) return finding(m[1], m[2], m[3], m[4]);
  m = anyFileLevel.exec(text);
  if (m) return finding(m[1], null, null, m[2]);
  return finding(null, null, null, text);
}

// A path-less line that is a finding of its own: a system error with no path, an internal error.
const standsAlone = (text) => internalError.test(text) || /\(os error [0-9]+\)$/.test(text);
// How many lines one path may span.
const maxPathLines = 16;

// One finding per line of a compile error's message; a path that holds line breaks spans lines,
// so a line that names no path is joined with the next ones while that gives a finding with one.
function parseDiagnostics(message) {
  if (typeof message !== 'string' || message === '') return [];
  const lines = message.split('\n');
  const findings = [];
  for (let i = 0; i < lines.length; i += 1) {
    let found = parseLine(lines[i]);
    if (found.path === null && !standsAlone(lines[i])) {
      let text = lines[i];
      for (let j = i + 1; j < lines.length && j - i < maxPathLines; j += 1) {
        text += `\n${lines[j]}`;
        const joined = parseLine(text);
        if (joined.path !== null) {
          found = joined;
          i = j;
          break;
        }
      }
    }
    findings.push(found);
  }
  return findings;
}

// Sets `diagnostics` on an error: the findings of a GenericFailure, none for any other code (an
// argument error is no finding about a file). Returns the error.
function addDiagnostics(error) {
  const diagnostics = error.code === 'GenericFailure' ? parseDiagnostics(error.message) : [];
  Object.defineProperty(error, 'diagnostics', {
    value: diagnostics,
    writable: true,
    enumerable: false,
    configurable: true,
  });
  return error;
}

// Whether a value is an error of compile, compileSync or watch: an Error with a code and the
// diagnostics array.
function isCompileError(value) {
  return (
    value instanceof Error && typeof value.code === 'string' && Array.isArray(value.diagnostics)
  );
}

module.exports = { addDiagnostics, isCompileError, parseDiagnostics };
