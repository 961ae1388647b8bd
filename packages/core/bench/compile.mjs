// End-to-end benchmark: our compileSync against oxlint, the parsers and the read-and-search
// floor, on >= 10 MB of real TypeScript and TSX (the conformance packages' own sources). Two
// copies of the corpus: "marker", every file with "\n// @vorn-translate\n" appended so that
// every file is parsed, resolved and analysed, and "plain", where no file mentions the library
// and only the library test runs. Each figure is the median of --runs fresh processes; for us
// the time of the compileSync call measured inside the process (Node's start-up is about
// 0.1 s and would dwarf the work), for oxlint the time it reports itself, with whole-process
// times beside them. The processes of all rows take turns, round after round.
//
// Usage: node bench/compile.mjs [--runs N] [--build-dir DIR] [--plain] [--markdown FILE] [--samples]
// --samples prints every row's samples in the order taken, to tell a noisy run from a slow one.
import { readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ensureInstalled } from '../tools/conformance/corpus.mjs';
import { buildTools } from '../tools/conformance/checker.mjs';
import {
  buildModule, coreDir, defaultBuildDir, ensurePeers, measureInTurns, median, oursOnce, oxlintArgs, oxlintBin,
  oxlintReport, prepareCorpus, option, printTable, requirePeer, timeProcess,
} from './peers.mjs';

const runs = Number(option('--runs', 5));
const buildDir = path.resolve(option('--build-dir', defaultBuildDir));
const allThreads = os.availableParallelism();

function oxlintOnce(dir, threads) {
  const { run, wall } = timeProcess(oxlintBin, oxlintArgs(threads, dir));
  const { seconds, files } = oxlintReport(run.stdout);
  return { seconds, wall, note: `${files} files, its own "Finished in"` };
}

function floorOnce(dir, threads) {
  const { run, wall } = timeProcess(path.join(buildDir, 'tools', 'scan_floor'), ['-j', String(threads), dir]);
  return { seconds: JSON.parse(run.stdout).seconds, wall, note: 'walk + read + search, native' };
}

// The parsers alone, texts in memory, one thread, in this process. TypeScript twice: the
// pinned 5.9 and 6.0, the version users now build with.
function parsersInProcess(dir, rels) {
  const ts = requirePeer('typescript');
  const ts6 = requirePeer('typescript-6');
  const oxc = requirePeer('oxc-parser');
  const files = rels.map((rel) => ({ name: path.basename(rel), text: readFileSync(path.join(dir, rel), 'utf8') }));
  const time = (pass) => {
    pass();
    const seconds = [];
    for (let i = 0; i < runs; ++i) {
      const start = process.hrtime.bigint();
      pass();
      seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
    }
    return median(seconds);
  };
  const kind = (name) => (name.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  const parseAll = (parser) => () => files.forEach((f) =>
    parser.createSourceFile(f.name, f.text, parser.ScriptTarget.Latest, false, kind(f.name)));
  return {
    oxc: time(() => files.forEach((f) => oxc.parseSync(f.name, f.text))),
    ts: time(parseAll(ts)), ts6: time(parseAll(ts6)), ts6Version: ts6.version,
  };
}

ensureInstalled();
ensurePeers();
// The module and the floor tool, from this tree.
const modulePath = buildModule(buildDir, ['-DVORN_BUILD_TOOLS=ON'], ['scan_floor']);
buildTools(path.join(coreDir, 'build', 'tools'), ['parse_check']);
const corpus = prepareCorpus();
const markerDir = path.join(corpus.root, 'marker');
const plainDir = path.join(corpus.root, 'plain');
const threadCounts = [...new Set([1, 2, 4, 8, allThreads])].filter((n) => n <= allThreads);

const planned = [];
const plan = (tool, copy, threads, bytes, once, note) => planned.push({ tool, copy, threads, bytes, once, note });
for (const n of threadCounts) plan('vorn compileSync', 'marker', n, corpus.markerBytes, () => oursOnce(modulePath, markerDir, n));
for (const n of [1, allThreads]) plan('vorn compileSync', 'plain', n, corpus.plainBytes, () => oursOnce(modulePath, plainDir, n));
plan('vorn discovery only', 'plain', 1, corpus.plainBytes, () => oursOnce(modulePath, plainDir, 1, ['nomatch']),
  'the same walk, a pattern that selects nothing');
for (const n of [1, allThreads]) plan('oxlint (1 rule)', 'marker', n, corpus.markerBytes, () => oxlintOnce(markerDir, n));
for (const n of [1, allThreads]) plan('floor: read + search', 'plain', n, corpus.plainBytes, () => floorOnce(plainDir, n));
const measured = measureInTurns(planned, runs, process.argv.includes('--samples'));
const parsers = parsersInProcess(markerDir, corpus.files);
measured.splice(measured.length - 2, 0,
  { tool: 'oxc-parser parseSync', copy: 'marker', threads: 1, seconds: parsers.oxc, bytes: corpus.markerBytes, note: 'in memory, one process' },
  { tool: 'typescript createSourceFile', copy: 'marker', threads: 1, seconds: parsers.ts, bytes: corpus.markerBytes, note: 'in memory, one process' },
  { tool: `typescript ${parsers.ts6Version} createSourceFile`, copy: 'marker', threads: 1, seconds: parsers.ts6, bytes: corpus.markerBytes, note: 'in memory, one process' });

const oursAt = (copy, n) => measured.find((m) => m.tool === 'vorn compileSync' && m.copy === copy && m.threads === n);
const rows = measured.map((m) => {
  const base = oursAt('marker', m.threads) ?? oursAt('marker', 1);
  return [m.tool, m.copy, m.threads, m.seconds.toFixed(3), (m.bytes / 1e6 / m.seconds).toFixed(0),
    (m.seconds / base.seconds).toFixed(2), m.wall ? m.wall.toFixed(3) : '', m.rssMb ? m.rssMb.toFixed(0) : '',
    m.note ?? ''];
});

const cpu = os.cpus()[0]?.model ?? 'unknown CPU';
const head = `${corpus.count} TS/TSX files, ${(corpus.plainBytes / 1e6).toFixed(1)} MB (marker copy ${(corpus.markerBytes / 1e6).toFixed(1)} MB); ${cpu}, ${allThreads} logical processors, Node ${process.version}; median of ${runs} runs; ratio = seconds / vorn compileSync on the marker copy at the same thread count`;
console.log(head);
const table = printTable(['tool', 'copy', 'threads', 'seconds', 'MB/s', 'ratio', 'process s', 'peak RSS MB', 'note'], rows);

const criteria = [];
for (const n of [1, allThreads]) {
  const lint = measured.find((m) => m.tool.startsWith('oxlint') && m.threads === n);
  const fl = measured.find((m) => m.tool.startsWith('floor') && m.threads === n);
  criteria.push(`- ${n} thread(s): marker copy vs oxlint ${(oursAt('marker', n).seconds / lint.seconds).toFixed(2)}× (goal <= 0.7); plain copy vs floor ${(oursAt('plain', n).seconds / fl.seconds).toFixed(2)}× (goal <= 1.5)`);
}
const scale8 = oursAt('marker', 8);
if (scale8) criteria.push(`- speed-up at 8 threads on the marker copy: ${(oursAt('marker', 1).seconds / scale8.seconds).toFixed(1)}× (goal >= 6)`);
console.log(criteria.join('\n'));
const out = option('--markdown', null);
if (out) writeFileSync(out, [`# Benchmark: compileSync`, '', head, '', table, '', ...criteria, '',
  'Command: `node packages/core/bench/compile.mjs`', ''].join('\n'));
