// Structured findings: the parser of message lines over hard cases, and the `diagnostics` of
// real errors of compileSync.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { compileSync, makeTree, packageDir, removeTree } from './helpers.mjs';
import { createRequire } from 'node:module';

const { parseDiagnostics } = createRequire(import.meta.url)(packageDir);

const at = (file, line, column, message) => ({ path: file, line, column, message });
const unknown =
  'Unknown file extension: Please provide a valid file extension: .js, .mjs, .jsx or .cjs for ' +
  'JavaScript, or .ts, .d.ts, .mts, .cts or .tsx for TypeScript';

test('message lines parse into path, line, column and message', () => {
  const cases = [
    ['src/a.ts:12:7: translation key must be a static string',
      at('src/a.ts', 12, 7, 'translation key must be a static string')],
    // A path with ":", spaces and even a position-like part of its own.
    ['my dir/a:1:2: b.tsx:3:4: translation text must be a static string',
      at('my dir/a:1:2: b.tsx', 3, 4, 'translation text must be a static string')],
    ['C:\\x\\a.ts:3:4: translation note must be a static string',
      at('C:\\x\\a.ts', 3, 4, 'translation note must be a static string')],
    ['.\\src\\a.ts: parser panicked', at('.\\src\\a.ts', null, null, 'parser panicked')],
    [`a: b.txt: ${unknown}`, at('a: b.txt', null, null, unknown)],
    ['x/.txt: Unknown file extension: Please provide a valid file name.',
      at('x/.txt', null, null, 'Unknown file extension: Please provide a valid file name.')],
    ['dir: 1:2: x/bad.ts: stream did not contain valid UTF-8',
      at('dir: 1:2: x/bad.ts', null, null, 'stream did not contain valid UTF-8')],
    ['gone: now.ts: No such file or directory (os error 2)',
      at('gone: now.ts', null, null, 'No such file or directory (os error 2)')],
    // Parser and scope errors carry their position in their message; it may quote source text.
    ["a b.ts: 2:7: Expected an identifier but found ':1:2: '",
      at('a b.ts', 2, 7, "Expected an identifier but found ':1:2: '")],
    ["C:\\p q\\a.ts: 10:1: Identifier 'a' has already been declared",
      at('C:\\p q\\a.ts', 10, 1, "Identifier 'a' has already been declared")],
    ['IO error for operation on /no: such: No such file or directory (os error 2)',
      at('/no: such', null, null, 'No such file or directory (os error 2)')],
    ['Permission denied (os error 13)', at(null, null, null, 'Permission denied (os error 13)')],
    ['internal error: std::bad_alloc', at(null, null, null, 'internal error: std::bad_alloc')],
    // Shapes of no known message: the last position anchor, else the first ": ".
    ['a:1:2: b.ts:30:4: a message of a future analysis',
      at('a:1:2: b.ts', 30, 4, 'a message of a future analysis')],
    ['a.ts:0:4: not a position', at('a.ts:0:4', null, null, 'not a position')],
    ['a.ts:03:4: not a position either', at('a.ts:03:4', null, null, 'not a position either')],
    ['dir/a.ts: other text: with colons', at('dir/a.ts', null, null, 'other text: with colons')],
    ['no separator at all', at(null, null, null, 'no separator at all')],
  ];
  for (const [line, expected] of cases) assert.deepEqual(parseDiagnostics(line), [expected], line);
  assert.deepEqual(parseDiagnostics(''), []);
});

test('each line of a message is one finding, in order', () => {
  const message = [
    'p/a.ts: 1:5: Unexpected token',
    'p/a.ts: 3:1: Unexpected end of input',
    'p/b.tsx:2:9: translation key must be a static string',
  ].join('\n');
  assert.deepEqual(parseDiagnostics(message), [
    at('p/a.ts', 1, 5, 'Unexpected token'),
    at('p/a.ts', 3, 1, 'Unexpected end of input'),
    at('p/b.tsx', 2, 9, 'translation key must be a static string'),
  ]);
  // A path with line breaks spans lines; a path-less finding stays one.
  const spanning = [
    'p/a', 'b', '.md: stream did not contain valid UTF-8',
    'Permission denied (os error 13)',
    'p/c', '.ts: 1:2: Unexpected token',
    'no path', 'nor here',
  ].join('\n');
  assert.deepEqual(parseDiagnostics(spanning), [
    at('p/a\nb\n.md', null, null, 'stream did not contain valid UTF-8'),
    at(null, null, null, 'Permission denied (os error 13)'),
    at('p/c\n.ts', 1, 2, 'Unexpected token'),
    at(null, null, null, 'no path'),
    at(null, null, null, 'nor here'),
  ]);
});

test('errors of compileSync carry diagnostics beside the unchanged message', () => {
  // Windows names hold no ":", but its paths begin with one ("C:").
  const folder = process.platform === 'win32' ? 'a b c' : 'a: b c';
  const root = makeTree({
    [`${folder}/keys.ts`]:
      "import { useTranslations } from '@vorn-translate/react';\n" +
      'const t = useTranslations();\n  t(key);\n',
    [`${folder}/syntax.ts`]: '// @vorn-translate\nconst = ;\nlet a; let a;\n',
    [`${folder}/notes.txt`]: '',
  });
  const dir = `${root}/${folder}`;
  try {
    assert.throws(() => compileSync([`${dir}/*`]), (error) => {
      assert.equal(error.code, 'GenericFailure');
      const lines = error.message.split('\n');
      assert.equal(error.diagnostics.length, lines.length);
      const sorted = [...error.diagnostics].sort((x, y) => (x.path < y.path ? -1 : 1));
      assert.deepEqual(sorted.map((d) => [path.basename(d.path), d.line, d.column]), [
        ['keys.ts', 3, 5],
        ['notes.txt', null, null],
        ['syntax.ts', 2, 7],
      ]);
      for (const d of error.diagnostics) assert.equal(path.dirname(d.path), dir);
      return true;
    });
    // Argument errors are no findings about files; a getter's own exception is left alone.
    assert.throws(() => compileSync('x'), { code: 'ArrayExpected', diagnostics: [] });
    assert.throws(() => compileSync([1]), { code: 'StringExpected', diagnostics: [] });
    const thrown = new Error('from the getter');
    thrown.code = 'GenericFailure';
    const patterns = [];
    Object.defineProperty(patterns, 0, { get: () => { throw thrown; }, enumerable: true });
    assert.throws(
      () => compileSync(patterns),
      (error) => error === thrown && !('diagnostics' in error),
    );
  } finally {
    removeTree(root);
  }
});
