// The command line: its flags and exit codes, findings as JSON and as GitHub annotations, --out
// written only when its content changes, and --watch ended by Ctrl-C.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync,
  lstatSync,
  readdirSync,
  readFileSync,
  statSync,
  symlinkSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { makeTree, packageDir, removeTree, source } from './helpers.mjs';

const require = createRequire(import.meta.url);
const { formatKeys, githubAnnotation, writeKeysFile } = require(path.join(packageDir, 'index.js'));
const { version } = require(path.join(packageDir, 'package.json'));
const bin = path.join(packageDir, 'bin', 'vorn-translate.js');

const cli = (args, cwd) => {
  const { status, stdout, stderr } = spawnSync(process.execPath, [bin, ...args], {
    cwd,
    encoding: 'utf8',
  });
  return { status, stdout, stderr };
};

test('flags, output and exit codes', () => {
  const root = makeTree({
    'ok/a.ts': source('y', 'x'),
    'bad/b.ts':
      "import { useTranslations } from '@vorn-translate/react';\n" +
      'const t = useTranslations();\nt(k);\n',
    'bad/c, 50%.txt': '',
  });
  // The walk spells the paths of found files in its own way on each platform.
  const spelled = (name) => cli([`bad/${name}`], root).stderr.split(': ')[0].replace(/:3:3$/, '');
  const bad = spelled('b.ts');
  const odd = spelled('c, 50%.txt');
  const escaped = (text) => text.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');
  const unknown = 'Unknown file extension: Please provide a valid file extension';
  const oddFile = escaped(odd.replace('%', '%25').replace(',', '%2C'));
  // [arguments, exit code, stdout (string or RegExp), stderr (string or RegExp)]
  const cases = [
    [['ok/*.ts'], 0, 'x\ny\n', ''],
    [['--json', 'ok/*.ts'], 0, '["x","y"]\n', ''],
    [['bad/b.ts'], 1, '', `${bad}:3:3: translation key must be a static string\n`],
    [['--json', 'bad/b.ts'], 1, `${JSON.stringify({ diagnostics: [
      { path: bad, line: 3, column: 3, message: 'translation key must be a static string' },
    ] }, null, 2)}\n`, ''],
    [['--format', 'github', 'bad/b.ts'], 1,
      `::error file=${bad},line=3,col=3::translation key must be a static string\n`, ''],
    [['--format=github', '--json', 'bad/*.txt'], 1,
      new RegExp(`^::error file=${oddFile}::${unknown}`), ''],
    [['--format', 'text', 'missing/*.ts'], 1, '', /^missing: [^\n]*\(os error [0-9]+\)\n$/],
    [['--version'], 0, new RegExp(`^${escaped(version)}\nmodule: [^\n]+, [^\n]+\n$`), ''],
    [['--check', 'ok/*.ts'], 2, '', /--check needs --out FILE/],
    [['--check', '--watch', '--out', 'k.txt', 'ok/*.ts'], 2, '', /do not go together/],
    [['--help'], 0, /^usage: vorn-translate/, ''],
    [[], 2, '', /^usage: vorn-translate[^]*no pattern given\n$/],
    [['--bogus', 'ok/*.ts'], 2, '', /unknown option --bogus/],
    [['--format', 'xml', 'ok/*.ts'], 2, '', /unknown format xml/],
    [['ok/*.ts', '--out'], 2, '', /--out needs a value/],
    [['--json=yes', 'ok/*.ts'], 2, '', /--json takes no value/],
    [['--', '--json'], 0, '', /^vorn-translate: warning: "--json": it is walked [^\n]*"\.\/--json"\n$/],
  ];
  try {
    for (const [args, status, stdout, stderr] of cases) {
      const result = cli(args, root);
      const label = args.join(' ');
      assert.equal(result.status, status, `${label}: ${result.stderr}`);
      for (const [actual, expected] of [[result.stdout, stdout], [result.stderr, stderr]]) {
        if (expected instanceof RegExp) assert.match(actual, expected, label);
        else assert.equal(actual, expected, label);
      }
    }
  } finally {
    removeTree(root);
  }
});

