// compile: the same outcome as compileSync off the calling thread, calls at once, a worker that
// dies, and a process that ends by itself.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { below, compileSync, makeTree, packageDir, removeTree, source } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { compile } = require(packageDir);
const { Compiler } = require(path.join(packageDir, 'js', 'compile.js'));

// { keys } or { error: the thrown value, code, message, diagnostics }.
const settle = (run) => {
  try {
    return Promise.resolve(run()).then(
      (result) => ({ keys: result.translationKeys, own: Object.keys(result) }),
      describe,
    );
  } catch (error) {
    return Promise.resolve(describe(error));
  }
};
const describe = (error) => ({
  error,
  code: error.code,
  message: error.message,
  diagnostics: error.diagnostics,
});

test('compile gives what compileSync gives, and rejects as it throws', async () => {
  const root = makeTree({
    'ok/a.ts': source('b', 'a'),
    'ok/b.tsx': source('a', 'c'),
    'bad/x.ts': '// @vorn-translate\nconst = ;\n',
    'bad/y.txt': '',
  });
  const getterError = new RangeError('from the getter');
  const withGetter = ['x'];
  Object.defineProperty(withGetter, 1, { get: () => { throw getterError; } });
  const cases = [
    [],
    [below(root, 'ok/**')],
    [below(root, 'bad/*')],
    [below(root, 'missing/*.ts')],
    'src/**',
    undefined,
    { length: 1, 0: 'src/**' },
    new Proxy([below(root, 'ok/**')], {}),
    [below(root, 'ok/**'), 1],
    ['a', undefined],
    [Symbol('s')],
    new Array(3),
    withGetter,
  ];
  try {
    for (const [index, patterns] of cases.entries()) {
      const expected = await settle(() => compileSync(patterns));
      const actual = await settle(() => compile(patterns));
      const label = `case ${index}`;
      if (expected.keys) {
        assert.deepEqual(actual, expected, label);
        continue;
      }
      assert.ok(actual.error instanceof Error, label);
      assert.deepEqual({ ...actual, error: null }, { ...expected, error: null }, label);
    }
    assert.equal((await settle(() => compile(withGetter))).error, getterError);
  } finally {
    removeTree(root);
  }
});

test('the event loop keeps running during a compile of a large tree', async (t) => {
  const files = {};
  for (let i = 0; i < 10000; i += 1) {
    files[`d${i % 50}/f${i}.tsx`] =
      source(`key ${i % 700}`, `shared ${i % 3}`) +
      `export function C${i}() { return <div title="x">{t("in jsx ${i % 10}")}</div>; }\n`;
  }
  const root = makeTree(files);
  try {
    const patterns = [below(root, '**/*.tsx')];
    // A timer that re-arms itself; bench/async.mjs measures the gaps between its ticks.
    let ticks = 0;
    const timer = setInterval(() => (ticks += 1), 1);
    const result = await compile(patterns);
    clearInterval(timer);
    assert.ok(ticks > 0, 'no timer ran while compile was busy');
    t.diagnostic(`${ticks} timer ticks during the call`);
    assert.deepEqual(result, compileSync(patterns));
    assert.equal(result.translationKeys.length, 700 + 3 + 10);
  } finally {
    removeTree(root);
  }
});

test('calls at once all settle, each with its own outcome', async () => {
  const root = makeTree({ 'a/k.ts': source('a'), 'b/k.ts': source('b'), 'c/k.txt': '' });
  try {
    const calls = ['a', 'b', 'c', 'a', 'b'].map((dir) => compile([below(root, `${dir}/*`)]));
    const outcomes = await Promise.allSettled(calls);
    assert.deepEqual(
      outcomes.map((o) => (o.status === 'fulfilled' ? o.value.translationKeys : o.reason.code)),
      [['a'], ['b'], 'GenericFailure', ['a'], ['b']],
    );
  } finally {
    removeTree(root);
  }
});

test('a worker that dies fails its call; later calls get a new worker', async () => {
  const root = makeTree({ 'k.ts': source('kept') });
  const compiler = new Compiler(path.join(packageDir, 'test', 'fixtures', 'crashing-worker.cjs'));
  try {
    const good = [below(root, '*.ts')];
    const outcomes = await Promise.allSettled(
      [['throw'], good, ['exit'], good].map((patterns) => compiler.compile(patterns)),
    );
    const [thrown, first, exited, second] = outcomes;
    assert.equal(thrown.status, 'rejected');
    assert.equal(thrown.reason.code, 'WorkerExited');
    assert.match(thrown.reason.message, /thrown in the worker/);
    assert.deepEqual(thrown.reason.diagnostics, []);
    assert.equal(exited.status, 'rejected');
    assert.match(exited.reason.message, /exited with code 3/);
    for (const call of [first, second]) assert.deepEqual(call.value, { translationKeys: ['kept'] });
  } finally {
    removeTree(root);
  }
});

test('a process whose compile has settled ends by itself', () => {
  const script = `
    const { compile } = require(${JSON.stringify(packageDir)});
    const first = await compile([]);
    compile(['nonexistent-dir/*.ts']).catch((error) => {
      process.stdout.write(JSON.stringify([first, error.code]));
    });`;
  const child = spawnSync(
    process.execPath,
    ['--input-type=module', '-e', `import { createRequire } from 'node:module';
      const require = createRequire(${JSON.stringify(path.join(packageDir, 'x.js'))});
      ${script}`],
    { encoding: 'utf8', timeout: 120000 },
  );
  assert.equal(child.signal, null, 'the process did not end');
  assert.deepEqual([child.status, child.stderr], [0, '']);
  assert.deepEqual(JSON.parse(child.stdout), [{ translationKeys: [] }, 'GenericFailure']);
});
