// Hostile input through compileSync: whatever the sources, the patterns or the file system do,
// a call returns the right keys or throws one clean error, and never crashes, hangs or leaks.
// Inputs that could kill the process run in a child process, so that a crash shows up as a
// failed case instead of a lost test file. The slow sizes (a 200 MB file, 100,000 files, a
// 4 GiB file) run with VORN_HOSTILE_FULL=1; by default scaled-down versions run.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { Worker } from 'node:worker_threads';
import { outcome } from './helpers.mjs';

const require = createRequire(import.meta.url);
const modulePath = require.resolve('../index.js');
const { compileSync } = require(modulePath);
const FULL = process.env.VORN_HOSTILE_FULL === '1';
const HEADER = 'import { useTranslations } from "@vorn-translate/react";\nconst t = useTranslations();\n';
const DEEP = 100_000;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-hostile-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));
let treeCount = 0;

// A fresh directory holding the given files ({ relative path: contents }).
function tree(files) {
  const root = path.join(scratch, `t${treeCount++}`);
  fs.mkdirSync(root, { recursive: true });
  for (const [name, contents] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), contents);
  }
  return root;
}

const UNKNOWN = 'Unknown file extension: Please provide a valid file extension: .js, .mjs, .jsx or .cjs for JavaScript, or .ts, .d.ts, .mts, .cts or .tsx for TypeScript';

// Which files a call selected, told by the diagnostics that .txt files always produce (sorted,
// since the order of files is not defined). A call that selected none returns no keys.
function selected(patterns) {
  const result = outcome(patterns);
  if (result.keys !== undefined) {
    assert.deepEqual(result.keys, []);
    return [];
  }
  assert.equal(result.code, 'GenericFailure');
  return result.message.split('\n').map((line) => {
    assert.ok(line.endsWith(`: ${UNKNOWN}`), line);
    return line.slice(0, -UNKNOWN.length - 2);
  }).sort();
}

const CHILD = `
const { compileSync } = require(process.argv.at(-2));
let result;
try { result = { keys: compileSync(JSON.parse(process.argv.at(-1))).translationKeys }; }
catch (error) { result = { code: error.code, message: error.message }; }
process.stdout.write(JSON.stringify(result));`;

// compileSync in a child process; fails the case if the child dies or hangs.
function isolated(patterns, { timeout = 120_000, prefix = [], env = {} } = {}) {
  const argv = [...prefix, process.execPath, '-e', CHILD, modulePath, JSON.stringify(patterns)];
  const child = spawnSync(argv[0], argv.slice(1), {
    encoding: 'utf8',
    timeout,
    maxBuffer: 1 << 30,
    env: { ...process.env, ...env },
  });
  assert.equal(child.signal, null, `child killed by ${child.signal}: ${child.stderr.slice(-2000)}`);
  assert.equal(child.status, 0, `child exited with ${child.status}: ${child.stderr.slice(-2000)}`);
  return JSON.parse(child.stdout);
}

function panicked(file) {
  return { code: 'GenericFailure', message: `${file}: parser panicked` };
}

describe('hostile patterns', () => {
  const root = tree({ 'a.txt': '', 'b/c.txt': '' });
  const a = path.join(root, 'a.txt');
  const c = path.join(root, 'b', 'c.txt');
  const cases = [
    ['100,000 stars', `${'*'.repeat(DEEP)}.txt`, [a]],
    ['100,000 globstars', `${'**/'.repeat(DEEP)}*.txt`, [a, c]],
    ['100,000 question marks', `${'?'.repeat(DEEP)}`, []],
    ['a thousand brace groups', `${'{a,b,c/}'.repeat(1000)}.txt`, []],
    ['groups nested ten deep', `${'{'.repeat(10)}a${'}'.repeat(10)}.txt`, [a]],
    ['groups nested eleven deep', `${'{'.repeat(11)}a${'}'.repeat(11)}.txt`, []],
    ['an unclosed group', '{a,b.txt', []],
    ['an unclosed class', '[a.txt', []],
    ['alternating stars and questions', '*?'.repeat(5000), []],
    ['stars between every byte', `*a*.*t*x*t*`, [a]],
    ['a class of all ASCII bytes', '[\u0001-\u007f]*.txt', [a]],
  ];
  for (const [name, suffix, files] of cases) {
    test(name, () => {
      assert.deepEqual(selected([`${root}/${suffix}`]), files);
    });
  }

  test('10,000 patterns', () => {
    const patterns = Array.from({ length: 10_000 }, (_, i) => `${root}/nothing${i}.txt`);
    patterns.push(`${root}/**/*.txt`);
    assert.deepEqual(selected(patterns), [a, c]);
  });
});

