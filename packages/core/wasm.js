'use strict';
// The WebAssembly build of the module (wasm32-wasi), for platforms with no native one: the same
// compileSync, with Node-API from emnapi and the file system from Node's WASI.
//
// The module runs on a thread of its own. The parser recurses up to 4096 levels deep, and every
// level is a WebAssembly frame on the JavaScript stack, which on the main thread holds about
// 1,500 of them; the thread gets a stack as large as the native pool's. compileSync posts the
// patterns there and sleeps until the answer is back, so it stays synchronous. The instance
// lives as long as the process, like the native pool, and is replaced after a fatal failure.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  MessageChannel,
  Worker,
  receiveMessageOnPort,
  workerData,
} = require('node:worker_threads');
const { readPatterns } = require('./js/patterns.js');

const kThreadMarker = 'vorn-translate WebAssembly thread';
const kThreadStackMb = 64;

// Packed: prebuilds/wasm32-wasi/; in the workspace: tools/wasm32/build.sh's output.
function wasmFile() {
  const candidates = [
    path.join(__dirname, 'prebuilds', 'wasm32-wasi', 'vorn_translate_native.wasm'),
    path.join(__dirname, 'build-wasm32', 'vorn_translate_native.wasm'),
  ];
  const found = candidates.find((file) => fs.existsSync(file));
  if (!found) throw new Error(`no WebAssembly module: none of ${candidates.join(', ')} exists`);
  return found;
}

// Node's WASI announces itself as experimental when it is first loaded; that one warning is
// for the package's author, not its user, and is held back. Every other warning passes.
function requireWasi() {
  const emitWarning = process.emitWarning;
  process.emitWarning = function (warning, ...rest) {
    const type = typeof rest[0] === 'string' ? rest[0] : rest[0]?.type;
    if (type === 'ExperimentalWarning' && /^WASI\b/.test(String(warning))) return;
    return emitWarning.call(this, warning, ...rest);
  };
  try {
    return require('node:wasi');
  } finally {
    process.emitWarning = emitWarning;
  }
}

// Node 20 calls its WASI functions from WebAssembly through V8's fast calls, which crash the
// process when the module's memory starts at 64 MiB or more; through a JavaScript function in
// between they take the ordinary path.
function slowCalls(wasiImport) {
  const wrapped = {};
  for (const [name, call] of Object.entries(wasiImport)) {
    wrapped[name] = typeof call === 'function' ? (...args) => call(...args) : call;
  }
  return wrapped;
}

function moduleError(code, message) {
  return Object.assign(new Error(message), { code });
}

// An instance of the module with its own Node-API context. `fatal` is set once a failure left
// the instance unusable (its stack and heap as they were when the call broke off).
function instantiate(wasmModule) {
  const { instantiateNapiModuleSync } = require('@emnapi/core');
  const { createContext } = require('@emnapi/runtime');
  const { WASI } = requireWasi();
  // The host's root is the one preopened directory; wasi-libc resolves relative paths against
  // the working directory that every call sets (vorn_prepare_call).
  const wasi = new WASI({ version: 'preview1', args: [], env: {}, preopens: { '/': '/' },
    returnOnExit: true });
  const state = { memory: null, fatal: false };
  const text = (pointer, length) =>
    Buffer.from(state.memory.buffer, pointer, length).toString('utf8');
  const host = {
    error_number: (name, length) => os.constants.errno[text(name, length)] ?? -1,
    fail(reason, length) {
      state.fatal = true;
      throw moduleError('GenericFailure', text(reason, length));
    },
  };
  const { instance, napiModule } = instantiateNapiModuleSync(wasmModule, {
    context: createContext(),
    wasi,
    overwriteImports(imports) {
      imports.wasi_snapshot_preview1 = slowCalls(wasi.wasiImport);
      imports.vorn = host;
      return imports;
    },
  });
  state.memory = instance.exports.memory;
  return { state, exports: instance.exports, compileSync: napiModule.exports.compileSync };
}

