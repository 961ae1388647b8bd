// Runs sources through compileSync in temporary folders and reports what came out, with the
// temporary folder removed from the paths of the diagnostics.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { compileSync, makeTree, removeTree } from './helpers.mjs';

export { compileSync };

// files: { 'relative/path.tsx': 'source', ... } -> { keys, diagnostics: lines without the
// temporary folder }.
export function compileFiles(files) {
  const dir = makeTree(files);
  try {
    return { keys: compileSync([`${dir}/**/*`]).translationKeys, diagnostics: [] };
  } catch (error) {
    return { keys: [], diagnostics: error.message.split(dir + path.sep).join('').split('\n') };
  } finally {
    removeTree(dir);
  }
}

// The library's exports under their own names, and a translator `t` without notes.
export const IMPORTS = 'import { useTranslations, fromTranslations, T } from "@vorn-translate/react";\n';
export const WITH_T = IMPORTS + 'const t = useTranslations();\n';

// "line:column" of the nth occurrence of `needle` after the shared prelude; columns count bytes.
export function positionOf(source, needle, nth = 0) {
  let index = source.startsWith(WITH_T) ? WITH_T.length : source.startsWith(IMPORTS) ? IMPORTS.length : 0;
  for (let i = 0; i <= nth; ++i) {
    index = source.indexOf(needle, i === 0 ? index : index + 1);
    assert.notEqual(index, -1, `${needle} not in the source`);
  }
  const before = source.slice(0, index);
  const line = before.split('\n').length;
  const column = Buffer.byteLength(before.slice(before.lastIndexOf('\n') + 1)) + 1;
  return `${line}:${column}`;
}

// rows: [source, expected keys (sorted), expected diagnostic lines as [needle, message] or
// [needle, nth, message], file name]. Keys are only visible when there is no diagnostic.
export function runTable(title, rows, defaultFile = 'a.tsx') {
  describe(title, () => {
    for (const [source, keys, findings = [], file = defaultFile] of rows) {
      test(source.split('\n').slice(-3).join(' ⏎ '), () => {
        const diagnostics = findings.map((finding) => {
          const [needle, nth, message] = finding.length === 2 ? [finding[0], 0, finding[1]] : finding;
          return `${file}:${positionOf(source, needle, nth)}: ${message}`;
        });
        const result = compileFiles({ [file]: source });
        assert.deepEqual(result, { keys, diagnostics });
      });
    }
  });
}
