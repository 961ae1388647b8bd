// How an installed copy of the package finds its module (binding.js) and what its source build
// does without a prebuilt module (scripts/build.mjs). Each case is a copy of the package's
// loader in node_modules/@vorn-translate/core of a temporary project, with stand-ins for the
// modules: a corrupt prebuilt file, the real native build, and a wasm.js that says it ran.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  chmodSync,
  copyFileSync,
  cpSync,
  existsSync,
  mkdirSync,
  readFileSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { makeTree, packageDir, patternPath, removeTree, source } from './helpers.mjs';

const require = createRequire(import.meta.url);
const nativeBuild =
  process.env.VORN_TRANSLATE_NATIVE || path.join(packageDir, 'build', 'vorn_translate_native.node');
const prebuilt = `prebuilds/${process.platform}-${process.arch}/node.napi.glibc.node`;
const fakeWasm = "module.exports = { compileSync: () => ({ translationKeys: ['from wasm'] }) };\n";

// An installed copy with the given stand-ins: { prebuilt: 'corrupt' | 'native', local, wasm }.
function installedCopy({ prebuilt: prebuiltKind, local, wasm }) {
  const project = makeTree({ 'package.json': '{}' });
  const copy = path.join(project, 'node_modules', '@vorn-translate', 'core');
  mkdirSync(path.join(copy, 'scripts'), { recursive: true });
  for (const file of ['binding.js', 'package.json', 'scripts/build.mjs']) {
    copyFileSync(path.join(packageDir, file), path.join(copy, file));
  }
  const loaderDir = path.dirname(require.resolve('node-gyp-build/package.json'));
  // A copy, not a link: wine makes neither symbolic links nor junctions.
  cpSync(loaderDir, path.join(project, 'node_modules', 'node-gyp-build'), { recursive: true });
  const place = (relative, source) => {
    mkdirSync(path.dirname(path.join(copy, relative)), { recursive: true });
    copyFileSync(source, path.join(copy, relative));
  };
  if (prebuiltKind === 'corrupt') place(prebuilt, path.join(packageDir, 'package.json'));
  if (prebuiltKind === 'native') place(prebuilt, nativeBuild);
  if (local) place('build/vorn_translate_native.node', nativeBuild);
  if (wasm) writeFileSync(path.join(copy, 'wasm.js'), fakeWasm);
  return { project, copy };
}

