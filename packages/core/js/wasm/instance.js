'use strict';
// One instance of the WebAssembly module, with its own memory and Node-API context: the one
// that runs a call (wasm.js) and each helper (helper.js) make theirs here.
const fs = require('node:fs');
const os = require('node:os');

// Every thread that runs the module gets a stack as large as the native pool's: the parser
// recurses up to 4096 levels deep, and each level is a WebAssembly frame on the JavaScript
// stack, which the main thread's holds about 1,500 of.
const kThreadStackMb = 64;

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

// The pool's imports of an instance that never runs a call: a helper's.
const noJobs = {
  processors: () => 1,
  start_jobs: () => 0,
  next_job: () => -1,
  finish_jobs: () => 0,
  take_answer: () => 0,
};

function newWasi(env) {
  const { WASI } = requireWasi();
  // The host's root is the one preopened directory; wasi-libc resolves relative paths against
  // the working directory that every call sets (vorn_prepare_call).
  return new WASI({ version: 'preview1', args: [], env, preopens: { '/': '/' },
    returnOnExit: true });
}

// The entries of the directory at `where` (bytes; relative to `cwd`) for platform/wasi's
// directory.cpp: for each, its type (0 file, 1 directory, 2 link, 3 other), the length of its
// name and the name's bytes. Or, failed, the name of the error.
function listDirectory(cwd, where) {
  const absolute = where[0] === 0x2f ? where : Buffer.concat([Buffer.from(`${cwd}/`), where]);
  let entries;
  try {
    entries = fs.readdirSync(absolute, { withFileTypes: true, encoding: 'buffer' });
  } catch (error) {
    return { failed: true, bytes: Buffer.from(String(error.code ?? 'EIO')) };
  }
  const bytes = Buffer.allocUnsafe(entries.reduce((sum, entry) => sum + 5 + entry.name.length, 0));
  let at = 0;
  for (const entry of entries) {
    bytes[at] = entry.isFile() ? 0 : entry.isDirectory() ? 1 : entry.isSymbolicLink() ? 2 : 3;
    bytes.writeUInt32LE(entry.name.length, at + 1);
    entry.name.copy(bytes, at + 5);
    at += 5 + entry.name.length;
  }
  return { failed: false, bytes };
}

// An answer that the module fetches in two calls, as it first makes room for it: give() keeps
// it ({ failed, bytes }) and returns its length, take() copies it to the module's memory and
// returns 0, or 1 when the bytes are a failure's text.
function twoStepAnswer(state) {
  let answer = null;
  return {
    give(value) {
      answer = value;
      return value.bytes.length;
    },
    take(destination) {
      new Uint8Array(state.memory.buffer, destination, answer.bytes.length).set(answer.bytes);
      const status = answer.failed ? 1 : 0;
      answer = null;
      return status;
    },
  };
}

// The state of an instance and its imports from the host. `state.fatal` is set once a failure
// left the instance unusable (its stack and heap as they were when the call broke off).
function hostOf(jobs) {
  const state = { memory: null, fatal: false, cwd: '' };
  const listing = twoStepAnswer(state);
  const text = (pointer, length) =>
    Buffer.from(state.memory.buffer, pointer, length).toString('utf8');
  const host = {
    ...jobs(state),
    error_number: (name, length) => os.constants.errno[text(name, length)] ?? -1,
    list_directory: (pointer, length) =>
      listing.give(listDirectory(state.cwd, Buffer.from(state.memory.buffer, pointer, length))),
    take_listing: (destination) => listing.take(destination),
    fail(reason, length) {
      state.fatal = true;
      throw moduleError('GenericFailure', text(reason, length));
    },
  };
  return { state, host };
}

// An instance of the module with its own Node-API context, which runs calls of compileSync.
// `env`: the environment its C library sees; `jobs`: the imports through which it shares a
// batch with the helpers (js/wasm/jobs.js), bound to its state.
function instantiate(wasmModule, { env = {}, jobs = () => noJobs } = {}) {
  const { instantiateNapiModuleSync } = require('@emnapi/core');
  const { createContext } = require('@emnapi/runtime');
  const wasi = newWasi(env);
  const { state, host } = hostOf(jobs);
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

// A helper's instance, which compiles one file at a time and never reaches Node-API: its
// imports from there stand in place and would fail the call, and emnapi is never loaded.
function instantiateHelper(wasmModule) {
  const wasi = newWasi({});
  const { state, host } = hostOf(() => noJobs);
  const imports = { wasi_snapshot_preview1: slowCalls(wasi.wasiImport), vorn: host };
  for (const { module, name } of WebAssembly.Module.imports(wasmModule)) {
    imports[module] ??= {};
    imports[module][name] ??= () => {
      throw new Error(`${module}.${name} called in a helper instance`);
    };
  }
  const instance = new WebAssembly.Instance(wasmModule, imports);
  wasi.initialize(instance);
  state.memory = instance.exports.memory;
  return { state, exports: instance.exports };
}

// Copies `bytes` into a new block of the instance's memory; the caller frees it.
function copyIn(binding, bytes) {
  const pointer = binding.exports.malloc(bytes.length + 1);
  new Uint8Array(binding.state.memory.buffer, pointer, bytes.length).set(bytes);
  return pointer;
}

// Sets the instance's working directory to the host's `cwd`: 0, or the host's error number.
function enterDirectory(binding, cwd) {
  binding.state.cwd = cwd;
  const bytes = Buffer.from(cwd, 'utf8');
  const pointer = copyIn(binding, bytes);
  const status = binding.exports.vorn_prepare_call(pointer, bytes.length);
  binding.exports.free(pointer);
  return status;
}

// An error that the module threw with its code, as against a trap of the WebAssembly machine.
function isModuleError(error) {
  return typeof error?.code === 'string' && !(error instanceof WebAssembly.RuntimeError);
}

// The fields of a failure of the module's machinery rather than of the call: a trap, a thread
// that stopped.
function internalError(what) {
  return { code: 'GenericFailure', message: `internal error in the WebAssembly module: ${what}` };
}

function errorFields(error) {
  if (isModuleError(error)) return { code: error.code, message: String(error.message) };
  return internalError(error instanceof Error ? error.message : String(error));
}

// Whether an instance that a call broke off with `error` can serve the next call: the module's
// own errors leave it intact; a trap, an exhausted stack or a failure reported through `fail`
// does not.
function survives(binding, error) {
  return !binding.state.fatal && isModuleError(error);
}

module.exports = {
  kThreadStackMb, copyIn, enterDirectory, errorFields, instantiate, instantiateHelper, internalError,
  moduleError, survives, twoStepAnswer,
};
