// The WebAssembly module against the native one at one thread, on the corpus of compile.mjs:
// both copies, fresh processes, rows taking turns. Native: a Release build of this tree
// (build/bench, as compile.mjs builds it); WebAssembly: tools/wasm32/build.sh's module through
// wasm.js, whose first call also starts its thread and compiles the module.
//
// Usage: node bench/wasm.mjs [--runs N] [--samples]
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { ensureInstalled } from '../tools/conformance/corpus.mjs';
import {
  buildModule, coreDir, measureInTurns, option, oursOnce, prepareCorpus, printTable,
} from './peers.mjs';

const runs = Number(option('--runs', 5));

ensureInstalled();
const native = buildModule(path.join(coreDir, 'build', 'bench'));
execFileSync('bash', [path.join(coreDir, 'tools', 'wasm32', 'build.sh')],
  { stdio: ['ignore', 'ignore', 'inherit'] });
const wasm = path.join(coreDir, 'wasm.js');
const corpus = prepareCorpus();

const planned = [];
for (const copy of ['marker', 'plain']) {
  const dir = path.join(corpus.root, copy);
  const bytes = copy === 'marker' ? corpus.markerBytes : corpus.plainBytes;
  planned.push({ tool: 'native', copy, threads: 1, bytes, once: () => oursOnce(native, dir, 1) });
  planned.push({ tool: 'WebAssembly', copy, threads: 1, bytes, once: () => oursOnce(wasm, dir, 1) });
}
const measured = measureInTurns(planned, runs, process.argv.includes('--samples'));
const nativeTime = (copy) => measured.find((m) => m.tool === 'native' && m.copy === copy).seconds;
console.log(`${corpus.count} TS/TSX files; median of ${runs} fresh processes; ratio = seconds / ` +
  'native seconds on the same copy');
printTable(['module', 'copy', 'threads', 'seconds', 'MB/s', 'ratio', 'process s', 'peak RSS MB'],
  measured.map((m) => [m.tool, m.copy, m.threads, m.seconds.toFixed(3),
    (m.bytes / 1e6 / m.seconds).toFixed(0), (m.seconds / nativeTime(m.copy)).toFixed(2),
    m.wall.toFixed(3), m.rssMb.toFixed(0)]));
