// Source discovery through the real module: base directories, path spelling, duplicates,
// links and walk errors. Files named *.x are probes: every selected one is reported by name.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, symlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import {
  below, makeTree, outcome, outcomeIn, packageDir, removeTree, selected, walked,
} from './helpers.mjs';

const { baseDir } = createRequire(import.meta.url)(path.join(packageDir, 'js', 'watch.js'));

const tree = {
  'top.x': '',
  'x.x': '',
  'src/a.x': '',
  'src/app/page.x': '',
  'src/app/page.ts': 'export {};',
  'src/lib/util.x': '',
  'src/lib/deep/er/most.x': '',
  '.hidden/h.x': '',
  'node_modules/pkg/index.x': '',
};

// The system's texts for a missing base directory and for the empty path (Windows and wine word
// them differently; the native platform suite checks the descriptions).
const systemText = (pattern) => outcome([pattern]).message.replace(/^.*?: /, '');
const notFound = process.platform === 'win32' ? systemText('vorn-translate-missing/*.x')
  : 'No such file or directory (os error 2)';
const emptyPathError = process.platform === 'win32' ? systemText('vorn-translate-missing/x/*.x')
  : notFound;

// An expected path, written with "/", as the walk spells it: the base directory as the first
// pattern whose walk reaches it has it (the first walk's spelling stays), then the system's
// separator ("\\" on Windows).
function spelledAsWalked(file, patterns) {
  const bases = patterns.map(baseDir);
  const base = bases.find((b) => file === b || file.startsWith(`${b}/`));
  return base + file.slice(base.length).split('/').join(path.sep);
}

test('relative patterns are walked from their base directory', () => {
  const root = makeTree(tree);
  const all = Object.keys(tree).filter((name) => name.endsWith('.x'));
  const cases = [
    [['src/app/page.x'], ['src/app/page.x']],
    [['src/app/*.x'], ['src/app/page.x']],
    [['src/**/*.x'], ['src/a.x', 'src/app/page.x', 'src/lib/deep/er/most.x', 'src/lib/util.x']],
    [['*.x'], []],
    [['page.x'], []],
    [['*/x.x'], ['./x.x']],
    [['**/*.x'], all.map((name) => `./${name}`)],
    [['{src,lib}/**/*.x'], []],
    [['./{src,lib}/**/*.x'], ['./src/a.x', './src/app/page.x', './src/lib/deep/er/most.x',
      './src/lib/util.x']],
    [['src\\**\\*.x'], []],
    [['src/**/most.x', 'src/lib/**/most.x'], ['src/lib/deep/er/most.x']],
    [['src/app/*.x', '**/app/*.x'], ['./src/app/page.x', 'src/app/page.x']],
    [['src//app/*.x', 'src/app/*.x'], ['src//app/page.x']],
    [['src/lib/**', 'src/*.x'], ['src/a.x', 'src/lib/deep/er/most.x', 'src/lib/util.x']],
    [['!*.x'], all.map((name) => `./${name}`)],
    [['!**/*.x'], ['./.hidden/h.x', './node_modules/pkg/index.x', './src/a.x',
      './src/app/page.x', './src/lib/deep/er/most.x', './src/lib/util.x']],
    [['src/{a,app/page}.x'], ['src/a.x', 'src/app/page.x']],
    [['src/[ab].x', 'src/ap?/p*.x'], ['src/a.x', 'src/app/page.x']],
    [['src/a.x/*.ts', 'src/a.x'], ['src/a.x']],  // a base directory that is a file
  ];
  try {
    for (const [patterns, expected] of cases) {
      const spelled = expected.map((file) => spelledAsWalked(file, patterns)).sort();
      assert.deepEqual(selected(outcomeIn(root, patterns)), { selected: spelled },
        JSON.stringify(patterns));
    }
  } finally {
    removeTree(root);
  }
});

