// Benchmark peers (pinned in bench/package.json) installed into bench/.cache on first use, and
// the corpus helpers shared by the bench scripts.
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { selectFiles } from '../tools/conformance/corpus.mjs';
import { buildModule as buildShippedModule } from '../tools/profile/build.mjs';

export const benchDir = path.dirname(fileURLToPath(import.meta.url));
export const coreDir = path.resolve(benchDir, '..');
export const cacheDir = path.join(benchDir, '.cache');

export function ensurePeers() {
  const wanted = readFileSync(path.join(benchDir, 'package.json'), 'utf8');
  const manifest = path.join(cacheDir, 'package.json');
  if (existsSync(manifest) && readFileSync(manifest, 'utf8') === wanted &&
      existsSync(path.join(cacheDir, 'node_modules'))) {
    return;
  }
  mkdirSync(cacheDir, { recursive: true });
  writeFileSync(manifest, wanted);
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--legacy-peer-deps',
    '--no-package-lock'], { cwd: cacheDir, stdio: 'inherit' });
}

export const requirePeer = createRequire(path.join(cacheDir, 'node_modules', 'x.js'));
export const oxlintBin = path.join(cacheDir, 'node_modules', '.bin', 'oxlint');

// The module from this tree in buildDir, built as the package ships it (tools/profile/build.mjs:
// optimised with the profile of a training run), with `targets` besides; returns the module's
// path. --plain on the command line builds it without a profile, for a before/after comparison.
const plain = process.argv.includes('--plain');
export const defaultBuildDir = path.join(coreDir, 'build', plain ? 'bench-plain' : 'bench');
export function buildModule(buildDir, cmakeOptions = [], targets = []) {
  const profile = !plain;
  return buildShippedModule(buildDir, { cmakeOptions, targets, jobs: 6, profile }).modulePath;
}

export const isTypeScript = (file) => /\.(ts|tsx|mts|cts)$/.test(file);