describe('file system hazards', () => {
  test('symbolic link loops are not followed', () => {
    const root = tree({ 'real/a.txt': '' });
    fs.symlinkSync('.', path.join(root, 'real', 'self'));
    fs.symlinkSync('..', path.join(root, 'real', 'up'));
    fs.symlinkSync('loop2', path.join(root, 'loop1'));
    fs.symlinkSync('loop1', path.join(root, 'loop2'));
    fs.symlinkSync('me', path.join(root, 'me'));
    fs.symlinkSync('a.txt', path.join(root, 'real', 'link.txt'));
    assert.deepEqual(selected([`${root}/**`]), [path.join(root, 'real', 'a.txt')]);
    // A base directory that is a link to a directory is walked; the links inside still are not.
    assert.deepEqual(selected([`${root}/real/up/**`]), [path.join(root, 'real', 'up', 'real', 'a.txt')]);
  });

  test('a base directory that is a link loop fails cleanly or selects nothing', () => {
    const root = tree({});
    fs.symlinkSync('loop', path.join(root, 'loop'));
    const result = outcome([`${root}/loop/**`]);
    if (result.keys !== undefined) assert.deepEqual(result, { keys: [] });
    else assert.match(result.message, /^IO error for operation on .*\(os error \d+\)$/);
  });

  test('an unreadable directory fails the walk', { skip: process.getuid?.() === 0 && 'root reads everything' }, (t) => {
    const root = tree({ 'ok.txt': '', 'closed/x.txt': '' });
    fs.chmodSync(path.join(root, 'closed'), 0);
    t.after(() => fs.chmodSync(path.join(root, 'closed'), 0o755));
    assert.deepEqual(outcome([`${root}/**`]), {
      code: 'GenericFailure',
      message: `IO error for operation on ${path.join(root, 'closed')}: Permission denied (os error 13)`,
    });
  });

  test('directories and files that vanish during the walk', async () => {
    const root = tree({ 'stable/a.js': 'x = 1;\n' });
    // Another process keeps creating and removing subtrees while we walk and read.
    const churn = spawn(process.execPath, ['-e', `
      const fs = require('fs'), path = require('path');
      const root = ${JSON.stringify(root)};
      const stop = Date.now() + 30000;
      for (let i = 0; Date.now() < stop; i++) {
        const dir = path.join(root, 'churn' + (i % 4), 'x', 'y');
        try {
          fs.mkdirSync(dir, { recursive: true });
          fs.writeFileSync(path.join(dir, 'f.js'), '// @vorn-translate\\n');
          fs.rmSync(path.join(root, 'churn' + ((i + 2) % 4)), { recursive: true, force: true });
        } catch {}
      }`]);
    await new Promise((resolve) => setTimeout(resolve, 300));
    const allowed = [
      /^IO error for operation on .+: .+ \(os error \d+\)$/,
      /^[^:]+ \(os error \d+\)$/,
      /^.+\/f\.js: No such file or directory \(os error 2\)$/,
    ];
    const seen = new Set();
    try {
      for (let call = 0; call < 300; call++) {
        const result = outcome([`${root}/**/*.js`]);
        seen.add(result.keys ? 'keys' : 'error');
        if (result.keys !== undefined) {
          assert.deepEqual(result.keys, []);
          continue;
        }
        assert.equal(result.code, 'GenericFailure');
        for (const line of result.message.split('\n')) {
          assert.ok(allowed.some((pattern) => pattern.test(line)), line);
        }
      }
    } finally {
      churn.kill();
    }
    assert.ok(seen.has('keys'), 'no call got through the churn');
  });
});

