'use strict';
// The WebAssembly build of the module (wasm32-wasi), for platforms with no native one: the same
// compileSync, with Node-API from emnapi and the file system from Node's WASI.
//
// The module runs on a thread of its own, whose stack holds the parser's deepest recursion
// (js/wasm/instance.js). compileSync posts the patterns there and sleeps until the answer is
// back, so it stays synchronous. That instance does discovery and the merge, and shares each
// batch's files with the helper instances of the pool (js/wasm/jobs.js). The instance lives as
// long as the process, like the native pool, and is replaced after a fatal failure.
const fs = require('node:fs');
const path = require('node:path');
const {
  MessageChannel,
  Worker,
  receiveMessageOnPort,
  workerData,
} = require('node:worker_threads');
const { readPatterns } = require('./js/patterns.js');
const {
  enterDirectory, errorFields, instantiate, internalError, kThreadStackMb, moduleError, survives,
} = require('./js/wasm/instance.js');

const kThreadMarker = 'vorn-translate WebAssembly thread';
const kThreadsSetting = 'VORN_TRANSLATE_NUM_THREADS';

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

// Calls compileSync of the instance from the host's working directory.
function compileIn(binding, patterns, cwd) {
  const status = enterDirectory(binding, cwd);
  if (status !== 0 && patterns.some((pattern) => !pattern.startsWith('/'))) {
    const directory = cwd ? ` ${cwd}` : '';
    throw moduleError('GenericFailure', `IO error for operation on the working directory` +
      `${directory}: it cannot be entered (os error ${status})`);
  }
  return binding.compileSync(patterns);
}

// The thread's side: one call at a time, each answered on the port, then the caller woken.
// `setting`: the pool's size as the environment gave it at the first call, kept for the process.
function serve({ port, signal, file }) {
  const { abandonJobs, callerJobs, startHelpers } = require('./js/wasm/jobs.js');
  let wasmModule = null;
  let binding = null;
  let env = null;
  const wake = () => {
    Atomics.store(signal, 0, 1);
    Atomics.notify(signal, 0);
  };
  // A thread that ends by an exception outside a call's own, or by process.exit, says so and
  // wakes its caller, who then finds no answer.
  process.on('exit', () => {
    Atomics.store(signal, 1, 1);
    wake();
  });
  port.on('message', ({ patterns, cwd, setting }) => {
    let answer;
    try {
      wasmModule ??= new WebAssembly.Module(fs.readFileSync(file));
      env ??= setting === undefined ? {} : { [kThreadsSetting]: setting };
      if (!binding) {
        binding = instantiate(wasmModule, { env, jobs: callerJobs(wasmModule) });
        startHelpers(binding, wasmModule);
      }
      answer = { keys: compileIn(binding, patterns, cwd).translationKeys };
    } catch (error) {
      abandonJobs();
      if (!binding || !survives(binding, error)) binding = null;
      answer = { error: errorFields(error) };
    }
    port.postMessage(answer);
    wake();
  });
}

// The caller's side.
let file = null;
let thread = null;
let localBinding = null;

// signal[0]: 1 once the answer is there; signal[1]: 1 once the thread ended.
function startThread() {
  const signal = new Int32Array(new SharedArrayBuffer(8));
  const { port1, port2 } = new MessageChannel();
  const worker = new Worker(__filename, {
    workerData: { [kThreadMarker]: true, port: port2, signal, file },
    transferList: [port2],
    resourceLimits: { stackSizeMb: kThreadStackMb },
  });
  // Neither keeps the process alive; the thread ends with it. Should it end by an error of its
  // own, the call in flight fails with "its thread stopped" and the next call starts another:
  // the error is not the process's to end with.
  worker.on('error', () => {});
  worker.unref();
  port1.unref();
  return { port: port1, signal };
}

function callThread(patterns, cwd) {
  if (!thread || Atomics.load(thread.signal, 1) === 1) thread = startThread();
  Atomics.store(thread.signal, 0, 0);
  thread.port.postMessage({ patterns, cwd, setting: process.env[kThreadsSetting] });
  while (Atomics.load(thread.signal, 0) === 0) Atomics.wait(thread.signal, 0, 0);
  const received = receiveMessageOnPort(thread.port);
  if (!received) {
    thread = null;
    const { code, message } = internalError('its thread stopped');
    throw moduleError(code, message);
  }
  const { keys, error } = received.message;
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
