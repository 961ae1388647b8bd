// Findings as the bundlers get them: columns counted both ways, a code frame, and no position
// where the compiler gave none.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { annotate, codeFrame, findingsOf } from '../src/findings.js';

const temporary = () => fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-plugin-'));

test('a position in bytes from 1 becomes UTF-16 units from 0 on the line as read', () => {
  const dir = temporary();
  fs.writeFileSync(path.join(dir, 'a.ts'), 'one\r\nconst é = t(k);\r\n🙂 t(k)\n');
  const error = Object.assign(new Error('findings'), {
    diagnostics: [
      { path: 'a.ts', line: 2, column: 14, message: 'm' },
      { path: 'a.ts', line: 3, column: 6, message: 'm' },
      { path: 'a.ts', line: 9, column: 1, message: 'past the end' },
      { path: 'gone.ts', line: 1, column: 1, message: 'unreadable' },
      { path: 'b.txt', line: null, column: null, message: 'Unknown file extension' },
      { path: null, line: null, column: null, message: 'internal error: x' },
    ],
  });
  const found = findingsOf(error, dir);
  assert.deepEqual(
    found.map(({ file, line, column, column16, lineText, text }) => [
      file,
      line,
      column,
      column16,
      lineText,
      text,
    ]),
    [
      [path.join(dir, 'a.ts'), 2, 14, 12, 'const é = t(k);', 'a.ts:2:14: m'],
      [path.join(dir, 'a.ts'), 3, 6, 3, '🙂 t(k)', 'a.ts:3:6: m'],
      [path.join(dir, 'a.ts'), 9, 1, null, null, 'a.ts:9:1: past the end'],
      [path.join(dir, 'gone.ts'), 1, 1, null, null, 'gone.ts:1:1: unreadable'],
      [path.join(dir, 'b.txt'), null, null, null, null, 'b.txt: Unknown file extension'],
      [null, null, null, null, null, 'internal error: x'],
    ],
  );
  assert.equal(codeFrame(found[0]), '2 | const é = t(k);\n  |             ^');
  assert.equal(codeFrame(found[4]), '');
  fs.rmSync(dir, { recursive: true });
});

test('an error without diagnostics is one finding that names no file', () => {
  const [finding] = findingsOf(
    Object.assign(new Error('the compile worker exited'), { diagnostics: [] }),
    '/',
  );
  assert.deepEqual([finding.file, finding.text], [null, 'the compile worker exited']);
});

test('findings as GitHub annotations, at the level that the options give them', () => {
  const error = Object.assign(new Error('x'), {
    diagnostics: [
      { path: 'src/a.ts', line: 3, column: 7, message: 'translation key must be a static string' },
      { path: 'src/b.md', line: null, column: null, message: 'Unknown file extension' },
    ],
  });
  const findings = findingsOf(error, '/');
  const printed = (options) => {
    let text = '';
    annotate(options, findings, { write: (chunk) => (text += chunk) });
    return text;
  };
  assert.equal(printed({ annotations: null }), '');
  assert.equal(
    printed({ annotations: 'github', findings: null }),
    '::error file=src/a.ts,line=3,col=7::translation key must be a static string\n' +
      '::error file=src/b.md::Unknown file extension\n',
  );
  assert.match(printed({ annotations: 'github', findings: 'warn' }), /^::warning file=src\/a\.ts/);
});