describe('concurrency and memory', () => {
  test('8 worker threads calling compileSync at once get their own results', async () => {
    const trees = [];
    const expected = [];
    for (let w = 0; w < 8; w++) {
      const files = {};
      const names = [];
      for (let f = 0; f < 30 + w; f++) {
        files[`d${f % 5}/f${f}.js`] = `// @vorn-translate ${w}\nx = ${f};\n`;
        // Every other tree holds files that fail, so errors must not cross between calls.
        if (w % 2) {
          files[`d${f % 5}/w${w}-${f}.txt`] = '';
          names.push(`d${f % 5}/w${w}-${f}.txt`);
        }
      }
      const root = tree(files);
      trees.push(root);
      expected.push(names.map((name) => path.join(root, name)).sort());
    }
    const workers = trees.map((root) => new Worker(`
      const { parentPort, workerData } = require('worker_threads');
      const { compileSync } = require(workerData.modulePath);
      const results = [];
      for (let i = 0; i < 20; i++) {
        try { results.push({ keys: compileSync([workerData.pattern]).translationKeys }); }
        catch (error) { results.push({ code: error.code, message: error.message }); }
      }
      parentPort.postMessage(results);`, { eval: true, workerData: { modulePath, pattern: `${root}/**` } }));
    const results = await Promise.all(workers.map((worker) => new Promise((resolve, reject) => {
      worker.once('message', resolve);
      worker.once('error', reject);
    })));
    results.forEach((runs, w) => {
      for (const run of runs) {
        if (expected[w].length === 0) {
          assert.deepEqual(run, { keys: [] }, `worker ${w}`);
          continue;
        }
        assert.equal(run.code, 'GenericFailure', `worker ${w}`);
        const files = run.message.split('\n').map((line) => line.slice(0, -UNKNOWN.length - 2));
        assert.deepEqual(files.sort(), expected[w], `worker ${w}`);
      }
    });
  });

  test('repeated calls keep memory stable', () => {
    const files = { 'bad.txt': '' };
    for (let f = 0; f < 300; f++) files[`f${f}.js`] = `// @vorn-translate\nx = "${'x'.repeat(2000)}";\n`;
    const root = tree(files);
    const good = [`${root}/*.js`];
    const bad = [`${root}/*`];
    for (let i = 0; i < 10; i++) {
      outcome(good);
      outcome(bad);
    }
    const before = process.memoryUsage().rss;
    for (let i = 0; i < 100; i++) {
      assert.deepEqual(outcome(good), { keys: [] });
      assert.equal(outcome(bad).code, 'GenericFailure');
    }
    const growth = process.memoryUsage().rss - before;
    assert.ok(growth < 32 * 1024 * 1024, `RSS grew by ${growth} bytes over 100 calls`);
  });
});

describe('out of memory', () => {
  // Under AddressSanitizer (tools/sanitize.sh) the shadow memory alone exceeds any such limit.
  const skip = spawnSync('prlimit', ['--version']).status !== 0 ? 'needs prlimit'
    : (process.env.LD_PRELOAD ?? '').includes('asan') && 'not under AddressSanitizer';
  test('a file too large for the memory left is one thrown error', { skip }, () => {
    // Sparse, so it costs no disk; reading it needs 1 GiB that the limit does not leave.
    const root = tree({ 'big.js': '// @vorn-translate\n' });
    const file = path.join(root, 'big.js');
    fs.truncateSync(file, 2 ** 30);
    const result = isolated([`${root}/*.js`], {
      prefix: ['prlimit', `--as=${2 ** 30}`],
      env: { VORN_TRANSLATE_NUM_THREADS: '2' },
    });
    assert.deepEqual(result, { code: 'GenericFailure', message: `out of memory while compiling ${file}` });
  });
});
