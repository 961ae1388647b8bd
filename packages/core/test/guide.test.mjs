// The user's guide runs as written: each fenced block of README.md, in order, in one temporary
// project whose node_modules holds this package and whose `npx vorn-translate` is its command
// line. Source examples give exactly the keys and findings that their comments state; API
// examples print what they say; every command prints what the guide shows. The install and the
// source build are the packaging test's (tools/package-test.sh), which runs them on the packed
// tarball; the TypeScript examples are type-checked with the package's types (tools/types).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { guideBlocks, guideFile } from './guide-blocks.mjs';
import { compileSync, makeTree, packageDir, removeTree } from './helpers.mjs';

const bin = path.join(packageDir, 'bin', 'vorn-translate.js');
// What the packaging test runs in place of these commands.
const packagingCommands = [
  'npm install --save-dev @vorn-translate/core',
  'npx vorn-translate --build-from-source',
];

// The keys and findings that a source example's comments state: `→ a, b` or `→ nothing` for
// the keys of a line, `finding: message` for a finding on that line.
function stated(text) {
  const keys = new Set();
  const findings = [];
  text.split('\n').forEach((line, i) => {
    const arrow = /→ (.*?)(?: \*\/\})?$/.exec(line);
    if (arrow && arrow[1] !== 'nothing') for (const key of arrow[1].split(', ')) keys.add(key);
    const finding = /finding: (.*)$/.exec(line);
    if (finding) findings.push(`${i + 1}: ${finding[1]}`);
  });
  return { keys: [...keys].sort(), findings, annotated: /→ |finding: /.test(text) };
}

function compiledAlone(block) {
  const dir = makeTree({ [`example.${block.lang}`]: block.text });
  try {
    return { keys: compileSync([`${dir}/example.${block.lang}`]).translationKeys, findings: [] };
  } catch (error) {
    if (!error.diagnostics) throw error;
    return { keys: [], findings: error.diagnostics.map((d) => `${d.line}: ${d.message}`) };
  }
}

function checkSource(block) {
  const expected = stated(block.text);
  assert.ok(expected.annotated, 'a source example states its keys or findings');
  const actual = compiledAlone(block);
  assert.deepEqual([...actual.keys].sort(), expected.keys);
  assert.deepEqual(actual.findings, expected.findings);
}

// A command of the guide in the project: its output (stdout and stderr in the order written).
function run(project, command) {
  const result = spawnSync('sh', ['-c', `${command} 2>&1`], {
    cwd: project,
    encoding: 'utf8',
    env: { ...process.env, PATH: [path.join(project, '.bin'), process.env.PATH].join(':') },
  });
  return { status: result.status, output: result.stdout };
}

// "…" in an expected line stands for any text.
function matchesLine(actual, expected) {
  const parts = expected.split('…').map((part) => part.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&'));
  return new RegExp(`^${parts.join('.*')}$`).test(actual);
}

function checkConsole(project, block) {
  const sessions = block.text.trimEnd().split(/^\$ /m).filter(Boolean);
  for (const session of sessions) {
    const [command, ...expected] = session.replace(/\n$/, '').split('\n');
    const { output } = run(project, command);
    const lines = output === '' ? [] : output.replace(/\n$/, '').split('\n');
    const same =
      lines.length === expected.length && lines.every((line, i) => matchesLine(line, expected[i]));
    assert.ok(same, `$ ${command}\nexpected:\n${expected.join('\n')}\nactual:\n${output}`);
  }
}

function checkCommands(project, commands) {
  for (const command of commands) {
    if (packagingCommands.includes(command)) continue;
    const { status, output } = run(project, command);
    assert.equal(status, 0, `${command}\n${output}`);
  }
}

function checkApi(project, block, index) {
  const file = path.join(project, `api-${index}.${/^import /m.test(block.text) ? 'mjs' : 'cjs'}`);
  writeFileSync(file, block.text);
  const result = spawnSync(process.execPath, [file], { cwd: project, encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stderr, '');
  const prints = [...block.text.matchAll(/\/\/ prints: (.*)$/gm)].map((m) => m[1]);
  assert.deepEqual(result.stdout.trimEnd().split('\n'), prints);
}

// The project: this package as its dependency, and `npx vorn-translate` as its command line.
function makeProject() {
  const project = makeTree({ 'package.json': '{ "name": "guide-example", "private": true }\n' });
  mkdirSync(path.join(project, 'node_modules', '@vorn-translate'), { recursive: true });
  symlinkSync(packageDir, path.join(project, 'node_modules', '@vorn-translate', 'core'), 'dir');
  const npx = path.join(project, '.bin', 'npx');
  mkdirSync(path.dirname(npx));
  writeFileSync(npx, `#!/bin/sh
[ "$1" = vorn-translate ] || { echo "npx: only vorn-translate here" >&2; exit 127; }
shift
exec "${process.execPath}" "${bin}" "$@"
`);
  chmodSync(npx, 0o755);
  return project;
}

// A copy of the package's code and tests (as the sanitizer runs use) may come without its guide.
const skip =
  (process.platform === 'win32' && 'the guide\'s commands are for a POSIX shell') ||
  (!existsSync(guideFile) && 'this copy of the package has no README.md');

test('every block of the guide runs as written', { skip }, async (t) => {
  const blocks = guideBlocks();
  const project = makeProject();
  try {
    for (const [index, block] of blocks.entries()) {
      await t.test(`README.md:${block.line} (${block.kind ?? block.lang})`, () => {
        if (block.file) {
          mkdirSync(path.dirname(path.join(project, block.file)), { recursive: true });
          writeFileSync(path.join(project, block.file), block.text);
        }
        if (block.kind === 'source') checkSource(block);
        else if (block.kind === 'api') checkApi(project, block, index);
        else if (block.kind === 'console') checkConsole(project, block);
        else if (block.kind === 'sh') checkCommands(project, block.text.trim().split('\n'));
        else if (block.kind === 'yaml') {
          const commands = [...block.text.matchAll(/^\s*run: (.*)$/gm)].map((m) => m[1]);
          assert.ok(commands.length > 0);
          checkCommands(project, commands);
        } else assert.equal(block.kind, 'types', `a block of no kind that runs: ${block.lang}`);
      });
    }
  } finally {
    removeTree(project);
  }
  assert.ok(blocks.some((block) => block.kind === 'types'));
  // Each command left to the packaging test is one that it runs.
  const packaged = blocks.filter((b) => b.kind === 'sh').flatMap((b) => b.text.trim().split('\n'));
  for (const command of packagingCommands) assert.ok(packaged.includes(command), command);
});
