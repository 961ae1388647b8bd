// Source discovery through the real module: base directories, path spelling, duplicates,
// links and walk errors. Files named *.x are probes: every selected one is reported by name.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, symlinkSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { makeTree, outcome, outcomeIn, removeTree, selected } from './helpers.mjs';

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

const notFound = 'No such file or directory (os error 2)';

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
      assert.deepEqual(selected(outcomeIn(root, patterns)), { selected: expected.sort() },
        JSON.stringify(patterns));
    }
  } finally {
    removeTree(root);
  }
});

test('absolute patterns select absolute paths; the base directory may be a file', () => {
  const root = makeTree(tree);
  try {
    assert.deepEqual(selected(outcome([path.join(root, 'src/lib/**/*.x')])), {
      selected: [path.join(root, 'src/lib/deep/er/most.x'), path.join(root, 'src/lib/util.x')],
    });
    assert.deepEqual(selected(outcome([path.join(root, 'src/a.x')])), {
      selected: [path.join(root, 'src/a.x')],
    });
    assert.deepEqual(outcome([path.join(root, 'src/app/*.ts')]), { keys: [] });
  } finally {
    removeTree(root);
  }
});

test('walk errors fail the call even when other patterns match', () => {
  const root = makeTree(tree);
  const cases = [
    [['src/**/*.x', 'nonexistent/**/*.ts'], `IO error for operation on nonexistent: ${notFound}`],
    [['!src/**/*.x'], `IO error for operation on !src: ${notFound}`],
    [['/*.ts'], `IO error for operation on : ${notFound}`],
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

test('links are never selected nor followed, except a base directory that is a link', () => {
  const root = makeTree({ 'real/a.x': '', 'real/sub/b.x': '' });
  try {
    symlinkSync(path.join(root, 'real/a.x'), path.join(root, 'file-link.x'));
    symlinkSync(path.join(root, 'real'), path.join(root, 'dir-link'));
    symlinkSync(path.join(root, 'missing'), path.join(root, 'dangling.x'));
    assert.deepEqual(selected(outcome([path.join(root, '**/*.x')])), {
      selected: [path.join(root, 'real/a.x'), path.join(root, 'real/sub/b.x')],
    });
    assert.deepEqual(selected(outcome([path.join(root, 'dir-link/**/*.x')])), {
      selected: [path.join(root, 'dir-link/a.x'), path.join(root, 'dir-link/sub/b.x')],
    });
    assert.deepEqual(outcome([path.join(root, 'file-link.x')]), { keys: [] });
  } finally {
    removeTree(root);
  }
});

test('an unreadable directory fails the call', { skip: process.getuid?.() === 0 && 'root reads everything' }, () => {
  const root = makeTree({ 'ok/a.ts': '', 'locked/b.ts': '' });
  const locked = path.join(root, 'locked');
  chmodSync(locked, 0o000);
  try {
    assert.deepEqual(outcome([path.join(root, '**/*.ts')]), {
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
    const expected = Object.keys(files).map((name) => path.join(root, name)).sort();
    assert.deepEqual(selected(outcome([path.join(root, '**/*.x')])), { selected: expected });
  } finally {
    removeTree(root);
  }
});

test('an empty directory and an empty pattern list select nothing', () => {
  const root = makeTree({});
  try {
    mkdirSync(path.join(root, 'empty'));
    assert.deepEqual(outcome([path.join(root, 'empty/**')]), { keys: [] });
    assert.deepEqual(outcome([]), { keys: [] });
  } finally {
    removeTree(root);
  }
});