test('GitHub annotations escape the message and the properties', () => {
  const cases = [
    [{ path: 'a.ts', line: 1, column: 2, message: 'm' }, '::error file=a.ts,line=1,col=2::m\n'],
    [{ path: 'd:/x,y%z.ts', line: null, column: null, message: '50% a:b,c\r\nd' },
      '::error file=d%3A/x%2Cy%25z.ts::50%25 a:b,c%0D%0Ad\n'],
    [{ path: null, line: null, column: null, message: 'no path' }, '::error::no path\n'],
  ];
  for (const [diagnostic, expected] of cases) assert.equal(githubAnnotation(diagnostic), expected);
});

test('--out writes atomically and only when the content changed', () => {
  const root = makeTree({ 'src/a.ts': source('a') });
  const out = path.join(root, 'out', 'keys.json');
  writeFileSync(path.join(root, 'out'), '', { flag: 'a' }); // a file where a directory should be
  try {
    // The file's directory cannot hold it: a usage error, and nothing is left behind.
    assert.equal(cli(['--out', out, 'src/*.ts'], root).status, 2);
    const file = path.join(root, 'keys.json');
    const written = cli(['--json', '--out', file, 'src/*.ts'], root);
    assert.deepEqual(written, { status: 0, stdout: '', stderr: '' });
    assert.equal(readFileSync(file, 'utf8'), '["a"]\n');
    const past = new Date('2001-02-03T04:05:06Z');
    utimesSync(file, past, past);
    const { ino } = statSync(file);
    assert.equal(cli(['--json', '--out', file, 'src/*.ts'], root).status, 0);
    assert.equal(statSync(file).mtimeMs, past.getTime());
    assert.equal(statSync(file).ino, ino);
    // A finding leaves the file as it was.
    writeFileSync(path.join(root, 'src', 'b.ts'), 'const = ;\n// @vorn-translate');
    assert.equal(cli(['--json', '--out', file, 'src/*.ts'], root).status, 1);
    assert.equal(statSync(file).mtimeMs, past.getTime());
    writeFileSync(path.join(root, 'src', 'b.ts'), source('b'));
    assert.equal(cli(['--out', file, 'src/*.ts'], root).status, 0);
    assert.equal(readFileSync(file, 'utf8'), '["a","b"]\n');
    assert.deepEqual(readdirSync(root).sort(), ['keys.json', 'out', 'src']);
    // A directory is no file to replace; a symbolic link stays one, its target is written.
    assert.equal(cli(['--out', path.join(root, 'src'), 'src/*.ts'], root).status, 2);
    if (process.platform !== 'win32') {
      const link = path.join(root, 'link.txt');
      symlinkSync('target.txt', link);
      assert.equal(cli(['--out', link, 'src/*.ts'], root).status, 0);
      assert.ok(lstatSync(link).isSymbolicLink());
      assert.equal(readFileSync(path.join(root, 'target.txt'), 'utf8'), 'a\nb\n');
      // A file that is replaced keeps its mode.
      chmodSync(path.join(root, 'target.txt'), 0o640);
      writeFileSync(path.join(root, 'src', 'c.ts'), source('c'));
      assert.equal(cli(['--out', link, 'src/*.ts'], root).status, 0);
      assert.equal(readFileSync(link, 'utf8'), 'a\nb\nc\n');
      assert.equal(statSync(link).mode & 0o777, 0o640);
    }
  } finally {
    removeTree(root);
  }
});