// The value that follows `name` on the command line, or `fallback` when the option is not given.
export function option(name, fallback) {
  const i = process.argv.indexOf(name, 2);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Prints rows as an aligned plain-text table and returns them as Markdown.
export function printTable(header, rows) {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => cells.map((c, i) => String(c).padEnd(widths[i])).join('  ');
  console.log(line(header));
  for (const row of rows) console.log(line(row));
  const md = [`| ${header.join(' | ')} |`, `|${header.map(() => '---').join('|')}|`];
  for (const row of rows) md.push(`| ${row.join(' | ')} |`);
  return md.join('\n');
}

// The corpus of bench/compile.mjs, copied twice into .cache/corpus: `marker`, every file with
// "\n// @vorn-translate\n" appended, and `plain`, as published; `files` are their paths below
// either copy.
const marker = '\n// @vorn-translate\n';
export function prepareCorpus() {
  const files = selectFiles(null).filter((f) => /\.tsx?$/.test(f.file) && !/\.d\.[^/]*ts$/.test(f.file));
  const root = path.join(cacheDir, 'corpus');
  const stamp = path.join(root, 'stamp.json');
  const want = JSON.stringify({ count: files.length, bytes: files.reduce((s, f) => s + f.size, 0), marker });
  if (!existsSync(stamp) || readFileSync(stamp, 'utf8') !== want) {
    rmSync(root, { recursive: true, force: true });
    for (const f of files) {
      const plain = path.join(root, 'plain', f.rel);
      const marked = path.join(root, 'marker', f.rel);
      mkdirSync(path.dirname(plain), { recursive: true });
      mkdirSync(path.dirname(marked), { recursive: true });
      cpSync(f.file, plain);
      writeFileSync(marked, readFileSync(f.file, 'utf8') + marker);
    }
    writeFileSync(stamp, want);
  }
  const bytes = (dir) => files.reduce((s, f) => s + readFileSync(path.join(root, dir, f.rel)).length, 0);
  return { root, files: files.map((f) => f.rel), count: files.length, plainBytes: bytes('plain'),
    markerBytes: bytes('marker') };
}

// A fresh process that times `calls` compileSync calls of the module (a .node file or wasm.js),
// one after another; prints each call's seconds, the peak RSS and the last call's outcome.
export const callsScript = `
const [modulePath, calls, ...patterns] = process.argv.slice(1);
const { compileSync } = require(modulePath);
const seconds = [];
let outcome;
for (let i = 0; i < Number(calls); ++i) {
  const start = process.hrtime.bigint();
  try {
    outcome = { keys: compileSync(patterns).translationKeys.length };
  } catch (error) {
    const lines = String(error.message).split('\\n');
    outcome = { diagnostics: lines.length, first: lines[0] };
  }
  seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
}
console.log(JSON.stringify({ seconds, maxRssKb: process.resourceUsage().maxRSS, ...outcome }));
`;

// What a sample of callsScript printed, and a note of its outcome.
export function readCalls(run) {
  const sample = JSON.parse(run.stdout.trim().split('\n').pop());
  const note = sample.keys !== undefined ? `${sample.keys} keys`
    : `threw ${sample.diagnostics} lines: ${sample.first.slice(0, 80)}`;
  return { ...sample, note };
}

// oxlint as every bench runs it: all rules off but one cheap one, nothing ignored. Its time is
// its own "Finished in", which leaves out its start.
export const oxlintArgs = (threads, dir) => [`--threads=${threads}`, '-A', 'all', '-D',
  'no-debugger', '--no-ignore', '--disable-nested-config', dir];

export function oxlintReport(stdout) {
  const found = /Finished in ([\d.]+)(ms|s) on (\d+) files/.exec(stdout);
  if (!found) throw new Error(`unexpected oxlint output: ${stdout.slice(-300)}`);
  return { seconds: Number(found[1]) / (found[2] === 'ms' ? 1000 : 1), files: Number(found[3]) };
}

export function timeProcess(command, argv, env, cwd = undefined) {
  const start = process.hrtime.bigint();
  const run = spawnSync(command, argv, { encoding: 'utf8', env: { ...process.env, ...env },
    maxBuffer: 1 << 28, cwd });
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0 && !run.stdout) throw new Error(`${command} failed: ${run.stderr}`);
  return { run, wall };
}

// One fresh process per sample. extensions: the globs to select; one that matches nothing
// times the walk alone.
export function oursOnce(modulePath, dir, threads, extensions = ['ts', 'tsx']) {
  const patterns = extensions.map((ext) => `${dir}/**/*.${ext}`);
  const { run, wall } = timeProcess(process.execPath,
    ['-e', callsScript, modulePath, '1', ...patterns], { VORN_TRANSLATE_NUM_THREADS: String(threads) });
  const sample = readCalls(run);
  return { seconds: sample.seconds[0], wall, rssMb: sample.maxRssKb / 1024, note: sample.note };
}

// Runs take turns (one sample of every row per round), so that load from elsewhere on the
// machine falls on all rows alike; each row keeps the median of its samples.
export function measureInTurns(rowsToRun, runs, printSamples = false) {
  const samples = rowsToRun.map(() => []);
  for (let round = 0; round < runs; ++round) {
    rowsToRun.forEach((row, i) => samples[i].push(row.once()));
  }
  if (printSamples) {
    rowsToRun.forEach((row, i) => console.log(`${row.tool}, ${row.copy}, ${row.threads} thread(s): ${
      samples[i].map((x) => x.seconds.toFixed(3)).join(' ')}`));
  }
  // Every number of a sample gets its median, but the peak RSS its largest value.
  return rowsToRun.map((row, i) => {
    const numbers = Object.keys(samples[i][0]).filter((key) => typeof samples[i][0][key] === 'number');
    const values = (key) => samples[i].map((x) => x[key]);
    const fields = Object.fromEntries(numbers.map((key) =>
      [key, key === 'rssMb' ? Math.max(...values(key)) : median(values(key))]));
    return { ...row, ...fields, note: row.note ?? samples[i][0].note };
  });
}