test('absolute patterns select absolute paths; the base directory may be a file', () => {
  const root = makeTree(tree);
  try {
    assert.deepEqual(selected(outcome([below(root, 'src/lib/**/*.x')])), {
      selected: [walked(`${root}/src/lib`, 'deep/er/most.x'), walked(`${root}/src/lib`, 'util.x')],
    });
    assert.deepEqual(selected(outcome([below(root, 'src/a.x')])), {
      selected: [walked(`${root}/src`, 'a.x')],
    });
    assert.deepEqual(outcome([below(root, 'src/app/*.ts')]), { keys: [] });
  } finally {
    removeTree(root);
  }
});

test('walk errors fail the call even when other patterns match', () => {
  const root = makeTree(tree);
  const cases = [
    [['src/**/*.x', 'nonexistent/**/*.ts'], `IO error for operation on nonexistent: ${notFound}`],
    [['!src/**/*.x'], `IO error for operation on !src: ${notFound}`],
    [['/*.ts'], `IO error for operation on : ${emptyPathError}`],
  ];
  try {
    for (const [patterns, message] of cases) {
      assert.deepEqual(outcomeIn(root, patterns), { code: 'GenericFailure', message },
        JSON.stringify(patterns));
    }
  } finally {
    removeTree(root);
  }
});

// Windows makes symbolic links only with a privilege, and wine's are links of the host that its
// programs do not see as such; the native suite's junction row stands in there.
const onWindows = process.platform === 'win32';

test('links are never selected nor followed, except a base directory that is a link',
  { skip: onWindows && 'no symbolic links for the suites on Windows' }, () => {
  const root = makeTree({ 'real/a.x': '', 'real/sub/b.x': '' });
  try {
    symlinkSync(walked(root, 'real/a.x'), walked(root, 'file-link.x'));
    symlinkSync(walked(root, 'real'), walked(root, 'dir-link'));
    symlinkSync(walked(root, 'missing'), walked(root, 'dangling.x'));
    assert.deepEqual(selected(outcome([below(root, '**/*.x')])), {
      selected: [walked(root, 'real/a.x'), walked(root, 'real/sub/b.x')],
    });
    assert.deepEqual(selected(outcome([below(root, 'dir-link/**/*.x')])), {
      selected: [walked(`${root}/dir-link`, 'a.x'), walked(`${root}/dir-link`, 'sub/b.x')],
    });
    assert.deepEqual(outcome([below(root, 'file-link.x')]), { keys: [] });
  } finally {
    removeTree(root);
  }
});

test('an unreadable directory fails the call', {
  skip: (onWindows && 'Windows has no POSIX permission bits') ||
    (process.getuid?.() === 0 && 'root reads everything'),
}, () => {
  const root = makeTree({ 'ok/a.ts': '', 'locked/b.ts': '' });
  const locked = walked(root, 'locked');
  chmodSync(locked, 0o000);
  try {
    assert.deepEqual(outcome([below(root, '**/*.ts')]), {
      code: 'GenericFailure',
      message: `IO error for operation on ${locked}: Permission denied (os error 13)`,
    });
  } finally {
    chmodSync(locked, 0o755);
    removeTree(root);
  }
});

test('deep trees are walked in full', () => {
  const segments = Array.from({ length: 40 }, (_, i) => `d${i}`);
  const files = {};
  for (let depth = 1; depth <= segments.length; depth += 1) {
    files[`${segments.slice(0, depth).join('/')}/f.x`] = '';
    files[`${segments.slice(0, depth).join('/')}/g.x`] = '';
  }
  const root = makeTree(files);
  try {
    const expected = Object.keys(files).map((name) => walked(root, name)).sort();
    assert.deepEqual(selected(outcome([below(root, '**/*.x')])), { selected: expected });
  } finally {
    removeTree(root);
  }
});

test('an empty directory and an empty pattern list select nothing', () => {
  const root = makeTree({});
  try {
    mkdirSync(walked(root, 'empty'));
    assert.deepEqual(outcome([below(root, 'empty/**')]), { keys: [] });
    assert.deepEqual(outcome([]), { keys: [] });
  } finally {
    removeTree(root);
  }
});
