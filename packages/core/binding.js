'use strict';
// Finds and loads the compiler's module; the first one that loads wins:
//   VORN_TRANSLATE_NATIVE=/abs/path.node   that native file and nothing else (test tools use it)
//   VORN_TRANSLATE_WASM=1                  the WebAssembly module and nothing else
//   prebuilds/<platform>-<arch>/           the prebuilt module for this platform, CPU and C library
//   build/vorn_translate_native.node       a local source build (scripts/build.mjs)
//   wasm.js                                the WebAssembly module, which runs everywhere
// A module that fits but does not load (a C library too old, say) gives way to the next one; the
// reasons are kept for the error when none loads.
const fs = require('node:fs');
const path = require('node:path');

const localBuild = path.join(__dirname, 'build', 'vorn_translate_native.node');
const wasmLoader = path.join(__dirname, 'wasm.js');

function forcedNative(file) {
  if (!path.isAbsolute(file)) {
    throw new Error(`VORN_TRANSLATE_NATIVE must be an absolute path to a .node file: "${file}"`);
  }
  return require(file);
}

// node-gyp-build picks the file of prebuilds/<platform>-<arch>/ whose tags (node.napi.glibc.node)
// fit this process, or throws an error that names the platform it looked for.
function prebuiltPath() {
  return require('node-gyp-build').path(__dirname);
}

function candidates() {
  return [
    { name: 'prebuilt module', file: prebuiltPath },
    { name: 'local build', file: () => existing(localBuild) },
    { name: 'WebAssembly module', file: () => existing(wasmLoader) },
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
      return require(candidate.file());
    } catch (error) {
      reasons.push(`  ${candidate.name}: ${String(error.message).trim().replace(/\n\s*/g, '; ')}`);
    }
  }
  const platform = `${process.platform}-${process.arch}, Node.js ${process.versions.node}`;
  throw new Error(`@vorn-translate/core: no module loads on ${platform}\n${reasons.join('\n')}`);
}

function load() {
  const { VORN_TRANSLATE_NATIVE: native, VORN_TRANSLATE_WASM: wasm } = process.env;
  if (native) return forcedNative(native);
  if (wasm === '1') return require(wasmLoader);
  return loadFirst();
}

module.exports = load();
