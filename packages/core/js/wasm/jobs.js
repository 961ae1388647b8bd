'use strict';
// The pool of helper instances, as the instance that runs a call sees it. The pool starts with
// the first batch that needs it and stays for the process, with a fixed number of helpers, each
// on a worker thread of its own that a supervisor thread starts, watches and replaces. Of a
// large pool, a first wave starts with the first batch and the others later (kFirstWave).
//
// A batch: its paths go to every helper in one shared buffer; the caller and the helpers take
// indices from one shared counter until none is left, so a few large files do not hold up a
// fixed share of the work. A helper joins a batch before it takes an index, and then answers
// once with its records and bumps the pool's event word, as does the supervisor when a helper
// stopped: the caller sleeps on that word, and nothing it waits for can end without waking it.
// Once every index is taken, the caller closes the batch to the helpers that have not joined
// yet (still starting, on a first call) and waits only for those that did.
const os = require('node:os');
const path = require('node:path');
const { MessageChannel, Worker, receiveMessageOnPort } = require('node:worker_threads');
const { internalError, twoStepAnswer } = require('./instance.js');

// The most instances a pool has, the calling one included, whatever the setting asks: each is a
// worker thread with a JavaScript engine and a memory of its own (some 15 MB at rest), where a
// native thread costs next to nothing, and no machine that runs this module has more cores.
const kMaxInstances = 64;

// How long the caller sleeps before it looks again at what it waits for, in case a wake-up was
// missed; a file that takes longer is simply waited for.
const kRecheckMs = 1000;

// How many helpers start at once, at least: on 15 processors, a first call with 7 helpers that
// boot together takes some 20% less time than with 14, and one with 3 does not gain from fewer.
const kFirstWave = 7;

// How long after its first batch an idle pool starts its other helpers.
const kSecondWaveMs = 100;

function processors() {
  return typeof os.availableParallelism === 'function' ? os.availableParallelism()
    : os.cpus().length;
}

class HelperPool {
  // size: the number of helpers, of which `firstWave` start at once and the others with the
  // next batch or once the pool is idle for kSecondWaveMs after the first; file: the script
  // each helper runs (js/wasm/helper.js).
  constructor(size, wasmModule, file = path.join(__dirname, 'helper.js'), firstWave = size) {
    // [0]: bumped at every answer and every stopped helper; [1]: 1 once the supervisor ended.
    this.events = new Int32Array(new SharedArrayBuffer(8));
    this.ports = [];
    this.size = size;
    this.growing = null;
    const helperPorts = this.newPorts(firstWave);
    const { port1, port2 } = new MessageChannel();
    port1.unref();
    this.supervisorPort = port1;
    this.supervisor = new Worker(path.join(__dirname, 'supervisor.js'), {
      workerData: { ports: helperPorts, port: port2, events: this.events, wasmModule, file },
      transferList: [...helperPorts, port2],
    });
    // The pool keeps no process alive: its threads end with the process. Should the supervisor
    // end by an error, gone() says so, and the next batch starts another pool.
    this.supervisor.on('error', () => {});
    this.supervisor.unref();
    this.batchId = 0;
    this.batch = null;
  }

  // The caller's ends of `count` helpers' ports, in the next slots; returns the helpers' ends.
  newPorts(count) {
    const helperPorts = [];
    for (let i = 0; i < count; ++i) {
      const { port1, port2 } = new MessageChannel();
      port1.unref();
      this.ports.push(port1);
      helperPorts.push(port2);
    }
    return helperPorts;
  }

  // Starts the helpers that did not start at once: many threads that boot together slow each
  // other down, and those that come up late do little of a first call. A process that makes one
  // call and ends never starts them, nor waits for them to stop.
  grow() {
    clearTimeout(this.growing);
    if (this.ports.length >= this.size) return;
    const first = this.ports.length;
    const ports = this.newPorts(this.size - first);
    this.supervisorPort.postMessage({ first, ports }, ports);
  }

  // Hands a batch (its bytes, as the module wrote them) to every helper; returns how many took it.
  start(bytes, cwd) {
    if (this.batchId > 0) this.grow();
    this.abandon();
    this.takeNotices(new Set());
    const paths = new Uint8Array(new SharedArrayBuffer(bytes.length));
    paths.set(bytes);
    // next[0]: the next index to take; next[1 + slot]: kOpen, kJoined or kClosed.
    const batch = {
      id: ++this.batchId,
      count: new DataView(paths.buffer).getUint32(0, true),
      next: new Int32Array(new SharedArrayBuffer(4 * (1 + this.ports.length))),
      pending: new Set(),
      records: [],
      error: null,
    };
    this.ports.forEach((port, slot) => {
      if (!port) return;
      port.postMessage({ id: batch.id, next: batch.next, slot, paths, cwd });
      batch.pending.add(slot);
    });
    this.batch = batch;
    return batch.pending.size;
  }

