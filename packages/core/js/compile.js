'use strict';
// compile(patterns): compileSync's result off the calling thread. One worker thread, started by
// the first call and kept for later ones, runs the calls one after another: the native call
// already spreads its files over a process-wide pool of all processors, so a second worker would
// only compete for the same threads. The worker holds the process open only while a call waits
// for it. A worker that dies fails the call it was running; the next call starts a new one.
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { addDiagnostics } = require('./diagnostics.js');
const { callNative } = require('./native.js');
const { checkPatterns } = require('./pattern-checks.js');
const { readPatterns } = require('./patterns.js');

// An error as the native module throws it: its code, its message and its findings.
function compileError(code, message, cause) {
  const error = new Error(message, cause === undefined ? undefined : { cause });
  error.code = code;
  return addDiagnostics(error);
}

class Compiler {
  constructor(workerFile) {
    this.workerFile = workerFile;
    this.worker = null;
    this.queue = [];
    this.running = null;
    this.nextId = 1;
  }

  compile(patterns, options) {
    return new Promise((resolve, reject) => {
      // A getter's exception rejects; patterns that the native module refuses before any walk
      // get its error at once, from this thread.
      const { strings, rejected } = readPatterns(patterns);
      if (strings === undefined) {
        resolve(callNative(rejected));
        return;
      }
      reportWarnings(strings, options);
      this.queue.push({ id: this.nextId++, patterns: strings, resolve, reject });
      this.next();
    });
  }

  next() {
    if (this.running) return;
    const call = this.queue.shift();
    if (!call) {
      if (this.worker) this.worker.unref();
      return;
    }
    this.running = call;
    const worker = this.startedWorker();
    worker.ref();
    worker.postMessage({ id: call.id, patterns: call.patterns });
  }

  startedWorker() {
    if (this.worker) return this.worker;
    const worker = new Worker(this.workerFile);
    worker.on('message', (answer) => this.answered(worker, answer));
    worker.on('error', (error) => {
      const message = error && error.message ? error.message : String(error);
      this.lost(worker, `the compile worker failed: ${message}`, error);
    });
    worker.on('exit', (code) =>
      this.lost(worker, `the compile worker exited with code ${code} before it answered`),
    );
    this.worker = worker;
    return worker;
  }

  answered(worker, answer) {
    const call = this.running;
    if (worker !== this.worker || !call || answer.id !== call.id) return;
    this.running = null;
    if (answer.error) {
      call.reject(compileError(answer.error.code, answer.error.message));
    } else {
      call.resolve({ translationKeys: answer.translationKeys });
    }
    this.next();
  }

  // The worker ended (an error, then its exit; or an exit alone): the call it was running fails,
  // and the queue goes on with a new worker.
  lost(worker, message, cause) {
    if (worker !== this.worker) return;
    this.worker = null;
    const call = this.running;
    this.running = null;
    if (call) call.reject(compileError('WorkerExited', message, cause));
    this.next();
  }
}

// Hands each pattern warning to options.onWarning, when there is one; the warnings never change
// what is compiled. An onWarning that throws fails the call.
function reportWarnings(strings, options) {
  const onWarning = options && options.onWarning;
  if (onWarning === undefined) return;
  if (typeof onWarning !== 'function') throw new TypeError('onWarning must be a function');
  for (const warning of checkPatterns(strings)) onWarning(warning);
}

const defaultCompiler = new Compiler(path.join(__dirname, 'worker.js'));

function compile(patterns, options) {
  return defaultCompiler.compile(patterns, options);
}

module.exports = { compile, Compiler, reportWarnings };
