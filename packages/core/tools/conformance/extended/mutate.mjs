// Mutation pass: real files with one small edit each (mutant-worker.mjs), judged by TypeScript
// and Babel together and by parse_check. Real code with one token out of place is where the
// error paths run: false acceptances (both oracles reject, we accept), crashes and hangs on
// broken input, and false rejections of edits that are still valid (a line break that ASI
// must handle, a contextual keyword in a new place).
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Worker } from 'node:worker_threads';
import { runParseCheck } from '../checker.mjs';
import { cacheDir, here } from './selection.mjs';

export const kindOf = (rel) => (/\.d\.[mc]?ts$/.test(rel) ? 'dts' : path.extname(rel).slice(1));

function shuffled(items, seed) {
  const out = [...items];
  let a = seed >>> 0;
  for (let i = out.length - 1; i > 0; --i) {
    a = (Math.imul(a, 1664525) + 1013904223) >>> 0;
    const j = a % (i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

// The same number of files of every kind (as far as a kind has them), small enough that a
// mutant is quick to judge and to reduce.
export function sampleFiles(files, count, seed) {
  const byKind = new Map();
  for (const f of files) {
    if (f.size < 200 || f.size > 40_000) continue;
    const kind = kindOf(f.rel);
    byKind.set(kind, [...(byKind.get(kind) ?? []), f]);
  }
  const share = Math.ceil(count / Math.max(1, byKind.size));
  return [...byKind.values()].flatMap((list) => shuffled(list, seed).slice(0, share));
}

async function judge(sample, { perFile, seed, jobs: threads, edits }, outDir) {
  const queue = sample.map((f, id) => ({ id, f }));
  const results = [];
  const workers = Array.from({ length: Math.min(threads, queue.length) }, () =>
    new Worker(path.join(here, 'mutant-worker.mjs')));
  await Promise.all(workers.map((worker) => new Promise((resolve, reject) => {
    const feed = () => {
      const next = queue.shift();
      if (!next) return worker.terminate().then(resolve);
      worker.postMessage({ id: next.id, file: next.f.file, count: perFile, seed: seed + next.id, outDir,
        edits });
    };
    worker.on('message', ({ id, mutants }) => {
      for (const m of mutants) results.push({ ...m, source: sample[id] });
      feed();
    });
    worker.on('error', reject);
    feed();
  })));
  return results;
}

// [{ source, file, op, at, verdict, tsError, babelError, mine }]; the mutant files and the
// verdicts (results.json) stay in .cache/mutants until the next run, for reduction and repro.
export async function runMutants(files, binary, options) {
  const { count, seed, jobs } = options;
  const outDir = path.join(cacheDir, 'mutants');
  rmSync(outDir, { recursive: true, force: true });
  const sample = sampleFiles(files, count, seed);
  const mutants = await judge(sample, options, outDir);
  const ours = runParseCheck(binary, mutants.map((m) => m.file), { jobs, timeout: 10 });
  const judged = mutants.map((m) => ({ ...m, mine: ours.get(m.file) ?? { status: 'crash', detail: 'no verdict' } }));
  writeFileSync(path.join(outDir, 'results.json'), JSON.stringify(judged.map(({ source, ...m }) =>
    ({ ...m, source: source.rel }))));
  return judged;
}
