// watch: runs again after changes below the base directories, once for a burst, and goes on
// when a base directory disappears and comes back. Every wait has a generous timeout and no
// assertion is about time.
import assert from 'node:assert/strict';
import { mkdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { below, makeTree, packageDir, removeTree, source } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { baseDir, watch } = require(packageDir);

// A watch whose outcomes (keys, or 'error: ' and the message) collect in `outcomes`;
// `next(predicate, what, from)` waits for the first outcome that satisfies it, from index
// `from` on (by default, from now on).
function watched(patterns, options = {}) {
  const outcomes = [];
  let waiter = null;
  const push = (outcome) => {
    outcomes.push(outcome);
    if (waiter && waiter.predicate(outcome)) {
      waiter.resolve(outcome);
      waiter = null;
    }
  };
  const handle = watch(patterns, {
    ...options,
    onResult: (result) => push(result.translationKeys),
    onError: (error) => push(`error: ${error.message}`),
  });
  const next = (predicate = () => true, what = 'an outcome', from = outcomes.length) =>
    new Promise((resolve, reject) => {
      const seen = outcomes.slice(from).find(predicate);
      if (seen !== undefined) return resolve(seen);
      const timer = setTimeout(
        () => reject(new Error(`no ${what} within 60 s; seen ${JSON.stringify(outcomes)}`)),
        60000,
      );
      waiter = {
        predicate,
        resolve: (outcome) => {
          clearTimeout(timer);
          resolve(outcome);
        },
      };
    });
  const keys = (expected) =>
    next((o) => JSON.stringify(o) === JSON.stringify(expected), `keys ${JSON.stringify(expected)}`);
  return { outcomes, next, keys, close: () => handle.close() };
}

// Runs `body(w, root)` on a watch of `pattern` below a fresh tree of `files`; closes the watch
// and removes the tree afterwards.
async function withWatch(files, pattern, options, body) {
  const root = makeTree(files);
  const w = watched([below(root, pattern)], options);
  try {
    await body(w, root);
  } finally {
    w.close();
    removeTree(root);
  }
}

test('the base directory of a pattern is the one the native walk starts from', () => {
  const cases = [
    ['src/**/*.ts', 'src'],
    ['*.ts', '.'],
    ['a/b/c.ts', 'a/b'],
    ['/*.ts', ''],
    ['src\\app\\*.tsx', 'src\\app'],
    ['src\\a/b*', 'src\\a'],
    ['a/{b,c}/d/*.ts', 'a'],
    ['a/b[0-9]/x', 'a'],
    ['a/b?/x', 'a'],
    ['!src/*.ts', '!src'],
    ['src/**/*.tsx', 'src'],
    ['app/[locale]/page.tsx', 'app'],
    ['src/app/page.tsx', 'src/app'],
    ['!src/**', '!src'],
    ['src\\app\\*.ts', 'src\\app'],
  ];
  for (const [pattern, expected] of cases) assert.equal(baseDir(pattern), expected, pattern);
});

for (const recursive of [true, false]) {
  const kind = recursive ? 'recursive fs.watch' : 'a watcher per directory';
  test(`watch sees an added key, a removed file and a new file (${kind})`, async () => {
    const files = { 'src/a.ts': source('a'), 'src/deep/b.ts': source('b') };
    await withWatch(files, 'src/**/*.ts', { recursive }, async (w, root) => {
      await w.keys(['a', 'b']);
      writeFileSync(path.join(root, 'src', 'a.ts'), source('a', 'a2'));
      await w.keys(['a', 'a2', 'b']);
      rmSync(path.join(root, 'src', 'deep', 'b.ts'));
      await w.keys(['a', 'a2']);
      mkdirSync(path.join(root, 'src', 'new', 'deeper'), { recursive: true });
      writeFileSync(path.join(root, 'src', 'new', 'deeper', 'c.ts'), source('c'));
      await w.keys(['a', 'a2', 'c']);
      // A file in the directory made after the watch began is watched too.
      writeFileSync(path.join(root, 'src', 'new', 'deeper', 'c.ts'), source('c2'));
      await w.keys(['a', 'a2', 'c2']);
    });
  });
}

test('a burst of changes makes one run', async () => {
  // A long debounce makes the burst certain to fall into one window on a loaded machine.
  await withWatch({ 'a.ts': source('start') }, '*.ts', { debounceMs: 1000 }, async (w, root) => {
    await w.keys(['start']);
    const before = w.outcomes.length;
    for (let i = 0; i < 20; i += 1) writeFileSync(path.join(root, `f${i}.ts`), source(`k${i}`));
    const expected = Array.from({ length: 20 }, (_, i) => `k${i}`).concat('start').sort();
    await w.keys(expected);
    // The window after the last write is over before the next write: any further run would
    // still come from the burst. Wait out one more window with a marker change.
    writeFileSync(path.join(root, 'a.ts'), source('end'));
    await w.keys(expected.filter((k) => k !== 'start').concat('end').sort());
    assert.equal(w.outcomes.length - before, 2, JSON.stringify(w.outcomes.slice(before)));
  });
});

test('changes made while runs are going are not lost', async () => {
  // Enough files that a run takes a while, a short debounce and saves in quick succession: some
  // saves land during a run, and the last result must still hold every one of them.
  const files = {};
  for (let i = 0; i < 6000; i += 1) files[`bulk/f${i}.ts`] = source(`bulk ${i % 5}`);
  await withWatch(files, '**/*.ts', { debounceMs: 5 }, async (w, root) => {
    await w.next();
    const from = w.outcomes.length;
    const saved = [];
    for (let i = 0; i < 10; i += 1) {
      saved.push(`saved ${i}`);
      writeFileSync(path.join(root, `s${i}.ts`), source(`saved ${i}`));
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    const holdsAll = (o) => Array.isArray(o) && saved.every((key) => o.includes(key));
    await w.next(holdsAll, 'every save', from);
  });
});

test('a base directory that disappears is an error, and the watch goes on', async () => {
  await withWatch({ 'src/a.ts': source('a') }, 'src/*.ts', { pollMs: 100 }, async (w, root) => {
    const src = `${root}/src`;
    await w.keys(['a']);
    renameSync(src, path.join(root, 'moved'));
    const error = await w.next((o) => typeof o === 'string', 'an error');
    assert.ok(error.includes(src), error);
    mkdirSync(src);
    writeFileSync(path.join(src, 'b.ts'), source('b'));
    await w.keys(['b']);
    writeFileSync(path.join(src, 'b.ts'), source('b', 'b2'));
    await w.keys(['b', 'b2']);
  });
});

test('close stops the runs and the callbacks', async () => {
  await withWatch({ 'a.ts': source('a') }, '*.ts', { debounceMs: 10 }, async (w, root) => {
    await w.keys(['a']);
    writeFileSync(path.join(root, 'a.ts'), source('b'));
    w.close();
    const count = w.outcomes.length;
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(w.outcomes.length, count);
  });
  assert.throws(() => watch(['*.ts'], { onResult() {} }), TypeError);
});
