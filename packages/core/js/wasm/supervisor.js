'use strict';
// The thread that starts the pool's helpers and replaces each one that stops. The caller of a
// batch sleeps while the helpers work and cannot see a thread end; this thread's event loop is
// free to, and tells the caller through its port and the pool's event word.
const { MessageChannel, Worker, workerData } = require('node:worker_threads');
const { kThreadStackMb } = require('./instance.js');
const jobs = require('./jobs.js');

const { ports, port: callerPort, events, wasmModule, file } = workerData;
const wake = () => jobs.wake(events);

function start(slot, port) {
  let helper;
  try {
    helper = new Worker(file, {
      workerData: { port, events, wasmModule },
      transferList: [port],
      resourceLimits: { stackSizeMb: kThreadStackMb },
    });
  } catch (error) {
    // A system that refuses another thread leaves a smaller pool, not a failed one.
    callerPort.postMessage({ slot, reason: String(error?.message ?? error), port: null });
    wake();
    return;
  }
  let online = false;
  let reason = null;
  helper.on('online', () => { online = true; });
  helper.on('error', (error) => { reason = String(error?.message ?? error); });
  helper.on('exit', (code) => {
    const stopped = reason ? `${reason}; exit code ${code}` : `exit code ${code}`;
    // A helper that could not even start would fail the same way again: its slot stays empty.
    if (!online) {
      callerPort.postMessage({ slot, reason: stopped, port: null });
    } else {
      const { port1, port2 } = new MessageChannel();
      callerPort.postMessage({ slot, reason: stopped, port: port1 }, [port1]);
      start(slot, port2);
    }
    wake();
  });
}

// Should this thread end, its helpers end with it: the pool is then gone, which its word 1 says.
process.on('exit', () => {
  Atomics.store(events, 1, 1);
  wake();
});

ports.forEach((port, slot) => start(slot, port));
// The caller sends the pool's other helpers' ports, those of slots first, first + 1...
callerPort.on('message', ({ first, ports: more }) => {
  more.forEach((port, i) => start(first + i, port));
});
