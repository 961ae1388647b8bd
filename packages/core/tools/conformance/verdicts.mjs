// Oracle verdicts for many files, cached in .cache/oracle-verdicts.json (a file of its own per
// TypeScript oracle) by content hash so that reruns only ask the oracles about files that changed; the misses are spread over worker
// threads because TypeScript and Babel are single-threaded and the corpus is large.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { oracleSuffix } from './typescript.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function loadCache(cacheFile, versionKey) {
  if (!existsSync(cacheFile)) return {};
  const saved = JSON.parse(readFileSync(cacheFile, 'utf8'));
  return saved.versionKey === versionKey ? saved.entries : {};
}

// The base name goes into the key too: it decides the script kind and declaration-file status.
const hashOf = (file) =>
  createHash('sha1').update(path.basename(file)).update(readFileSync(file)).digest('hex');

async function computeAll(files, threads) {
  const results = new Map();
  if (files.length === 0) return results;
  // Largest first, so that one huge file does not finish last on an otherwise idle pool.
  const queue = [...files].sort((a, b) => b.size - a.size);
  const workers = Array.from({ length: Math.min(threads, queue.length) }, () =>
    new Worker(path.join(here, 'verdict-worker.mjs')));
  await Promise.all(workers.map((worker) => new Promise((resolve, reject) => {
    const feed = () => {
      const next = queue.shift();
      if (!next) return worker.terminate().then(resolve);
      worker.postMessage({ id: next.file, file: next.file });
    };
    worker.on('message', ({ id, ...verdict }) => {
      results.set(id, verdict);
      feed();
    });
    worker.on('error', reject);
    feed();
  })));
  return results;
}

// files: [{ file (absolute), rel (cache key), size }] -> Map rel -> verdict record.
export async function oracleVerdicts(files, versions, threads = Math.min(6, os.cpus().length)) {
  const versionKey = JSON.stringify(versions);
  const cacheFile = path.join(here, '.cache', `oracle-verdicts${oracleSuffix()}.json`);
  const cache = loadCache(cacheFile, versionKey);
  const hashes = new Map(files.map((f) => [f.rel, hashOf(f.file)]));
  const misses = files.filter((f) => cache[f.rel]?.hash !== hashes.get(f.rel));
  const computed = await computeAll(misses, threads);
  for (const f of misses) cache[f.rel] = { hash: hashes.get(f.rel), ...computed.get(f.file) };
  if (misses.length > 0) {
    // Write and rename, so that a run beside this one never reads half a file.
    const partial = `${cacheFile}.${process.pid}`;
    writeFileSync(partial, JSON.stringify({ versionKey, entries: cache }));
    renameSync(partial, cacheFile);
  }
  return { verdicts: new Map(files.map((f) => [f.rel, cache[f.rel]])), computed: misses.length };
}
