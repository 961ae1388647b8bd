// A failed compile as findings that a bundler can show as its own: the file as an absolute path,
// the line, the column both as the compiler counts it (UTF-8 bytes, from 1) and as JavaScript
// tools do (UTF-16 units, from 0), and the text of the line for a code frame.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import core from '@vorn-translate/core';

// The findings of an error of compile: its diagnostics, or the error itself as one finding
// without a file (a lost worker, a bad pattern).
export function findingsOf(error, cwd) {
  const diagnostics = Array.isArray(error?.diagnostics) ? error.diagnostics : [];
  if (diagnostics.length === 0) {
    const message = error instanceof Error ? error.message : String(error);
    return [located({ path: null, line: null, column: null, message }, cwd, new Map())];
  }
  const sources = new Map();
  return diagnostics.map((diagnostic) => located(diagnostic, cwd, sources));
}

function located({ path: shown, line, column, message }, cwd, sources) {
  const file = shown === null ? null : path.resolve(cwd, shown);
  const finding = { file, shown, line, column, column16: null, lineText: null, message };
  if (file !== null && line !== null && column !== null) {
    const lineBytes = sourceLine(file, line, sources);
    if (lineBytes !== null) {
      finding.lineText = lineBytes.toString('utf8').replace(/\r$/, '');
      finding.column16 = lineBytes.subarray(0, column - 1).toString('utf8').length;
    }
  }
  finding.text = findingText(finding);
  return finding;
}

// The bytes of a line (from 1) of a file, or null when the file cannot be read or is shorter.
function sourceLine(file, line, sources) {
  if (!sources.has(file)) {
    let bytes = null;
    try {
      bytes = readFileSync(file);
    } catch {
      // gone since the compile: the finding keeps its position, without a code frame
    }
    sources.set(file, bytes);
  }
  const bytes = sources.get(file);
  if (bytes === null) return null;
  let start = 0;
  for (let n = 1; n < line; n += 1) {
    start = bytes.indexOf(10, start) + 1;
    if (start === 0) return null;
  }
  const end = bytes.indexOf(10, start);
  return bytes.subarray(start, end < 0 ? bytes.length : end);
}

// The compiler's own line for the finding: `path:line:column: message`, `path: message` for a
// finding about a whole file, the message alone when it names no file.
export function findingText({ shown, line, column, message }) {
  if (shown === null) return message;
  if (line === null || column === null) return `${shown}: ${message}`;
  return `${shown}:${line}:${column}: ${message}`;
}

// A code frame of the finding's line with a caret under its column, or '' without one.
export function codeFrame({ line, column16, lineText }) {
  if (lineText === null || column16 === null) return '';
  const gutter = `${line} | `;
  const indent = lineText.slice(0, column16).replace(/[^\t]/g, ' ');
  const caret = `${' '.repeat(gutter.length - 2)}| ${indent}^`;
  return `${gutter}${lineText}\n${caret}`;
}

// The findings of a build as GitHub Actions annotations on stdout, when the options ask for them:
// errors, or warnings when findings only warn.
export function annotate(options, findings, output = process.stdout) {
  if (options.annotations !== 'github') return;
  const level = options.findings === 'warn' ? 'warning' : 'error';
  for (const { shown, line, column, message } of findings) {
    output.write(core.githubAnnotation({ path: shown, line, column, message }, level));
  }
}