test(
  '--watch rewrites --out as sources change and ends with 0 on Ctrl-C',
  { skip: process.platform === 'win32' && 'SIGINT cannot be sent to a child process on Windows' },
  async () => {
    const root = makeTree({ 'src/a.ts': source('a') });
    const out = path.join(root, 'keys.txt');
    const child = spawn(process.execPath, [bin, '--watch', '--out', out, 'src/**/*.ts'], {
      cwd: root,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const exited = new Promise((resolve) => {
      child.on('exit', (code, signal) => resolve({ code, signal }));
    });
    const until = async (predicate, what) => {
      for (let waited = 0; !predicate(); waited += 50) {
        if (waited > 60000) throw new Error(`no ${what} within 60 s; stderr: ${stderr}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
    const content = () => {
      try {
        return readFileSync(out, 'utf8');
      } catch {
        return null;
      }
    };
    try {
      await until(() => content() === 'a\n', 'first output');
      writeFileSync(path.join(root, 'src', 'a.ts'), 'const = ;\n// @vorn-translate');
      await until(() => stderr.includes('a.ts:1:7: '), 'finding');
      writeFileSync(path.join(root, 'src', 'a.ts'), source('a', 'b'));
      await until(() => content() === 'a\nb\n', 'second output');
      // Each run ends with one status line; the one after a failed run says so.
      await until(() => /the findings are gone; 2 keys, written to /.test(stderr), 'status');
      const statuses = stderr.split('\n').filter((line) => /^vorn-translate \[/.test(line));
      const written = '(the findings are gone; )?[0-9]+ keys?, (written to OUT|OUT unchanged)';
      const shapes = new RegExp(`^(${written}|[0-9]+ findings?, OUT left as it was)$`);
      for (const line of statuses) {
        assert.match(line.replace(/^[^\]]*\]: /, '').replace(out, 'OUT'), shapes);
      }
      child.kill('SIGINT');
      assert.deepEqual(await exited, { code: 0, signal: null });
    } finally {
      child.kill();
      removeTree(root);
    }
  },
);

test('every finding prints as path:line:column: message or path: message', () => {
  const root = makeTree({
    'bad/key.ts': source('k').replace("t(\"k\")", 't(k)'),
    'bad/syntax.ts': '// @vorn-translate\nconst = ;\n',
    'bad/scope.ts': '// @vorn-translate\nlet a;\nlet a;\n',
    'bad/notes.md': '',
  });
  try {
    const { status, stderr } = cli(['./bad/*.{ts,md}'], root);
    assert.equal(status, 1);
    // The base folder as the pattern spells it, then the system's separator.
    const spelled = (name) => `./bad${path.sep}${name}`;
    // The parser's own message is its business; its position is printed like the others'.
    const lines = stderr.trimEnd().split('\n').sort();
    const own = (line) => line.replace(/((syntax\.ts:2:7|scope\.ts:3:[0-9]+): ).*/, '$1…');
    assert.deepEqual(lines.map(own).map((line) => line.replace(/scope\.ts:3:[0-9]+/, 'scope.ts:3')), [
      `${spelled('key.ts')}:3:3: translation key must be a static string`,
      `${spelled('notes.md')}: Unknown file extension: Please provide a valid file extension: ` +
        '.js, .mjs, .jsx or .cjs for JavaScript, or .ts, .d.ts, .mts, .cts or .tsx for TypeScript',
      `${spelled('syntax.ts')}:2:7: …`,
      `${spelled('scope.ts')}:3: …`,
    ].sort());
  } finally {
    removeTree(root);
  }
});

test('a key or path with a line break stays whole in text, JSON and --out', () => {
  const keys = ['"quoted', 'a\nb', 'line\u2028separator', 'plain', 'tab\there'];
  const root = makeTree({ 'src/a.ts': source(...keys) });
  try {
    const text = '"\\"quoted"\n"a\\nb"\n"line\\u2028separator"\nplain\ntab\there\n';
    assert.deepEqual(cli(['src/*.ts'], root), { status: 0, stdout: text, stderr: '' });
    assert.deepEqual(JSON.parse(cli(['--json', 'src/*.ts'], root).stdout), keys);
    assert.equal(cli(['--out', 'keys.txt', 'src/*.ts'], root).status, 0);
    assert.equal(readFileSync(path.join(root, 'keys.txt'), 'utf8'), text);
    assert.equal(cli(['--out', 'keys.json', 'src/*.ts'], root).status, 0);
    assert.deepEqual(JSON.parse(readFileSync(path.join(root, 'keys.json'), 'utf8')), keys);
    if (process.platform !== 'win32') {
      writeFileSync(path.join(root, 'src', 'x\ny.md'), '');
      const github = cli(['--format', 'github', 'src/*.md'], root);
      assert.match(github.stdout, /^::error file=src\/x%0Ay\.md::Unknown file extension/);
      assert.match(cli(['src/*.md'], root).stderr, /^"src\/x\\ny\.md": Unknown file extension/);
    }
  } finally {
    removeTree(root);
  }
});

test('formatKeys and writeKeysFile give build tools the bytes of --out', () => {
  const keys = ['"quoted', 'a\nb', 'plain'];
  const root = makeTree({ 'src/a.ts': source(...keys) });
  try {
    for (const name of ['keys.txt', 'keys.json']) {
      assert.equal(cli(['--out', name, 'src/*.ts'], root).status, 0);
      const written = readFileSync(path.join(root, name), 'utf8');
      assert.equal(formatKeys(keys, { json: name.endsWith('.json') }), written);
      const copy = path.join(root, `copy-${name}`);
      writeFileSync(copy, '');
      chmodSync(copy, 0o640);
      assert.equal(writeKeysFile(copy, keys), true);
      assert.equal(readFileSync(copy, 'utf8'), written);
      if (process.platform !== 'win32') assert.equal(statSync(copy).mode & 0o777, 0o640);
      assert.equal(writeKeysFile(copy, keys), false);
    }
  } finally {
    removeTree(root);
  }
});

test('--check exits 1 on a stale keys file, shows the keys added and gone, writes nothing', () => {
  const root = makeTree({ 'src/a.ts': source('a', 'b\nc') });
  const run = (out) => cli(['--check', '--out', out, 'src/*.ts'], root);
  try {
    assert.equal(cli(['--out', 'keys.txt', 'src/*.ts'], root).status, 0);
    assert.deepEqual(run('keys.txt'), {
      status: 0, stdout: '', stderr: 'vorn-translate: keys.txt is up to date (2 keys)\n',
    });
    writeFileSync(path.join(root, 'src', 'a.ts'), source('a', 'new'));
    const past = new Date('2001-02-03T04:05:06Z');
    utimesSync(path.join(root, 'keys.txt'), past, past);
    const stale = run('keys.txt');
    assert.equal(stale.status, 1);
    assert.equal(stale.stderr, 'vorn-translate: keys.txt is out of date: 1 key added, 1 gone; ' +
      'run the same command without --check to write it\n+ new\n- "b\\nc"\n');
    assert.equal(statSync(path.join(root, 'keys.txt')).mtimeMs, past.getTime());
    const missing = run('keys.json');
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /keys\.json does not exist[^\n]*\n\+ a\n\+ new\n$/);
    assert.equal(readdirSync(root).includes('keys.json'), false);
    writeFileSync(path.join(root, 'keys.json'), '["new", "a"]');
    assert.match(run('keys.json').stderr, /holds the same keys otherwise/);
    const github = cli(['--check', '--format', 'github', '--out', 'keys.txt', 'src/*.ts'], root);
    assert.match(github.stdout, /^::error file=keys\.txt::keys\.txt is out of date/);
  } finally {
    removeTree(root);
  }
});

test('--version names the module; an unknown module setting is an error', () => {
  const run = (env) => spawnSync(process.execPath, [bin, '--version'], {
    env: { ...process.env, ...env }, encoding: 'utf8',
  });
  const { stdout } = run({});
  const loaded = require(path.join(packageDir, 'binding.js')).loaded;
  assert.equal(stdout, `${version}\nmodule: ${loaded.description}, ${loaded.file}\n`);
  const cases = [
    [{ VORN_TRANSLATE_WASM: 'true' },
      /VORN_TRANSLATE_WASM must be 1 \(the WebAssembly module\) or 0 or empty[^\n]*not "true"/],
    [{ VORN_TRANSLATE_NATIVE: 'build/x.node', VORN_TRANSLATE_WASM: '' },
      /VORN_TRANSLATE_NATIVE must be an absolute path to a \.node file, not "build\/x\.node"/],
    [{ VORN_TRANSLATE_NATIVE: path.resolve('x.node'), VORN_TRANSLATE_WASM: '1' },
      /both set: set only one/],
  ];
  for (const [env, message] of cases) {
    const result = run(env);
    assert.equal(result.status, 2);
    assert.match(result.stderr, message);
    const compiled = spawnSync(process.execPath, [bin, 'x/*.ts'], {
      env: { ...process.env, ...env }, encoding: 'utf8',
    });
    assert.equal(compiled.status, 2);
    assert.match(compiled.stderr, message);
  }
});
