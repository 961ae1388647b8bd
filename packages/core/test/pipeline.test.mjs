// Per-file results through the real module: which names compile, reading failures, and the
// same outcome however many threads compile and however many callers share the pool.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';
import {
  below, makeTree, outcome, outcomeIn, packageDir, removeTree, source, walked,
} from './helpers.mjs';

const extensionMessage =
  'Unknown file extension: Please provide a valid file extension: .js, .mjs, .jsx or .cjs for ' +
  'JavaScript, or .ts, .d.ts, .mts, .cts or .tsx for TypeScript';

test('only the eight extensions compile, whatever the contents', () => {
  const accepted = ['a.js', 'a.mjs', 'a.cjs', 'a.jsx', 'a.ts', 'a.mts', 'a.cts', 'a.tsx',
    'types.d.ts', 'a.d.css.ts', '.d.ts', 'a.d.mts', '.d.mts', 'a.d.cts', 'page.test.tsx'];
  const rejected = ['notes.txt', 'Main.JS', 'a.TS', '.ts', 'README', 'a.ts.orig', 'a.'];
  for (const name of accepted) {
    const root = makeTree({ [name]: '' });
    try {
      assert.deepEqual(outcome([below(root, '*')]), { keys: [] }, name);
    } finally {
      removeTree(root);
    }
  }
  for (const name of rejected) {
    const root = makeTree({ [name]: '@vorn-translate' });
    try {
      assert.deepEqual(outcome([below(root, '*')]), {
        code: 'GenericFailure',
        message: `${walked(root, name)}: ${extensionMessage}`,
      }, name);
    } finally {
      removeTree(root);
    }
  }
});

test('invalid UTF-8 is reported even in files that never mention the library', () => {
  const root = makeTree({
    'bad.ts': Buffer.from([0x61, 0xff, 0x62]),
    'good.ts': Buffer.from('const s = "\u00e9\u{1f600}";'),
    'bom.ts': Buffer.from([0xef, 0xbb, 0xbf, 0x61]),
  });
  try {
    assert.deepEqual(outcome([below(root, '*.ts')]), {
      code: 'GenericFailure',
      message: `${walked(root, 'bad.ts')}: stream did not contain valid UTF-8`,
    });
  } finally {
    removeTree(root);
  }
});

test('only files naming the library are parsed, with parse failures as file-level findings', () => {
  const deep = `// @vorn-translate\n${'('.repeat(100000)}`;
  // [name, contents, expected: 'clean', 'panicked' or 'error' (one line from the parser)]
  const cases = [
    ['comment.ts', '// @vorn-translate\nconst = ;\n', 'error'],
    ['string.ts', 'const s = "@vorn-translate/react"; const = ;', 'error'],
    ['letter-missing.ts', '// @vorn-translat\nconst = ;\n', 'clean'],
    ['other-case.ts', '// @Vorn-Translate\nconst = ;\n', 'clean'],
    ['element.js', '// @vorn-translate\nconst x = <div />;\n', 'error'],
    ['element.jsx', '// @vorn-translate\nconst x = <div />;\n', 'clean'],
    ['element.ts', '// @vorn-translate\nconst x = <div />;\n', 'error'],
    ['element.tsx', '// @vorn-translate\nconst x = <div />;\n', 'clean'],
    ['module.mjs', '// @vorn-translate\nreturn 1;\n', 'error'],
    ['common.cjs', '// @vorn-translate\nreturn 1;\n', 'clean'],
    ['bom.ts', '\uFEFF// @vorn-translate\nexport {};\n', 'clean'],
    ['deep.ts', deep, 'panicked'],
  ];
  const root = makeTree(Object.fromEntries(cases.map(([name, contents]) => [name, contents])));
  try {
    for (const [name, , expected] of cases) {
      const file = walked(root, name);
      const result = outcome([below(root, name)]);
      if (expected === 'clean') {
        assert.deepEqual(result, { keys: [] }, name);
      } else if (expected === 'panicked') {
        assert.deepEqual(result, { code: 'GenericFailure', message: `${file}: parser panicked` });
      } else {
        assert.equal(result.code, 'GenericFailure', name);
        assert.ok(result.message.startsWith(`${file}: `), `${name}: ${result.message}`);
        assert.ok(!result.message.includes('\n'), `${name}: ${result.message}`);
      }
    }
  } finally {
    removeTree(root);
  }
});