// Calls compileSync of the instance from the host's working directory.
function compileIn(binding, patterns, cwd) {
  const { exports } = binding;
  const bytes = Buffer.from(cwd, 'utf8');
  const pointer = exports.malloc(bytes.length + 1);
  new Uint8Array(binding.state.memory.buffer, pointer, bytes.length).set(bytes);
  const status = exports.vorn_prepare_call(pointer, bytes.length);
  exports.free(pointer);
  if (status !== 0 && patterns.some((pattern) => !pattern.startsWith('/'))) {
    const directory = cwd ? ` ${cwd}` : '';
    throw moduleError('GenericFailure', `IO error for operation on the working directory` +
      `${directory}: it cannot be entered (os error ${status})`);
  }
  return binding.compileSync(patterns);
}

// The thread's side: one call at a time, each answered on the port, then the caller woken.
function serve({ port, signal, file }) {
  let wasmModule = null;
  let binding = null;
  port.on('message', ({ patterns, cwd }) => {
    let answer;
    try {
      wasmModule ??= new WebAssembly.Module(fs.readFileSync(file));
      binding ??= instantiate(wasmModule);
      answer = { keys: compileIn(binding, patterns, cwd).translationKeys };
    } catch (error) {
      // The module's own errors leave it intact; a trap, an exhausted stack or a failure
      // reported through `fail` does not.
      if (binding?.state.fatal || !isModuleError(error)) binding = null;
      answer = { error: errorFields(error) };
    }
    port.postMessage(answer);
    Atomics.store(signal, 0, 1);
    Atomics.notify(signal, 0);
  });
}

// An error that the module threw with its code, as against a trap of the WebAssembly machine.
function isModuleError(error) {
  return typeof error?.code === 'string' && !(error instanceof WebAssembly.RuntimeError);
}

function errorFields(error) {
  if (isModuleError(error)) return { code: error.code, message: String(error.message) };
  const what = error instanceof Error ? error.message : String(error);
  return { code: 'GenericFailure', message: `internal error in the WebAssembly module: ${what}` };
}

// The caller's side.
let file = null;
let thread = null;
let localBinding = null;

function startThread() {
  const signal = new Int32Array(new SharedArrayBuffer(4));
  const { port1, port2 } = new MessageChannel();
  const worker = new Worker(__filename, {
    workerData: { [kThreadMarker]: true, port: port2, signal, file },
    transferList: [port2],
    resourceLimits: { stackSizeMb: kThreadStackMb },
  });
  // Neither keeps the process alive; the thread ends with it.
  worker.unref();
  port1.unref();
  return { port: port1, signal };
}

function callThread(patterns, cwd) {
  thread ??= startThread();
  Atomics.store(thread.signal, 0, 0);
  thread.port.postMessage({ patterns, cwd });
  while (Atomics.load(thread.signal, 0) === 0) Atomics.wait(thread.signal, 0, 0);
  const { keys, error } = receiveMessageOnPort(thread.port).message;
  if (error) throw moduleError(error.code, error.message);
  return { translationKeys: keys };
}

function compileSync(argument) {
  const { strings, rejected } = readPatterns(argument);
  if (strings) {
    let cwd;
    try {
      cwd = process.cwd();
    } catch {
      cwd = '';
    }
    return callThread(strings, cwd);
  }
  // A bad argument fails before anything is walked: an instance on this thread gives the
  // native module's error for it, word for word.
  localBinding ??= instantiate(new WebAssembly.Module(fs.readFileSync(file)));
  return localBinding.compileSync(rejected);
}

if (workerData?.[kThreadMarker]) {
  serve(workerData);
} else {
  // A missing module fails the require, so that the loader can say why. The thread is started
  // at once: it boots (some 50 ms) while the caller goes on towards its call.
  file = wasmFile();
  thread = startThread();
  module.exports = { compileSync };
}
