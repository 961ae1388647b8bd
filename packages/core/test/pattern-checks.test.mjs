// checkPatterns: a warning for each pattern that selects less (or more) than it seems to, with a
// suggestion that selects what was meant, checked against the real compile; no warning for a
// pattern that selects what it says; and the warnings through compile, watch and the CLI, which
// never change a result or an exit code.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { makeTree, packageDir, removeTree, source } from './helpers.mjs';

const { checkPatterns, compile, watch } = createRequire(import.meta.url)(packageDir);
const bin = path.join(packageDir, 'bin', 'vorn-translate.js');

const files = {
  'src/app/page.tsx': source('page'),
  'src/components/button.tsx': source('button'),
  'app/layout.jsx': source('layout'),
  'page.tsx': source('top'),
  'node_modules/dep/index.tsx': source('dependency'),
  'docs/notes.md': 'not a source',
};

// The keys (or the error's first line) of each pattern, compiled with `cwd` as working folder.
function keysOf(cwd, patterns) {
  const script = `
    const { compileSync } = require(${JSON.stringify(packageDir)});
    const out = JSON.parse(process.argv[1]).map((pattern) => {
      try { return compileSync([pattern]).translationKeys.join(' '); }
      catch (error) { return 'error: ' + error.message.split('\\n')[0]; }
    });
    process.stdout.write(JSON.stringify(out));`;
  const child = spawnSync(process.execPath, ['-e', script, JSON.stringify(patterns)], {
    cwd,
    encoding: 'utf8',
  });
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

test('each warning kind, with a suggestion that selects what was meant', () => {
  const root = makeTree(files);
  // [pattern, kinds, last suggestion, keys of the pattern, keys of the suggestion]
  const cases = [
    ['{src,app}/**/*.{tsx,jsx}', ['relative'], './{src,app}/**/*.{tsx,jsx}', '', 'button layout page'],
    ['*.tsx', ['relative'], './*.tsx', '', 'top'],
    ['page.tsx', ['relative'], './page.tsx', '', 'top'],
    ['*/app/*.tsx', ['relative'], './*/app/*.tsx', '', 'page'],
    ['src\\**\\*.tsx', ['backslash'], 'src/**/*.tsx', '', 'button page'],
    ['src\\app\\page.tsx', ['backslash'], 'src/app/page.tsx', null, 'page'],
    ['src/[app/page.tsx', ['unclosed'], 'src/\\[app/page.tsx', '', ''],
    ['src/{app,components/*.tsx', ['unclosed'], 'src/\\{app,components/*.tsx', '', ''],
    ['/*.tsx', ['empty-base'], './*.tsx', null, 'top'],
    ['./**/*.tsx', ['node-modules'], './{app,src}/**/*.tsx', null, 'button page'],
    ['**/*.tsx', ['node-modules'], './{app,src}/**/*.tsx', null, 'button page'],
    ['src/**', ['any-extension'], 'src/**/*.{js,jsx,ts,tsx}', 'button page', 'button page'],
    ['docs/*', ['any-extension'], 'docs/*.{js,jsx,ts,tsx}', null, ''],
    ['src/app/page.*', ['any-extension'], 'src/app/page.{js,jsx,ts,tsx}', 'page', 'page'],
    ['src\\**', ['backslash', 'any-extension'], 'src/**/*.{js,jsx,ts,tsx}', '', 'button page'],
    ['{src,app}/**', ['relative', 'any-extension'], './{src,app}/**/*.{js,jsx,ts,tsx}', '',
      'button layout page'],
  ];
  try {
    const patterns = cases.flatMap(([pattern, , suggestion]) => [pattern, suggestion]);
    const keys = keysOf(root, patterns);
    // The files directly in the base folder are named beside the folders.
    const [top] = checkPatterns(['./**/*.tsx'], { cwd: root });
    assert.match(top.message, /, and "\.\/\*\.tsx" for the files directly in "\."$/);
    assert.doesNotMatch(checkPatterns(['./**/*.jsx'], { cwd: root })[0].message, /directly/);
    cases.forEach(([pattern, kinds, suggestion, before, after], i) => {
      const warnings = checkPatterns([pattern], { cwd: root });
      assert.deepEqual(warnings.map((w) => w.kind), kinds, pattern);
      assert.equal(warnings.at(-1).suggestion, suggestion, pattern);
      for (const warning of warnings) {
        assert.equal(warning.pattern, pattern);
        assert.ok(warning.message.startsWith(`"${pattern}`), warning.message);
        assert.ok(!warning.message.includes('\n'), warning.message);
      }
      if (before !== null) assert.equal(keys[2 * i], before, `keys of ${pattern}`);
      assert.equal(keys[2 * i + 1], after, `keys of ${suggestion}`);
    });
  } finally {
    removeTree(root);
  }
});

test('a leading "!" excludes nothing, and a pattern is quoted on one line', () => {
  const [negation] = checkPatterns(['!src/experimental/**']);
  assert.equal(negation.kind, 'negation');
  assert.equal(negation.suggestion, null);
  assert.match(negation.message, /^"!src\/experimental\/\*\*": a leading "!" excludes nothing/);
  assert.match(negation.message, /named "!src\/experimental"/);
  const [odd] = checkPatterns(['a\nb/*.tsx\\']);
  assert.equal(odd.kind, 'unclosed');
  assert.match(odd.message, /^"a\\nb\/\*\.tsx\\": its last "\\" escapes nothing/);
});

test('no warning for a pattern that selects what it says', () => {
  const root = makeTree(files);
  // [pattern, keys it selects (null: not compiled here, as for a pattern of another folder)]
  const cases = [
    ['./{src,app}/**/*.{tsx,jsx}', 'button layout page'],
    ['{./src,./app}/**/*.{tsx,jsx}', 'button layout page'],
    ['src/**/*.tsx', 'button page'],
    ['src/**/*.{ts,tsx}', 'button page'],
    ['./*.tsx', 'top'],
    ['./page.tsx', 'top'],
    ['src/app/page.tsx', 'page'],
    ['src/*/page.tsx', 'page'],
    ['src/[a]pp/page.tsx', 'page'],
    ['src/app/\\[locale\\].tsx', ''],
    ['src/**/*.d.ts', ''],
    [`${root}/src/**/*.tsx`, 'button page'],
    ['./node_modules/dep/**/*.tsx', 'dependency'],
    ['../**/*.tsx', null],
    ['C:/work/app/src/**/*.tsx', null],
  ];
  try {
    const keys = keysOf(root, cases.map(([pattern]) => pattern));
    cases.forEach(([pattern, expected], i) => {
      assert.deepEqual(checkPatterns([pattern], { cwd: root }), [], pattern);
      if (expected !== null) assert.equal(keys[i], expected, pattern);
    });
    // The same "**" in a folder with no node_modules.
    assert.deepEqual(checkPatterns(['**/*.tsx', './**/*.tsx'], { cwd: `${root}/src` }), []);
  } finally {
    removeTree(root);
  }
});

test('checkPatterns takes any value and never throws for strings', () => {
  // Long and deeply nested patterns are read in one pass each.
  const long = 200000;
  const hostile = [
    '{'.repeat(long) + '}'.repeat(long),
    `{${'a,'.repeat(long)}./b}/x`,
    'a\\b'.repeat(long),
    '{'.repeat(long),
    '['.repeat(long),
    '\\'.repeat(long + 1),
  ];
  for (const pattern of hostile) assert.ok(Array.isArray(checkPatterns([pattern])));
  assert.deepEqual(checkPatterns(undefined), []);
  assert.deepEqual(checkPatterns(['./a.ts', 1, null]), []);
  const many = checkPatterns(['*.ts', 'src\\x.ts', '', '{', '['], { cwd: '/nonexistent' });
  assert.deepEqual(many.map((w) => [w.kind, w.suggestion]), [
    ['relative', './*.ts'],
    ['backslash', 'src/x.ts'],
    ['relative', null],
    ['relative', './{'],
    ['unclosed', './\\{'],
    ['relative', './['],
    ['unclosed', './\\['],
  ]);
});

test('compile and watch hand the warnings to onWarning and compile the same', async () => {
  const root = makeTree({ 'src/a.tsx': source('a'), 'src/b.css': '' });
  const pattern = `${root}/src/*`;
  try {
    const seen = [];
    await assert.rejects(compile([pattern], { onWarning: (w) => seen.push(w.kind) }), {
      code: 'GenericFailure',
    });
    assert.deepEqual(seen, ['any-extension']);
    const good = `${root}/src/*.tsx`;
    assert.deepEqual(await compile([good], { onWarning: () => assert.fail() }), {
      translationKeys: ['a'],
    });
    await assert.rejects(compile([pattern], { onWarning: 'no' }), TypeError);
    const watched = [];
    await new Promise((resolve) => {
      const watcher = watch([good, pattern], {
        onWarning: (w) => watched.push(w.kind),
        onResult: () => assert.fail(),
        onError: (error) => {
          watched.push(error.diagnostics.length);
          watcher.close();
          resolve();
        },
      });
    });
    assert.deepEqual(watched, ['any-extension', 1]);
  } finally {
    removeTree(root);
  }
});

test('the CLI prints each warning on stderr before it runs and keeps its exit code', () => {
  const root = makeTree(files);
  const run = (args) => spawnSync(process.execPath, [bin, ...args], { cwd: root, encoding: 'utf8' });
  try {
    const quiet = run(['*.tsx']);
    assert.equal(quiet.status, 0);
    assert.equal(quiet.stdout, '');
    assert.match(quiet.stderr, /^vorn-translate: warning: "\*\.tsx": it is walked from "\."[^\n]*"\.\/\*\.tsx"\n$/);
    const github = run(['--format', 'github', '*.tsx', 'src/**/*.tsx']);
    assert.equal(github.status, 0);
    assert.equal(github.stdout, 'button\npage\n');
    assert.match(github.stderr, /^::warning::"\*\.tsx": it is walked[^\n]*\n$/);
    const failing = run(['docs/*']);
    assert.equal(failing.status, 1);
    assert.match(failing.stderr, /^vorn-translate: warning: "docs\/\*": its last part[^\n]*\n[^\n]*Unknown file extension/);
  } finally {
    removeTree(root);
  }
});
