// What only the WebAssembly module has to get right: its instances outlive a failure that broke
// a call off, the pool of helper instances survives a helper that stops, and every call resolves
// relative patterns against the working directory of that moment. The whole node suite runs
// against the module with tools/wasm32/test.sh, at one thread and at four.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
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

test('out of memory in any instance fails its call alone; the process then ends', { skip }, () => {
  const files = { 'big.js': '// @vorn-translate\n' };
  for (let i = 0; i < 40; i += 1) files[`ok/f${i}.js`] = `${HEADER}t("k${i % 3}");\n`;
  const root = makeTree(files);
  try {
    truncateSync(path.join(root, 'big.js'), 2 ** 32 - 1);
    // Several rounds, so that the large file falls now to the calling instance, now to a helper.
    const script = `
      const { compileSync } = require(${JSON.stringify(path.join(packageDir, 'wasm.js'))});
      const outcomes = [];
      for (let round = 0; round < 4; round += 1) {
        for (const pattern of ['/**/*.js', '/ok/*.js']) {
          try { outcomes.push(compileSync([process.argv[1] + pattern]).translationKeys.join()); }
          catch (error) { outcomes.push(error.code + ': ' + error.message); }
        }
      }
      console.log(JSON.stringify(outcomes));`;
    const child = spawnSync(process.execPath, ['-e', script, root], {
      encoding: 'utf8', timeout: 60_000, env: { ...process.env, VORN_TRANSLATE_NUM_THREADS: '4' },
    });
    assert.equal(child.status, 0, child.stderr);
    const expected = Array.from({ length: 4 }, () => ['GenericFailure: out of memory', 'k0,k1,k2']);
    assert.deepEqual(JSON.parse(child.stdout), expected.flat());
  } finally {
    removeTree(root);
  }
});

describe('the pool of helper instances', () => {
  const { HelperPool } = require('../js/wasm/jobs.js');
  // A batch as the module hands it over: a count, then each path's length and bytes.
  const number = (n) => Buffer.from(new Uint32Array([n]).buffer);
  const batchOf = (paths) => Buffer.concat([number(paths.length),
    ...paths.flatMap((p) => [number(p.length), Buffer.from(p)])]);
  const fixture = path.join(packageDir, 'test', 'fixtures', 'stopping-helper.cjs');

  test('a helper that stops fails only its batch and is replaced', { timeout: 30_000 }, () => {
    // One helper, and the caller takes no index: every batch waits for the helper to join.
    const pool = new HelperPool(1, null, fixture);
    const run = (first) => {
      assert.equal(pool.start(batchOf([first, 'b', 'c']), '/'), 1);
      return pool.finish();
    };
    const ok = { records: Buffer.alloc(0) };
    assert.deepEqual(run('ok'), ok);
    assert.equal(run('exit').error.message,
      'internal error in the WebAssembly module: a helper thread stopped (exit code 7)');
    assert.deepEqual(run('ok'), ok);
    assert.match(run('throw').error.message,
      /a helper thread stopped \(thrown in the helper; exit code 1\)$/);
    assert.deepEqual(run('ok'), ok);
  });

  test('the caller waits for no helper that comes after every index is taken', {
    timeout: 30_000,
  }, () => {
    // Its helpers sleep for a minute as they start, as a first call's do for some 0.1 s. One of
    // the three starts with the first batch, the others after it.
    process.env.VORN_TEST_HELPER = 'late';
    let pool;
    try {
      pool = new HelperPool(3, null, fixture, 1);
    } finally {
      delete process.env.VORN_TEST_HELPER;
    }
    for (const helpers of [1, 3, 3]) {
      assert.equal(pool.start(batchOf(['a', 'b']), '/'), helpers);
      assert.deepEqual([pool.next(), pool.next(), pool.next()], [0, 1, -1]);
      assert.deepEqual(pool.finish(), { records: Buffer.alloc(0) });
    }
  });
});
