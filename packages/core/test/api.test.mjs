// compileSync's surface: argument conversion and its error codes, the result object, and the
// thrown error's shape.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { below, compileSync, makeTree, outcome, packageDir, removeTree, walked } from './helpers.mjs';

// A source that declares the translator `t`, then makes the given calls.
const translator = (calls) =>
  `import { useTranslations } from '@vorn-translate/react';\nconst t = useTranslations();\n${calls}\n`;

test('the module exports compileSync and nothing else', () => {
  const native = createRequire(import.meta.url)(
    process.env.VORN_TRANSLATE_NATIVE || path.join(packageDir, 'build', 'vorn_translate_native.node'),
  );
  assert.deepEqual(Object.keys(native), ['compileSync']);
  assert.equal(native.compileSync.name, 'compileSync');
  assert.equal(typeof compileSync, 'function');
});

test('arguments that are not arrays throw ArrayExpected', () => {
  const arrayLike = { length: 1, 0: 'src/**' };
  for (const args of [[], ['src/**'], [arrayLike], [new Uint8Array(2)], [null]]) {
    assert.throws(() => compileSync(...args), {
      code: 'ArrayExpected',
      message: 'Failed to get Array length',
    });
  }
});

test('elements that are not strings throw StringExpected before any walk', () => {
  // The first element would fail the walk; the conversion error must come first.
  for (const bad of [1, undefined, null, true, {}, Symbol('s'), 10n, () => 0]) {
    assert.throws(() => compileSync(['nonexistent-dir/**', bad]), (error) => {
      assert.equal(error.code, 'StringExpected');
      assert.match(error.message, /cannot|convert/i);
      return true;
    });
  }
  // eslint-disable-next-line no-sparse-arrays
  assert.throws(() => compileSync(['a', , 'b']), { code: 'StringExpected' });
  assert.throws(() => compileSync(new Array(2 ** 32 - 1)), { code: 'StringExpected' });
});

test('an element getter that throws propagates that very exception', () => {
  const thrown = new RangeError('from the getter');
  const patterns = ['x'];
  Object.defineProperty(patterns, 1, { get: () => { throw thrown; }, enumerable: true });
  assert.throws(() => compileSync(patterns), (error) => error === thrown);
});

test('the result object has exactly one ordinary property', () => {
  const result = compileSync([]);
  assert.deepEqual(Object.getOwnPropertyNames(result), ['translationKeys']);
  assert.equal(Object.getPrototypeOf(result), Object.prototype);
  assert.deepEqual(Object.getOwnPropertyDescriptor(result, 'translationKeys'), {
    value: [],
    writable: true,
    enumerable: true,
    configurable: true,
  });
  assert.ok(Array.isArray(result.translationKeys));
  assert.notEqual(compileSync([]).translationKeys, result.translationKeys);
});

test('extra arguments are ignored', () => {
  const root = makeTree({ 'a.ts': 'const x = 1;' });
  try {
    const patterns = [below(root, '**/*.ts')];
    assert.deepEqual(outcome(patterns), { keys: [] });
    assert.deepEqual(compileSync(patterns, 'extra', 3).translationKeys, []);
  } finally {
    removeTree(root);
  }
});

test('findings throw one GenericFailure Error listing them', () => {
  const root = makeTree({ 'notes.txt': 'hello' });
  try {
    assert.throws(() => compileSync([below(root, '*.txt')]), (error) => {
      assert.ok(error instanceof Error);
      assert.equal(error.code, 'GenericFailure');
      assert.equal(
        error.message,
        `${walked(root, 'notes.txt')}: Unknown file extension: Please provide a valid file ` +
          'extension: .js, .mjs, .jsx or .cjs for JavaScript, or .ts, .d.ts, .mts, .cts or .tsx ' +
          'for TypeScript',
      );
      return true;
    });
  } finally {
    removeTree(root);
  }
});

test('the command line prints keys or the error and exit code 1', () => {
  const root = makeTree({ 'a.ts': translator('t("y"); t("x");'), 'b.txt': '' });
  const bin = path.join(packageDir, 'bin', 'vorn-translate.js');
  const run = (...args) => spawnSync(process.execPath, [bin, ...args], { encoding: 'utf8' });
  try {
    const clean = run(below(root, '*.ts'));
    assert.deepEqual([clean.status, clean.stdout, clean.stderr], [0, 'x\ny\n', '']);
    const json = run('--json', below(root, '*.ts'));
    assert.deepEqual([json.status, json.stdout], [0, '["x","y"]\n']);
    const failing = run(below(root, '*.txt'));
    assert.equal(failing.status, 1);
    assert.match(failing.stderr, /b\.txt: Unknown file extension: /);
    // After "--" everything is a pattern: "--json" is then walked from "." and matches nothing.
    const inRoot = (...args) => spawnSync(process.execPath, [bin, ...args], { cwd: root, encoding: 'utf8' });
    assert.deepEqual([inRoot('--', '--json').status, inRoot('--', '--json').stdout], [0, '']);
    assert.equal(inRoot('--json').status, 2);
    const none = run();
    assert.deepEqual([none.status, none.stdout], [2, '']);
    assert.match(none.stderr, /^usage: vorn-translate/);
  } finally {
    removeTree(root);
  }
});

test('keys come back as the same strings, ordered by their UTF-8 bytes', () => {
  const root = makeTree({
    'a.ts': translator('t("\\u{1F600} smile"); t("b"); t("B"); t("a b");'),
    'b.ts': translator('t("\\uFF5E wave"); t("a"); t("ab"); t("\u00e9"); t("b"); t("nul\\0in");'),
  });
  try {
    // U+FF5E sorts before U+1F600 by UTF-8 bytes although its UTF-16 unit is larger.
    assert.deepEqual(outcome([below(root, '*.ts')]), {
      keys: ['B', 'a', 'a b', 'ab', 'b', 'nul\0in', '\u00e9', '\uFF5E wave', '\u{1F600} smile'],
    });
  } finally {
    removeTree(root);
  }
});

test('a finding in one file means no keys at all', () => {
  const root = makeTree({ 'a.ts': translator('t("kept");'), 'b.ts': translator('t(key);') });
  try {
    assert.deepEqual(outcome([below(root, '*.ts')]), {
      code: 'GenericFailure',
      message: `${walked(root, 'b.ts')}:3:3: translation key must be a static string`,
    });
  } finally {
    removeTree(root);
  }
});