  // The next index that no one took yet, or -1.
  next() {
    const { batch } = this;
    const index = Atomics.add(batch.next, 0, 1);
    return index < batch.count ? index : -1;
  }

  // Waits until every helper that took the batch answered or stopped: { records } (the
  // helpers' records, one buffer) or { error } ({ code, message }).
  finish() {
    const { batch } = this;
    while (batch.pending.size > 0) {
      const seen = Atomics.load(this.events, 0);
      if (Atomics.load(batch.next, 0) >= batch.count) {
        for (const slot of batch.pending) if (close(batch, slot)) batch.pending.delete(slot);
      }
      for (const slot of batch.pending) this.takeAnswers(slot);
      this.takeNotices(batch.pending);
      if (this.gone() && batch.pending.size > 0) {
        batch.error ??= internalError('its helper threads stopped');
        break;
      }
      if (batch.pending.size > 0) Atomics.wait(this.events, 0, seen, kRecheckMs);
    }
    this.batch = null;
    if (this.ports.length < this.size && !this.growing) {
      this.growing = setTimeout(() => this.grow(), kSecondWaveMs);
      this.growing.unref();
    }
    return batch.error ? { error: batch.error } : { records: Buffer.concat(batch.records) };
  }

  // Whether the supervisor, and with it every helper, ended.
  gone() {
    return Atomics.load(this.events, 1) === 1;
  }

  // Stops a batch that its caller gave up (a fatal failure of the caller's instance): no
  // helper takes another of its files, and its answers, when they come, are dropped.
  abandon() {
    if (this.batch) Atomics.store(this.batch.next, 0, this.batch.count);
    this.batch = null;
  }

  takeAnswers(slot) {
    const { batch } = this;
    for (let received; (received = receiveMessageOnPort(this.ports[slot]));) {
      const answer = received.message;
      if (answer.id !== batch.id) continue;
      batch.pending.delete(slot);
      if (answer.error) batch.error ??= answer.error;
      else batch.records.push(answer.records);
    }
  }

  // The supervisor's notices of helpers that stopped, each with the port of its replacement
  // (none when the helper could not even start): a helper in `pending` took the batch with it.
  takeNotices(pending) {
    for (let received; (received = receiveMessageOnPort(this.supervisorPort));) {
      const { slot, reason, port } = received.message;
      port?.unref();
      this.ports[slot] = port ?? null;
      if (!pending.has(slot)) continue;
      pending.delete(slot);
      // One that had not joined took no file with it.
      if (close(this.batch, slot)) continue;
      this.batch.error ??= internalError(`a helper thread stopped (${reason})`);
      Atomics.store(this.batch.next, 0, this.batch.count);
    }
  }
}

// A helper's word in a batch, and how the helper (join) and the caller (close) set it: whichever
// comes first wins.
const kOpen = 0;
const kJoined = 1;
const kClosed = 2;

function join(next, slot) {
  return Atomics.compareExchange(next, 1 + slot, kOpen, kJoined) === kOpen;
}

function close(batch, slot) {
  return Atomics.compareExchange(batch.next, 1 + slot, kOpen, kClosed) === kOpen;
}

// Bumps the pool's event word and wakes the caller who sleeps on it.
function wake(events) {
  Atomics.add(events, 0, 1);
  Atomics.notify(events, 0);
}

// The process's pool, made by the first batch that needs one.
let pool = null;

// Starts the pool, if the calling instance has helpers, so that they boot while its first call
// walks.
function startHelpers(binding, wasmModule) {
  const threads = binding.exports.vorn_pool_threads();
  if (threads > 1) pool ??= newPool(threads, wasmModule);
}

function newPool(threads, wasmModule) {
  const size = Math.min(threads, kMaxInstances) - 1;
  const firstWave = Math.min(size, Math.max(kFirstWave, Math.ceil(size / 2)));
  return new HelperPool(size, wasmModule, undefined, firstWave);
}

// The imports through which the instance whose state is `state` shares its batches.
function callerJobs(wasmModule) {
  return (state) => {
    const answer = twoStepAnswer(state);
    return {
      processors,
      start_jobs(pointer, length, threads) {
        if (!pool || pool.gone()) pool = newPool(threads, wasmModule);
        return pool.start(new Uint8Array(state.memory.buffer, pointer, length), state.cwd);
      },
      next_job: () => pool.next(),
      finish_jobs() {
        const { error, records } = pool.finish();
        return answer.give(error ? { failed: true, bytes: Buffer.from(error.message, 'utf8') }
          : { failed: false, bytes: records });
      },
      take_answer: (destination) => answer.take(destination),
    };
  };
}

// A call broke off in the caller's instance: its batch, if any, is given up.
function abandonJobs() {
  pool?.abandon();
}

module.exports = { HelperPool, abandonJobs, callerJobs, join, startHelpers, wake };
