// The command line: its flags and exit codes, findings as JSON and as GitHub annotations, --out
// written only when its content changes, and --watch ended by Ctrl-C.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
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
const { githubAnnotation } = require(path.join(packageDir, 'js', 'cli.js'));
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
    [['--format', 'text', 'missing/*.ts'], 1, '', /^IO error for operation on missing: /],
    [['--version'], 0, `${version}\n`, ''],
    [['--help'], 0, /^usage: vorn-translate/, ''],
    [[], 2, '', /^usage: vorn-translate[^]*no pattern given\n$/],
    [['--bogus', 'ok/*.ts'], 2, '', /unknown option --bogus/],
    [['--format', 'xml', 'ok/*.ts'], 2, '', /unknown format xml/],
    [['ok/*.ts', '--out'], 2, '', /--out needs a value/],
    [['--json=yes', 'ok/*.ts'], 2, '', /--json takes no value/],
    [['--', '--json'], 0, '', /^vorn-translate: warning: "--json": it is walked from "\."[^\n]*"\.\/--json"\n$/],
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
    assert.equal(readFileSync(file, 'utf8'), 'a\nb\n');
    assert.deepEqual(readdirSync(root).sort(), ['keys.json', 'out', 'src']);
    // A directory is no file to replace; a symbolic link stays one, its target is written.
    assert.equal(cli(['--out', path.join(root, 'src'), 'src/*.ts'], root).status, 2);
    if (process.platform !== 'win32') {
      const link = path.join(root, 'link.txt');
      symlinkSync('target.txt', link);
      assert.equal(cli(['--out', link, 'src/*.ts'], root).status, 0);
      assert.ok(lstatSync(link).isSymbolicLink());
      assert.equal(readFileSync(path.join(root, 'target.txt'), 'utf8'), 'a\nb\n');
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
      await until(() => stderr.includes('a.ts: 1:7: '), 'finding');
      writeFileSync(path.join(root, 'src', 'a.ts'), source('a', 'b'));
      await until(() => content() === 'a\nb\n', 'second output');
      child.kill('SIGINT');
      assert.deepEqual(await exited, { code: 0, signal: null });
    } finally {
      child.kill();
      removeTree(root);
    }
  },
);