// Loads the copy's binding.js in a fresh process: the keys of an empty pattern list (the fake
// wasm.js gives its own) and the module files that were loaded, or the error.
function load(copy, env = {}) {
  const script = `
    try {
      const binding = require('./binding.js');
      const loaded = Object.keys(require.cache).filter((f) => /(\\.node|wasm\\.js)$/.test(f));
      console.log(JSON.stringify({ keys: binding.compileSync([]).translationKeys,
        loaded: loaded.map((f) => require('path').relative(__dirname, f)) }));
    } catch (error) { console.log(JSON.stringify({ error: error.message })); }`;
  const environment = { ...process.env, VORN_TRANSLATE_NATIVE: '', VORN_TRANSLATE_WASM: '' };
  const result = spawnSync(process.execPath, ['-e', script], {
    cwd: copy,
    env: { ...environment, ...env },
    encoding: 'utf8',
  });
  assert.equal(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

// Each case: the stand-ins, the environment, the files that must be loaded (relative to the copy,
// or absolute) and the keys of an empty pattern list.
const cases = [
  {
    name: 'a prebuilt module that fits wins',
    standIns: { prebuilt: 'native', local: true, wasm: true },
    loaded: [prebuilt],
  },
  {
    name: 'a prebuilt module that does not load gives way to the local build',
    standIns: { prebuilt: 'corrupt', local: true, wasm: true },
    loaded: ['build/vorn_translate_native.node'],
  },
  { name: 'without a native module the WebAssembly module is used',
    standIns: { prebuilt: 'corrupt', wasm: true }, loaded: ['wasm.js'], keys: ['from wasm'] },
  { name: 'VORN_TRANSLATE_WASM=1 takes the WebAssembly module over a native one',
    standIns: { prebuilt: 'native', local: true, wasm: true }, env: { VORN_TRANSLATE_WASM: '1' },
    loaded: ['wasm.js'], keys: ['from wasm'] },
  { name: 'VORN_TRANSLATE_NATIVE takes the named file over everything',
    standIns: { prebuilt: 'corrupt', wasm: true }, env: { VORN_TRANSLATE_NATIVE: nativeBuild },
    loaded: [nativeBuild] },
];

test('the loader takes the first module that loads', async (t) => {
  for (const { name, standIns, env, loaded, keys = [] } of cases) {
    await t.test(name, () => {
      const { project, copy } = installedCopy(standIns);
      try {
        const result = load(copy, env);
        assert.deepEqual(result.keys, keys);
        assert.deepEqual(result.loaded.map((file) => path.resolve(copy, file)),
          loaded.map((file) => path.resolve(copy, file)));
      } finally {
        removeTree(project);
      }
    });
  }
});

test('when nothing loads, the error gives every reason', () => {
  const { project, copy } = installedCopy({ prebuilt: 'corrupt' });
  try {
    const { error } = load(copy);
    assert.match(error, new RegExp(`no module loads on ${process.platform}-${process.arch}`));
    assert.match(error, /prebuilt module: .*node\.napi\.glibc\.node/);
    assert.match(error, /local build: .*vorn_translate_native\.node does not exist/);
    assert.match(error, /WebAssembly module: .*wasm\.js does not exist/);
  } finally {
    removeTree(project);
  }
});

test('VORN_TRANSLATE_NATIVE must be an absolute path', () => {
  const { project, copy } = installedCopy({ prebuilt: 'native' });
  try {
    const { error } = load(copy, { VORN_TRANSLATE_NATIVE: 'build/x.node' });
    assert.match(error, /must be an absolute path/);
  } finally {
    removeTree(project);
  }
});

// Electron and other hosts export Node-API from a program that is not called node.exe; the
// module binds its imports to whichever program loaded it.
test('on Windows, a host program of another name loads the module', {
  skip: process.platform !== 'win32' && 'the binding of imports to node.exe is Windows\'s',
}, () => {
  const dir = makeTree({
    'src/app.ts': source('hosted'),
    'run.js': `const { compileSync } = require(process.argv[2]);
require('fs').writeFileSync(process.argv[3],
  JSON.stringify(compileSync([process.argv[4]]).translationKeys));\n`,
  });
  try {
    const host = path.join(dir, 'host.exe');
    copyFileSync(process.execPath, host);
    const out = path.join(dir, 'keys.json');
    // Node under wine writes nothing to a pipe: the result comes back in a file.
    const run = spawnSync(host, [path.join(dir, 'run.js'), nativeBuild, out,
      `${patternPath(dir)}/src/**/*.ts`], { stdio: 'ignore' });
    assert.equal(run.status, 0);
    assert.deepEqual(JSON.parse(readFileSync(out, 'utf8')), ['hosted']);
  } finally {
    removeTree(dir);
  }
});

// The source build of an installed copy on a PATH of node and the given stand-ins for cmake and
// c++ alone.
function buildFromSource(copy, tools) {
  const bin = path.join(copy, '..', '..', '.bin-for-test');
  mkdirSync(bin, { recursive: true });
  for (const [name, script] of Object.entries(tools)) {
    const file = path.join(bin, name);
    writeFileSync(file, script);
    chmodSync(file, 0o755);
  }
  symlinkSync(process.execPath, path.join(bin, 'node'));
  const env = { ...process.env, PATH: bin, CXX: '' };
  return spawnSync(process.execPath, ['scripts/build.mjs'], { cwd: copy, env, encoding: 'utf8' });
}

const onWindows = { skip: process.platform === 'win32' && 'the stand-ins are shell scripts' };

test('the package has no install script: a source build is asked for', () => {
  const { scripts } = JSON.parse(readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
  for (const name of ['preinstall', 'install', 'postinstall', 'prepare']) {
    assert.equal(scripts[name], undefined, name);
  }
});

test('the source build names what it lacks, and a failure its log', onWindows, async (t) => {
  const failing = '#!/bin/sh\necho "cmake: broken on purpose" >&2\nexit 1\n';
  const rows = [
    { name: 'no compiler, no cmake', tools: {}, says: /needs cmake and a C\+\+20 compiler \(c\+\+/ },
    { name: 'a compiler but no cmake', tools: { 'c++': failing }, says: /needs cmake on the PATH/ },
    {
      name: 'a source build that fails',
      tools: { cmake: failing, 'c++': failing },
      says: /source build for .* failed \(cmake exited with code 1; its log is .*build\.log\)/,
    },
  ];
  for (const { name, tools, says } of rows) {
    await t.test(name, () => {
      const { project, copy } = installedCopy({ prebuilt: 'corrupt' });
      try {
        const result = buildFromSource(copy, tools);
        assert.equal(result.status, 1);
        assert.equal(result.stdout, '');
        assert.equal(result.stderr.trimEnd().split('\n').length, 1, result.stderr);
        assert.match(result.stderr, says);
        const log = path.join(copy, 'build', 'build.log');
        if (tools.cmake) assert.match(readFileSync(log, 'utf8'), /broken on purpose/);
      } finally {
        removeTree(project);
      }
    });
  }
});

test('the source build builds nothing when a prebuilt module loads', onWindows, () => {
  const { project, copy } = installedCopy({ prebuilt: 'native' });
  try {
    const cmake = '#!/bin/sh\ntouch "$PWD/cmake-ran"\nexit 1\n';
    const result = buildFromSource(copy, { cmake, 'c++': '' });
    assert.equal(result.status, 0);
    assert.match(result.stderr, /^vorn-translate: the prebuilt module for [^\n]* loads[^\n]*nothing to build\n$/);
    assert.equal(existsSync(path.join(copy, 'cmake-ran')), false);
    assert.equal(existsSync(path.join(copy, 'build')), false);
  } finally {
    removeTree(project);
  }
});
