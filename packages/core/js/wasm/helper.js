'use strict';
// A helper of the pool: its own instance of the module, which compiles the files of a batch that
// it takes, one index at a time, and answers once per batch that it joined with their records.
// The instance is made as the helper starts, so that a helper that joins is ready to compile.
const { workerData } = require('node:worker_threads');
const {
  copyIn, enterDirectory, errorFields, instantiateHelper, survives,
} = require('./instance.js');
const { join, wake } = require('./jobs.js');

const { port, events, wasmModule } = workerData;
let binding = null;
try {
  binding = instantiateHelper(wasmModule);
} catch {
  // Made again at the first batch, whose answer then says why it failed.
}

// The offset of every path's length in a batch (`view`: a count, then each path's length and
// bytes).
function pathOffsets(view) {
  const offsets = new Array(view.getUint32(0, true));
  for (let i = 0, at = 4; i < offsets.length; ++i) {
    offsets[i] = at;
    at += 4 + view.getUint32(at, true);
  }
  return offsets;
}

// The record of file `index`: its index, then its FileResult as the module wrote it.
function compileFile(paths, view, at, index) {
  const length = view.getUint32(at, true);
  const pointer = copyIn(binding, paths.subarray(at + 4, at + 4 + length));
  // A call that breaks off leaves the instance to be discarded, the block with it.
  const result = binding.exports.vorn_compile_file(pointer, length);
  const memory = binding.state.memory.buffer;
  const body = new DataView(memory).getUint32(result, true);
  const record = Buffer.allocUnsafe(4 + body);
  record.writeUInt32LE(index, 0);
  record.set(new Uint8Array(memory, result + 4, body), 4);
  binding.exports.free(pointer);
  return record;
}

port.on('message', ({ id, next, slot, paths, cwd }) => {
  // A batch that the caller closed has no index left for this helper, nor waits for it.
  if (!join(next, slot)) return;
  const records = [];
  let error = null;
  const view = new DataView(paths.buffer, paths.byteOffset, paths.byteLength);
  const offsets = pathOffsets(view);
  try {
    binding ??= instantiateHelper(wasmModule);
    enterDirectory(binding, cwd);
    for (let i; (i = Atomics.add(next, 0, 1)) < offsets.length;) {
      records.push(compileFile(paths, view, offsets[i], i));
    }
  } catch (thrown) {
    if (!binding || !survives(binding, thrown)) binding = null;
    // The call fails: no one needs to take its other files.
    Atomics.store(next, 0, offsets.length);
    error = errorFields(thrown);
  }
  port.postMessage(error ? { id, error } : { id, records: Buffer.concat(records) });
  wake(events);
});
