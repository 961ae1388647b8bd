// The guide's Vite and webpack examples, taken from README.md as they stand: `vite build` (the
// command line) on an app with vite.config.js, and webpack.config.js (CommonJS, which requires
// the ES module plugin) through webpack; each gives its keys file, and fails on a finding.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { cache, finding, makeApp, removeApp, write } from './harness.mjs';

const readme = fs.readFileSync(
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../README.md'),
  'utf8',
);

// The code block of the guide that begins with `// NAME`.
function example(name) {
  const block = readme.split('```').find((part) => part.startsWith(`js\n// ${name}\n`));
  assert.ok(block, `no example ${name} in README.md`);
  return block.slice('js\n'.length);
}

const run = (dir, args, env = {}) =>
  spawnSync(process.execPath, args, {
    cwd: dir,
    encoding: 'utf8',
    env: { ...process.env, GITHUB_ACTIONS: '', NO_COLOR: '1', ...env },
  });

const source = (key) =>
  `import translationKeys from 'virtual:vorn-translate/keys';\n` +
  `const translate = (key: string) => key;\n` +
  `export const greeting = /* @vorn-translate */ translate(${JSON.stringify(key)});\n` +
  `document.title = translationKeys.join();\n`;

test('the Vite example: vite build emits the keys, and fails on a finding', () => {
  const dir = makeApp({
    'vite.config.js': example('vite.config.js'),
    'index.html': '<!doctype html><script type="module" src="/src/main.ts"></script>\n',
    'src/main.ts': source('Hello'),
  });
  const vite = path.join(cache, 'node_modules/vite/bin/vite.js');
  try {
    const built = run(dir, [vite, 'build']);
    assert.equal(built.status, 0, built.stdout + built.stderr);
    assert.equal(
      fs.readFileSync(path.join(dir, 'dist/translation-keys.json'), 'utf8'),
      '["Hello"]\n',
    );
    const [bundle] = fs.readdirSync(path.join(dir, 'dist/assets'));
    assert.match(fs.readFileSync(path.join(dir, 'dist/assets', bundle), 'utf8'), /Hello/);

    write(dir, 'src/bad.ts', finding.source);
    const failed = run(dir, [vite, 'build']);
    assert.notEqual(failed.status, 0);
    assert.match(failed.stdout + failed.stderr, new RegExp(`src/bad.ts.*${finding.message}`, 's'));
    assert.doesNotMatch(failed.stdout, /^::error/m);
    // In a GitHub Actions job the findings are also annotations, at the compiler's position.
    const annotated = run(dir, [vite, 'build'], { GITHUB_ACTIONS: 'true' });
    assert.notEqual(annotated.status, 0);
    assert.match(
      annotated.stdout,
      new RegExp(`^::error file=src/bad\\.ts,line=\\d+,col=\\d+::${finding.message}$`, 'm'),
    );
  } finally {
    removeApp(dir);
  }
});

test('the webpack example: its CommonJS config writes the keys file, fails on a finding', () => {
  const dir = makeApp({
    'webpack.config.js': example('webpack.config.js'),
    'src/index.js': source('Hello').replace(': string', ''),
  });
  const build = [
    '-e',
    "require('webpack')(require('./webpack.config.js')).run((error, stats) => {" +
      ' if (error) throw error; console.log(stats.toString({ all: false, errors: true }));' +
      ' process.exitCode = stats.hasErrors() ? 1 : 0; });',
  ];
  try {
    const built = run(dir, build);
    assert.equal(built.status, 0, built.stdout + built.stderr);
    assert.equal(built.stderr, '');
    assert.equal(fs.readFileSync(path.join(dir, 'translation-keys.json'), 'utf8'), '["Hello"]\n');
    assert.match(fs.readFileSync(path.join(dir, 'dist/main.js'), 'utf8'), /"Hello"/);

    write(dir, 'src/bad.js', finding.source);
    const failed = run(dir, build);
    assert.equal(failed.status, 1);
    assert.match(
      failed.stdout,
      new RegExp(`ERROR in src/bad.js\\n3:${finding.column16}\\n${finding.message}`),
    );
  } finally {
    removeApp(dir);
  }
});
