'use strict';
// Finds and loads the compiler's module; the first one that loads wins:
//   VORN_TRANSLATE_NATIVE=/abs/path.node   that native file and nothing else (test tools use it)
//   VORN_TRANSLATE_WASM=1                  the WebAssembly module and nothing else
//   prebuilds/<platform>-<arch>/           the prebuilt module for this platform, CPU and C library
//   build/vorn_translate_native.node       a local source build (scripts/build.mjs)
//   wasm.js                                the WebAssembly module, which runs everywhere
// A module that fits but does not load (a C library too old, say) gives way to the next one; the
// reasons are kept for the error when none loads. Exports the module's compileSync and `loaded`,
// which module that is ({ kind, description, file }).
const fs = require('node:fs');
const path = require('node:path');

const localBuild = path.join(__dirname, 'build', 'vorn_translate_native.node');
const wasmLoader = path.join(__dirname, 'wasm.js');

function forcedNative(file) {
  if (!path.isAbsolute(file) || !file.endsWith('.node')) {
    throw new Error(
      `VORN_TRANSLATE_NATIVE must be an absolute path to a .node file, not "${file}" ` +
        '(leave it empty for the first module that loads)',
    );
  }
  try {
    return require(file);
  } catch (error) {
    throw new Error(`VORN_TRANSLATE_NATIVE names ${file}, which does not load: ${error.message}`);
  }
}

// node-gyp-build picks the file of prebuilds/<platform>-<arch>/ whose tags (node.napi.glibc.node)
// fit this process, or throws an error that names the platform it looked for.
function prebuiltPath() {
  return require('node-gyp-build').path(__dirname);
}

// The folder name of a prebuilt file ("linux-x64") and its C library tag, for its description.
function prebuiltTarget(file) {
  const platform = path.basename(path.dirname(file));
  const libc = /\.(glibc|musl)\./.exec(path.basename(file));
  return libc ? `${platform}, ${libc[1]}` : platform;
}

function candidates() {
  return [
    {
      kind: 'prebuilt',
      name: 'prebuilt module',
      file: prebuiltPath,
      describe: (file) => `prebuilt module for ${prebuiltTarget(file)}`,
    },
    { kind: 'local', name: 'local build', file: () => existing(localBuild) },
    { kind: 'wasm', name: 'WebAssembly module', file: () => existing(wasmLoader) },
  ];
}

function existing(file) {
  if (!fs.existsSync(file)) throw new Error(`${file} does not exist`);
  return file;
}

function loadFirst() {
  const reasons = [];
  for (const candidate of candidates()) {
    try {
      const file = candidate.file();
      const exports = require(file);
      const description = candidate.describe ? candidate.describe(file) : candidate.name;
      return { exports, loaded: { kind: candidate.kind, description, file } };
    } catch (error) {
      reasons.push(`  ${candidate.name}: ${String(error.message).trim().replace(/\n\s*/g, '; ')}`);
    }
  }
  const platform = `${process.platform}-${process.arch}, Node.js ${process.versions.node}`;
  throw new Error(`@vorn-translate/core: no module loads on ${platform}\n${reasons.join('\n')}`);
}

// The two settings take the values that the guide names; any other is a mistake to be told,
// not a choice to be made quietly.
function forced() {
  const { VORN_TRANSLATE_NATIVE: native = '', VORN_TRANSLATE_WASM: wasm = '' } = process.env;
  if (wasm !== '' && wasm !== '0' && wasm !== '1') {
    throw new Error(
      `VORN_TRANSLATE_WASM must be 1 (the WebAssembly module) or 0 or empty (the first module ` +
        `that loads), not "${wasm}"`,
    );
  }
  if (native !== '' && wasm === '1') {
    throw new Error('VORN_TRANSLATE_NATIVE and VORN_TRANSLATE_WASM=1 are both set: set only one');
  }
  if (native !== '') {
    const loaded = { kind: 'forced', description: 'VORN_TRANSLATE_NATIVE', file: native };
    return { exports: forcedNative(native), loaded };
  }
  if (wasm === '1') {
    const description = 'WebAssembly module (VORN_TRANSLATE_WASM=1)';
    const loaded = { kind: 'wasm', description, file: wasmLoader };
    return { exports: require(wasmLoader), loaded };
  }
  return null;
}

const { exports: native, loaded } = forced() ?? loadFirst();

module.exports = { compileSync: native.compileSync, loaded };