// Many files, a few of them with findings, compiled in one call.
function busyTree() {
  const files = {};
  for (let i = 0; i < 400; i += 1) {
    files[`d${i % 7}/f${i}.ts`] = i % 3
      ? `export const v${i} = ${i};`
      : "import { useTranslations } from '@vorn-translate/react';\n" +
        `const t = useTranslations();\nt("key ${i % 50}"); t("shared");\n`;
  }
  files['d3/odd.md'] = '';
  files['d5/broken.js'] = Buffer.from([0xc3, 0x28]);
  files['d1/Upper.TSX'] = '';
  return makeTree(files);
}

test('the outcome does not depend on the number of threads', () => {
  const root = busyTree();
  try {
    const patterns = ['**/*'];
    const single = outcomeIn(root, patterns, { VORN_TRANSLATE_NUM_THREADS: '1' });
    assert.equal(single.code, 'GenericFailure');
    assert.equal(single.message.split('\n').length, 3);
    const clean = outcomeIn(root, ['**/*.ts'], { VORN_TRANSLATE_NUM_THREADS: '1' });
    const keys = ['shared', ...new Set(Array.from({ length: 134 }, (_, i) => `key ${(i * 3) % 50}`))];
    assert.deepEqual(clean, { keys: keys.sort() });
    for (const threads of ['15', '64', '0', 'many']) {
      const env = { VORN_TRANSLATE_NUM_THREADS: threads };
      assert.deepEqual(outcomeIn(root, patterns, env), single, threads);
      assert.deepEqual(outcomeIn(root, ['**/*.ts'], env), clean, threads);
    }
  } finally {
    removeTree(root);
  }
});

test('one finding among a thousand clean files is the whole message', () => {
  const files = { 'z/last.txt': '' };
  for (let i = 0; i < 1000; i += 1) files[`f${i}.mjs`] = '';
  const root = makeTree(files);
  try {
    assert.deepEqual(outcome([below(root, '**')]), {
      code: 'GenericFailure',
      message: `${walked(root, 'z/last.txt')}: ${extensionMessage}`,
    });
  } finally {
    removeTree(root);
  }
});

test('calls from several worker threads at once share the pool correctly', async () => {
  const root = busyTree();
  const pattern = below(root, '**');
  const source = `
    const { parentPort, workerData } = require('node:worker_threads');
    const { compileSync } = require(workerData.packageDir);
    const results = [];
    for (let i = 0; i < 5; i += 1) {
      try { results.push({ keys: compileSync([workerData.pattern]).translationKeys }); }
      catch (error) { results.push({ code: error.code, message: error.message }); }
    }
    parentPort.postMessage(results);`;
  try {
    const expected = outcome([pattern]);
    const runs = Array.from({ length: 4 }, () => new Promise((resolve, reject) => {
      const worker = new Worker(source, { eval: true, workerData: { packageDir, pattern } });
      worker.once('message', resolve);
      worker.once('error', reject);
    }));
    for (const results of await Promise.all(runs)) {
      for (const result of results) assert.deepEqual(result, expected);
    }
  } finally {
    removeTree(root);
  }
});

// The worker threads are the native module's own: Linux lists a process's threads in /proc.
const countsThreads = process.platform === 'linux' && process.env.VORN_TRANSLATE_WASM !== '1';

test('a first call that selects nothing sizes the pool; threads start with the first file', {
  skip: !countsThreads,
}, () => {
  const root = makeTree({ 'a.ts': source('a'), 'b.ts': source('b') });
  try {
    const script = `
      const { readdirSync } = require('node:fs');
      const binding = require(${JSON.stringify(path.join(packageDir, 'binding.js'))});
      const threads = () => readdirSync('/proc/self/task').length;
      const counts = [threads()];
      for (const [pattern, setting] of [[${JSON.stringify(below(root, '**/*.none'))}, '3'],
                                        [${JSON.stringify(below(root, '**/*.ts'))}, '5'],
                                        [${JSON.stringify(below(root, '**/*.ts'))}, '7']]) {
        process.env.VORN_TRANSLATE_NUM_THREADS = setting;
        binding.compileSync([pattern]);
        // The pool's first thread starts the others: wait until three are up, and a while
        // longer for any that should not be.
        const until = Date.now() + 5000;
        while (counts.length > 1 && threads() < counts[0] + 3 && Date.now() < until);
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 200);
        counts.push(threads());
      }
      process.stdout.write(JSON.stringify({ kind: binding.loaded.kind, counts }));`;
    const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' });
    assert.equal(child.status, 0, child.stderr);
    const { kind, counts } = JSON.parse(child.stdout);
    if (kind === 'wasm') return;
    assert.deepEqual(counts, [counts[0], counts[0], counts[0] + 3, counts[0] + 3]);
  } finally {
    removeTree(root);
  }
});
