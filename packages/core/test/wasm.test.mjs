// What only the WebAssembly module has to get right: its instance outlives a failure that
// broke a call off, and every call resolves relative patterns against the working directory of
// that moment. The whole node suite runs against the module with tools/wasm32/test.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, truncateSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { makeTree, packageDir, removeTree } from './helpers.mjs';

const require = createRequire(import.meta.url);
const built = existsSync(path.join(packageDir, 'build-wasm32', 'vorn_translate_native.wasm'));
// The module reaches files through the host's root directory, which only POSIX hosts have.
const skip =
  (process.platform === 'win32' && 'the WebAssembly module serves POSIX hosts only') ||
  (!built && 'no WebAssembly build (tools/wasm32/build.sh)');
const HEADER = 'import { useTranslations } from "@vorn-translate/react";\nconst t = useTranslations();\n';

test('a call that runs out of memory fails alone; the next one works', { skip }, () => {
  const { compileSync } = require('../wasm.js');
  const root = makeTree({ 'big.js': '// @vorn-translate\n', 'ok/a.js': `${HEADER}t("a");\n` });
  try {
    // Sparse, so it costs no disk: a text that no 32-bit memory can hold next to the module.
    truncateSync(path.join(root, 'big.js'), 2 ** 32 - 1);
    assert.throws(() => compileSync([`${root}/*.js`]), { code: 'GenericFailure', message: 'out of memory' });
    assert.deepEqual(compileSync([`${root}/ok/*.js`]), { translationKeys: ['a'] });
  } finally {
    removeTree(root);
  }
});

test('relative patterns follow the working directory from call to call', { skip }, () => {
  const { compileSync } = require('../wasm.js');
  const first = makeTree({ 'src/a.js': `${HEADER}t("first");\n` });
  const second = makeTree({ 'src/a.js': `${HEADER}t("second");\n` });
  const before = process.cwd();
  try {
    process.chdir(first);
    assert.deepEqual(compileSync(['src/*.js']), { translationKeys: ['first'] });
    process.chdir(second);
    assert.deepEqual(compileSync(['src/*.js']), { translationKeys: ['second'] });
    assert.throws(() => compileSync(['missing/*.js']), {
      message: 'IO error for operation on missing: No such file or directory (os error 2)',
    });
  } finally {
    process.chdir(before);
    removeTree(first);
    removeTree(second);
  }
});
