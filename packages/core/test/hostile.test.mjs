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
import { outcome, patternPath, walked } from './helpers.mjs';

const require = createRequire(import.meta.url);
const modulePath = require.resolve('../index.js');
const FULL = process.env.VORN_HOSTILE_FULL === '1';
const HEADER = 'import { useTranslations } from "@vorn-translate/react";\nconst t = useTranslations();\n';
const DEEP = 100_000;

const scratch = patternPath(fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-hostile-')));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));
let treeCount = 0;

// A fresh directory holding the given files ({ relative path: contents }).
function tree(files) {
  const root = `${scratch}/t${treeCount++}`;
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

// compileSync in a child process; fails the case if the child dies or hangs. Asynchronous, so
// that the cases of a table can run side by side.
async function isolated(patterns, { timeout = 120_000, prefix = [], env = {} } = {}) {
  const argv = [...prefix, process.execPath, '-e', CHILD, modulePath, JSON.stringify(patterns)];
  const child = spawn(argv[0], argv.slice(1), { env: { ...process.env, ...env }, timeout });
  const stdout = [];
  const stderr = [];
  child.stdout.on('data', (chunk) => stdout.push(chunk));
  child.stderr.on('data', (chunk) => stderr.push(chunk));
  const [status, signal] = await new Promise((resolve) => child.on('close', (...end) => resolve(end)));
  const errors = Buffer.concat(stderr).toString().slice(-2000);
  assert.equal(signal, null, `child killed by ${signal}: ${errors}`);
  assert.equal(status, 0, `child exited with ${status}: ${errors}`);
  return JSON.parse(Buffer.concat(stdout).toString());
}

function panicked(file) {
  return { code: 'GenericFailure', message: `${file}: parser panicked` };
}

describe('nesting 100,000 deep', { concurrency: 4 }, () => {
  const cases = [
    ['parentheses', 'js', (n) => `x = ${'('.repeat(n)}1${')'.repeat(n)};`],
    ['arrays', 'js', (n) => `x = ${'['.repeat(n)}${']'.repeat(n)};`],
    ['objects', 'js', (n) => `x = ${'{a:'.repeat(n)}1${'}'.repeat(n)};`],
    ['arrow bodies', 'js', (n) => `x = ${'() => '.repeat(n)}1;`],
    ['template substitutions', 'js', (n) => `x = ${'`${'.repeat(n)}1${'}`'.repeat(n)};`],
    ['JSX elements', 'jsx', (n) => `x = ${'<a>'.repeat(n)}${'</a>'.repeat(n)};`],
    ['type arguments', 'ts', (n) => `let x: ${'A<'.repeat(n)}B${'>'.repeat(n)};`],
    ['conditional types', 'ts', (n) => `type X = ${'A extends B ? '.repeat(n)}C${' : D'.repeat(n)};`],
    ['blocks', 'js', (n) => `${'{'.repeat(n)}${'}'.repeat(n)}`],
    ['if statements', 'js', (n) => `${'if (a) '.repeat(n)};`],
    ['unary operators', 'js', (n) => `x = ${'!'.repeat(n)}1;`],
    ['new expressions', 'js', (n) => `x = ${'new '.repeat(n)}A;`],
    ['parenthesized types', 'ts', (n) => `let x: ${'('.repeat(n)}A${')'.repeat(n)};`],
    ['object types', 'ts', (n) => `let x: ${'{ a: '.repeat(n)}A${' }'.repeat(n)};`],
    ['array patterns', 'js', (n) => `let ${'['.repeat(n)}a${']'.repeat(n)} = b;`],
    ['JSX expression containers', 'tsx', (n) => `x = ${'<a>{'.repeat(n)}1${'}</a>'.repeat(n)};`],
    ['JSX attribute values', 'jsx', (n) => `x = ${'<a b={'.repeat(n)}1${'} />'.repeat(n)};`],
    ['JSX fragments', 'jsx', (n) => `x = ${'<>'.repeat(n)}${'</>'.repeat(n)};`],
    ['function declarations', 'js', (n) => `${'function f() {'.repeat(n)}${'}'.repeat(n)}`],
    ['async functions', 'js', (n) => `${'async function f() {'.repeat(n)}${'}'.repeat(n)}`],
    ['generators', 'js', (n) => `${'function* g() {'.repeat(n)}${'}'.repeat(n)}`],
    ['class methods', 'js', (n) => `${'class A { m() {'.repeat(n)}${'} }'.repeat(n)}`],
    ['class static blocks', 'js', (n) => `${'class A { static {'.repeat(n)}${'} }'.repeat(n)}`],
    ['typed class methods', 'ts', (n) => `${'class A { m(): void {'.repeat(n)}${'} }'.repeat(n)}`],
    ['object methods', 'js', (n) => `${'x = { m() { '.repeat(n)}${'} }; '.repeat(n)}`],
    ['function expressions', 'js', (n) => `${'x = function () { '.repeat(n)}${'}; '.repeat(n)}`],
    ['arrow function blocks', 'js', (n) => `x = ${'() => {'.repeat(n)}${'}'.repeat(n)};`],
    ['class expressions', 'js', (n) => `x = ${'class extends ('.repeat(n)}A${') {}'.repeat(n)};`],
    ['class fields', 'js', (n) => `class A { x = ${'class { y = '.repeat(n)}1${' }'.repeat(n)} }`],
    ['catch blocks', 'js', (n) => `${'try {} catch {'.repeat(n)}${'}'.repeat(n)}`],
    ['else blocks', 'js', (n) => `${'if (a) {} else {'.repeat(n)}${'}'.repeat(n)}`],
    ['switch cases', 'js', (n) => `${'switch (a) { case 1: '.repeat(n)}${'}'.repeat(n)}`],
    ['loops', 'js', (n) => `${'do for (;;) while (a) '.repeat(n)};${' while (a)'.repeat(n)}`],
    // Each label past the limit still costs a scan of those before it: 100,000 take half a
    // minute, so by default fewer of them.
    ['labels', 'js', (n) => `${Array.from({ length: FULL ? n : 10_000 }, (_, i) => `a${i}: `).join('')};`],
    ['spread elements', 'js', (n) => `x = ${'[...'.repeat(n)}a${']'.repeat(n)};`],
    ['typeof', 'js', (n) => `x = ${'typeof '.repeat(n)}a;`],
    ['await', 'mjs', (n) => `${'await '.repeat(n)}a;`],
    ['yield', 'js', (n) => `function* g() { x = ${'yield '.repeat(n)}a; }`],
    ['exponents', 'js', (n) => `x = ${'2 ** '.repeat(n)}2;`],
    ['default parameters', 'js', (n) => `function f(${'a = ('.repeat(n)}1${')'.repeat(n)}) {}`],
    ['object patterns', 'js', (n) => `let ${'{a: '.repeat(n)}b${'}'.repeat(n)} = c;`],
    ['tagged templates', 'js', (n) => `x = a${'`${a'.repeat(n)}${'}`'.repeat(n)};`],
    ['namespaces', 'ts', (n) => `${'namespace A {'.repeat(n)}${'}'.repeat(n)}`],
    ['function types', 'ts', (n) => `let x: ${'() => '.repeat(n)}A;`],
    ['type operators', 'ts', (n) => `let x: ${'keyof '.repeat(n)}A;`],
    ['tuple types', 'ts', (n) => `let x: ${'['.repeat(n)}A${']'.repeat(n)};`],
    ['mapped types', 'ts', (n) => `type X = ${'{ [K in '.repeat(n)}A${']: K }'.repeat(n)};`],
    // The parser stops reading `<` as type arguments of a call past some depth, so this one
    // ends in an ordinary syntax error instead.
    ['type arguments of calls', 'ts', (n) => `f<${'F<'.repeat(n)}A${'>'.repeat(n + 1)}();`, 'any'],
  ];
  for (const [name, extension, source, rejection = 'panic'] of cases) {
    test(`${name} (${extension}) is a parser error, not a crash`, async () => {
      const root = tree({ [`deep.${extension}`]: HEADER + source(DEEP) });
      const file = walked(root, `deep.${extension}`);
      const result = await isolated([`${root}/*.${extension}`]);
      if (rejection === 'panic') {
        assert.deepEqual(result, panicked(file));
      } else {
        assert.equal(result.code, 'GenericFailure');
        for (const line of result.message.split('\n')) assert.ok(line.startsWith(`${file}: `), line);
      }
    });
  }
});

describe('deep but reasonable nesting still compiles', { concurrency: 4 }, () => {
  // A thousand levels is far below what real code uses and what TypeScript accepts.
  const n = 1000;
  const cases = [
    ['parentheses', 'js', `x = ${'('.repeat(n)}t("deep")${')'.repeat(n)};`],
    ['arrays', 'js', `x = ${'['.repeat(n)}t("deep")${']'.repeat(n)};`],
    ['objects', 'js', `x = ${'{a:'.repeat(n)}t("deep")${'}'.repeat(n)};`],
    ['arrow bodies', 'js', `x = ${'() => '.repeat(n)}t("deep");`],
    ['template substitutions', 'js', `x = ${'`${'.repeat(n)}t("deep")${'}`'.repeat(n)};`],
    ['JSX elements', 'jsx', `x = ${'<a>'.repeat(n)}{t("deep")}${'</a>'.repeat(n)};`],
    ['type arguments', 'ts', `x = t("deep") as ${'A<'.repeat(n)}B${'>'.repeat(n)};`],
    ['conditional types', 'ts', `x = t("deep") as ${'A extends B ? '.repeat(n)}C${' : D'.repeat(n)};`],
    ['blocks', 'js', `${'{'.repeat(n)}t("deep");${'}'.repeat(n)}`],
    ['functions', 'js', `${'function f() {'.repeat(n)}t("deep");${'}'.repeat(n)}`],
  ];
  for (const [name, extension, source] of cases) {
    test(`${name} (${extension})`, async () => {
      const root = tree({ [`nested.${extension}`]: HEADER + source });
      assert.deepEqual(await isolated([`${root}/*.${extension}`]), { keys: ['deep'] });
    });
  }
});

describe('long flat chains build deep trees', { concurrency: 4 }, () => {
  // The text does not nest, but the tree does: every pass over it must cope, or the parser
  // must refuse the file cleanly.
  const cases = [
    ['member accesses', (n) => `x = t("deep")${'.b'.repeat(n)};`],
    ['optional chains', (n) => `x = t("deep")${'?.b'.repeat(n)};`],
    ['calls', (n) => `x = t("deep")${'()'.repeat(n)};`],
    ['computed members', (n) => `x = t("deep")${'[0]'.repeat(n)};`],
    ['binary operators', (n) => `x = t("deep")${' + a'.repeat(n)};`],
    ['logical operators', (n) => `x = t("deep")${' ?? a'.repeat(n)};`],
    ['assignments', (n) => `${'a = '.repeat(n)}t("deep");`],
    ['conditionals', (n) => `x = ${'a ? b : '.repeat(n)}t("deep");`],
    ['comma sequences', (n) => `x = (t("deep")${', a'.repeat(n)});`],
    ['else-if chains', (n) => `if (a) {}${' else if (a) {}'.repeat(n)} else t("deep");`],
  ];
  for (const [name, source] of cases) {
    test(name, async () => {
      const root = tree({ 'chain.js': HEADER + source(DEEP) });
      const result = await isolated([`${root}/*.js`]);
      if (result.keys === undefined) {
        assert.deepEqual(result, panicked(walked(root, 'chain.js')));
      } else {
        assert.deepEqual(result, { keys: ['deep'] });
      }
    });
  }
});

describe('large inputs', () => {
  test(`one file of ${FULL ? 200 : 8} MB that mentions the library`, async () => {
    const lines = [];
    let size = 0;
    const target = (FULL ? 200 : 8) * 1024 * 1024;
    for (let i = 0; size < target; i++) {
      const line = `t("k${i % 1000}", { note: "${'n'.repeat(40)}" }); // ${'c'.repeat(40)}\n`;
      lines.push(line);
      size += line.length;
    }
    const root = tree({ 'big.ts': HEADER + lines.join('') });
    const result = await isolated([`${root}/*.ts`], { timeout: 600_000 });
    assert.equal(result.keys?.length, 1000, JSON.stringify(result).slice(0, 500));
    assert.equal(result.keys[0], `k0(${'n'.repeat(40)})`);
  });

  test(`${FULL ? '100,000' : '5,000'} small files`, async () => {
    const count = FULL ? 100_000 : 5_000;
    const root = `${scratch}/many`;
    for (let i = 0; i < count; i++) {
      const dir = walked(root, `d${i % 100}`);
      if (i < 100) fs.mkdirSync(dir, { recursive: true });
      fs.writeFileSync(path.join(dir, `f${i}.js`), i % 2 ? `${HEADER}t("k${i}");\n` : 'x = 1;\n');
    }
    const expected = [];
    for (let i = 1; i < count; i += 2) expected.push(`k${i}`);
    expected.sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
    assert.deepEqual(await isolated([`${root}/**/*.js`], { timeout: 600_000 }), { keys: expected });
  });

  test('a file of 4 GiB or more gives "parser panicked"', { skip: !FULL && 'set VORN_HOSTILE_FULL=1' }, async () => {
    // Sparse: only the first bytes are written; the rest reads as NUL bytes.
    const root = tree({ 'huge.js': '// @vorn-translate\n' });
    const file = walked(root, 'huge.js');
    fs.truncateSync(file, 2 ** 32 + 16);
    assert.deepEqual(await isolated([`${root}/*.js`], { timeout: 600_000 }), panicked(file));
  });
});

describe('odd bytes', { concurrency: 4 }, () => {
  const cases = [
    ['a raw NUL inside a key', `t("a\0b");`, { keys: ['a\0b'] }],
    ['NUL bytes inside a comment', `// \0\0\0\nt("c");`, { keys: ['c'] }],
    ['an escaped NUL inside a key', 't("a\\0b");', { keys: ['a\0b'] }],
    ['an escaped surrogate pair', 't("\\uD83D\\uDE00");', { keys: ['\u{1F600}'] }],
    ['a braced astral escape', 't("\\u{1F600}");', { keys: ['\u{1F600}'] }],
  ];
  for (const [name, source, expected] of cases) {
    test(name, async () => {
      const root = tree({ 'odd.js': HEADER + source });
      assert.deepEqual(await isolated([`${root}/*.js`]), expected);
    });
  }

  const rejected = [
    ['a NUL between tokens', 't("x");\0 t("y");'],
    ['only NUL bytes after the mention', `// @vorn-translate\n${'\0'.repeat(4096)}`],
    ['a lone surrogate escape in an identifier', 'let \\uD800 = 1;'],
  ];
  for (const [name, source] of rejected) {
    test(`${name} is a parser diagnostic`, async () => {
      const root = tree({ 'odd.js': HEADER + source });
      const file = walked(root, 'odd.js');
      const result = await isolated([`${root}/*.js`]);
      assert.equal(result.code, 'GenericFailure', JSON.stringify(result));
      for (const line of result.message.split('\n')) assert.ok(line.startsWith(`${file}: `), line);
    });
  }

  // What a lone surrogate becomes in a key is ours to choose; it must be one clean outcome.
  const loneSurrogates = ['t("\\uD800");', 't("\\uDC00\\uD800");', 't(`\\uDBFF`);', 't("a\\uD800b");'];
  for (const source of loneSurrogates) {
    test(`lone surrogate escape ${source}`, async () => {
      const root = tree({ 'lone.js': HEADER + source });
      const result = await isolated([`${root}/*.js`]);
      if (result.keys === undefined) assert.equal(result.code, 'GenericFailure');
      else assert.equal(result.keys.length, 1);
    });
  }

  test('surrogates encoded as UTF-8 bytes are invalid UTF-8', () => {
    const root = tree({ 'wtf8.js': Buffer.concat([Buffer.from(HEADER + 't("'), Buffer.from([0xed, 0xa0, 0x80]), Buffer.from('");')]) });
    assert.deepEqual(outcome([`${root}/*.js`]), {
      code: 'GenericFailure',
      message: `${walked(root, 'wtf8.js')}: stream did not contain valid UTF-8`,
    });
  });
});

describe('hostile patterns', () => {
  const root = tree({ 'a.txt': '', 'b/c.txt': '' });
  const a = walked(root, 'a.txt');
  const c = walked(root, 'b/c.txt');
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
  // Windows makes symbolic links only with a privilege, and wine's are links of the host.
  const noLinks = process.platform === 'win32' && 'no symbolic links for the suites on Windows';
  test('symbolic link loops are not followed', { skip: noLinks }, () => {
    const root = tree({ 'real/a.txt': '' });
    fs.symlinkSync('.', path.join(root, 'real', 'self'));
    fs.symlinkSync('..', path.join(root, 'real', 'up'));
    fs.symlinkSync('loop2', path.join(root, 'loop1'));
    fs.symlinkSync('loop1', path.join(root, 'loop2'));
    fs.symlinkSync('me', path.join(root, 'me'));
    fs.symlinkSync('a.txt', path.join(root, 'real', 'link.txt'));
    assert.deepEqual(selected([`${root}/**`]), [walked(root, 'real/a.txt')]);
    // A base directory that is a link to a directory is walked; the links inside still are not.
    assert.deepEqual(selected([`${root}/real/up/**`]), [walked(`${root}/real/up`, 'real/a.txt')]);
  });

  test('a base directory that is a link loop fails cleanly or selects nothing', { skip: noLinks }, () => {
    const root = tree({});
    fs.symlinkSync('loop', path.join(root, 'loop'));
    const result = outcome([`${root}/loop/**`]);
    if (result.keys !== undefined) assert.deepEqual(result, { keys: [] });
    else assert.match(result.message, /^IO error for operation on .*\(os error \d+\)$/);
  });

  test('an unreadable directory fails the walk', {
    skip: (process.platform === 'win32' && 'Windows has no POSIX permission bits') ||
      (process.getuid?.() === 0 && 'root reads everything'),
  }, (t) => {
    const root = tree({ 'ok.txt': '', 'closed/x.txt': '' });
    fs.chmodSync(path.join(root, 'closed'), 0);
    t.after(() => fs.chmodSync(path.join(root, 'closed'), 0o755));
    assert.deepEqual(outcome([`${root}/**`]), {
      code: 'GenericFailure',
      message: `IO error for operation on ${walked(root, 'closed')}: Permission denied (os error 13)`,
    });
  });

  test('a file replaced by a named pipe before it is read does not hang the call', { skip: spawnSync('mkfifo', ['--version']).status !== 0 && 'needs mkfifo' }, async () => {
    const root = tree({});
    const churn = spawn('sh', ['-c', 'while :; do echo "// @vorn-translate" > f.js; rm -f f.js; mkfifo f.js; rm -f f.js; done'], { cwd: root });
    try {
      const child = spawnSync(process.execPath, ['-e', `
        const { compileSync } = require(${JSON.stringify(modulePath)});
        for (const stop = Date.now() + 4000; Date.now() < stop;) {
          try { compileSync([${JSON.stringify(`${root}/*.js`)}]); } catch {}
        }`], { timeout: 30_000, encoding: 'utf8' });
      assert.equal(child.signal, null, 'compileSync hung on the pipe');
      assert.equal(child.status, 0, child.stderr);
    } finally {
      churn.kill();
    }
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
      // A file gone before its read; on Windows also its directory (error 3).
      process.platform === 'win32' ? /^.+\\f\.js: .+ \(os error [23]\)$/
        : /^.+\/f\.js: No such file or directory \(os error 2\)$/,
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
      expected.push(names.map((name) => walked(root, name)).sort());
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
  // Under AddressSanitizer (tools/sanitize.sh) the shadow memory alone exceeds any such limit,
  // and so does the address space that V8 reserves for the WebAssembly module's memory, or under
  // qemu (tools/linux-arm64/test.sh) the emulator's own code buffer.
  const skip = spawnSync('prlimit', ['--version']).status !== 0 ? 'needs prlimit'
    : (process.env.LD_PRELOAD ?? '').includes('asan') ? 'not under AddressSanitizer'
      : process.env.VORN_TRANSLATE_WASM === '1' ? 'not with the WebAssembly module'
        : process.env.VORN_QEMU_NODE !== undefined && 'not under qemu';
  test('a file too large for the memory left is one thrown error', { skip }, async () => {
    // Sparse, so it costs no disk; reading it needs 1 GiB that the limit does not leave.
    const root = tree({ 'big.js': '// @vorn-translate\n' });
    const file = walked(root, 'big.js');
    fs.truncateSync(file, 2 ** 30);
    const result = await isolated([`${root}/*.js`], {
      prefix: ['prlimit', `--as=${2 ** 30}`],
      env: { VORN_TRANSLATE_NUM_THREADS: '2' },
    });
    assert.deepEqual(result, { code: 'GenericFailure', message: `out of memory while compiling ${file}` });
  });

  test('running out of memory while parsing is one thrown error', { skip: skip || (!FULL && 'set VORN_HOSTILE_FULL=1') }, async () => {
    // 75 MB of calls: the text fits in the limit, its syntax tree does not.
    const lines = [HEADER];
    for (let i = 0; i < 3_000_000; i++) lines.push(`t("k${i % 100}", { note: "n" });\n`);
    const root = tree({ 'dense.js': lines.join('') });
    const result = await isolated([`${root}/*.js`], {
      prefix: ['prlimit', `--as=${2 ** 30}`],
      env: { VORN_TRANSLATE_NUM_THREADS: '2' },
    });
    assert.deepEqual(result, {
      code: 'GenericFailure',
      message: `out of memory while compiling ${walked(root, 'dense.js')}`,
    });
  });
});
