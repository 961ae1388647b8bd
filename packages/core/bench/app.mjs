// The application tree (bench/app-tree.mjs: 3,000+ real TS/TSX files in deep folders, each
// naming the library) and ten copies of it: our compileSync against oxlint at one thread, at
// two threads pinned to two cores and at all cores; discovery alone (patterns that select
// nothing) against walk_floor, a minimal C walker; and the first call of a fresh process
// against its second. Each row is a pair of processes that take turns with every other pair,
// round after round, and change places within the pair every round; a row's figure is the
// median of its per-round ratios. Every tool runs in the folder that holds the trees and is
// given the tree's name, as in a project's own folder.
//
// Usage: node bench/app.mjs [--runs N] [--cpus 0,1] [--build-dir DIR] [--plain] [--markdown FILE]
// --cpus: the two processors of the pinned rows (taskset), by default the last two.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { prepareAppTree } from './app-tree.mjs';
import {
  benchDir, buildModule, callsScript, coreDir, defaultBuildDir, ensurePeers, median, option,
  oxlintArgs, oxlintBin, oxlintReport, printTable, readCalls, timeProcess,
} from './peers.mjs';

const runs = Number(option('--runs', 9));
const buildDir = path.resolve(option('--build-dir', defaultBuildDir));
const allThreads = os.availableParallelism();
const cpus = option('--cpus', `${allThreads - 2},${allThreads - 1}`);

// A setting: its thread count, and the processors it is pinned to, if any.
const settings = [
  { label: '1 thread', threads: 1 },
  { label: `2 threads on CPUs ${cpus}`, threads: 2, cpus },
  { label: `${allThreads} threads`, threads: allThreads },
];
const pinned = (setting, command, argv) =>
  setting.cpus ? ['taskset', ['-c', setting.cpus, command, ...argv]] : [command, argv];

function ours(modulePath, dir, setting, { calls = 1, extensions = ['ts', 'tsx'] } = {}) {
  const patterns = extensions.map((ext) => `${dir}/**/*.${ext}`);
  const [command, argv] = pinned(setting, process.execPath,
    ['-e', callsScript, modulePath, String(calls), ...patterns]);
  const { run } = timeProcess(command, argv, { VORN_TRANSLATE_NUM_THREADS: String(setting.threads) },
    tree.root);
  return readCalls(run).seconds;
}

function oxlint(dir, setting) {
  const [command, argv] = pinned(setting, oxlintBin, oxlintArgs(setting.threads, dir));
  return oxlintReport(timeProcess(command, argv, {}, tree.root).run.stdout).seconds;
}

function walkFloor(binary, dir) {
  const { run } = timeProcess(binary, [dir], {}, tree.root);
  return JSON.parse(run.stdout).seconds;
}

ensurePeers();
const modulePath = buildModule(buildDir);
const walkFloorBinary = path.join(buildDir, 'walk_floor');
execFileSync('cc', ['-O2', '-o', walkFloorBinary, path.join(benchDir, 'walk_floor.c')]);
const tree = prepareAppTree();

// The tool that runs second in a pair finds the tree's data warm in the processor caches that
// the first left: the two change places every round, so that neither has that edge.
function inTurns(round, ourRun, theirRun) {
  if (round % 2 === 0) {
    const ourSeconds = ourRun();
    return [ourSeconds, theirRun()];
  }
  const theirSeconds = theirRun();
  return [ourRun(), theirSeconds];
}

// Each pair: `once` returns [ours, theirs] seconds of one round.
const pairs = [];
for (const [copy, dir] of [['tree', 'app'], ['ten copies', 'app10']]) {
  for (const setting of settings) {
    pairs.push({ row: `compileSync / oxlint, ${copy}, ${setting.label}`, goal: 0.6,
      once: (round) => inTurns(round, () => ours(modulePath, dir, setting)[0],
        () => oxlint(dir, setting)) });
  }
  const all = settings[2];
  pairs.push({ row: `discovery alone / walk_floor, ${copy}, ${all.label}`, goal: 1.1,
    once: (round) => inTurns(round,
      () => ours(modulePath, dir, all, { extensions: ['nomatch'] })[0],
      () => walkFloor(walkFloorBinary, dir)) });
}
// One process makes both calls, in their own order.
for (const setting of [settings[2], settings[1]]) {
  pairs.push({ row: `first call / second call, tree, ${setting.label}`, goal: 1.1,
    once: () => ours(modulePath, 'app', setting, { calls: 2 }) });
}

const samples = pairs.map(() => []);
for (let round = 0; round < runs; ++round) {
  pairs.forEach((pair, i) => samples[i].push(pair.once(round)));
}

const rows = pairs.map((pair, i) => {
  const ratios = samples[i].map(([a, b]) => a / b);
  const ratio = median(ratios);
  return [pair.row, median(samples[i].map((s) => s[0])).toFixed(4),
    median(samples[i].map((s) => s[1])).toFixed(4), ratio.toFixed(2),
    `${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)}`,
    `${ratio <= pair.goal ? 'met' : 'not met'} (<= ${pair.goal})`];
});
const describe = (c) => `${c.files} files, ${c.dirs} folders, ${(c.bytes / 1e6).toFixed(1)} MB`;
const head = `tree: ${describe(tree.one)}; ten copies: ${describe(tree.ten)}; ${os.cpus()[0]?.model ?? 'unknown CPU'}, ${allThreads} logical processors, Node ${process.version}; ${runs} rounds; ratio = median of the per-round ratios`;
console.log(head);
const table = printTable(['row', 'ours s', 'peer s', 'ratio', 'range', 'goal'], rows);
const out = option('--markdown', null);
if (out) writeFileSync(out, ['# Benchmark: the application tree', '', head, '', table, '',
  'Command: `node packages/core/bench/app.mjs`', ''].join('\n'));
