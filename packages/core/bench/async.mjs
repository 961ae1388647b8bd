// How free the event loop stays during `compile`, and how soon `watch` answers a saved file.
// A generated tree (--files N, each file naming the library, so that every one is parsed and
// analysed) or a tree of your own (--dir DIR, with --pattern GLOB below it):
//   - compile: a timer re-armed with setTimeout(0) runs while the call is out; the figure is
//     the longest gap between two of its ticks (the event loop's longest block), per run, next
//     to compileSync's time for the same tree;
//   - watch: a file is rewritten with a new key and the time until onResult holds it is taken,
//     --saves times, with the default debounce.
// Usage: node bench/async.mjs [--files 20000] [--dir DIR --pattern '**/*.ts'] [--runs 5]
//        [--saves 10]
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { coreDir, median, option } from './peers.mjs';

const { compile, compileSync, watch } = createRequire(import.meta.url)(coreDir);

const runs = Number(option('--runs', 5));
const saves = Number(option('--saves', 10));

const rows = Array.from({ length: 40 }, (_, j) => `{ id: ${j}, name: "n${j}" }`).join(', ');
const source = (i) =>
  "import { useTranslations } from '@vorn-translate/react';\nconst t = useTranslations();\n" +
  `t("key ${i % 1000}");\n` +
  `export function C${i}() { return <p title="x">{t("in jsx ${i % 10}")}</p>; }\n` +
  `export const data${i} = [${rows}];\n`;

function generatedTree(count) {
  const root = mkdtempSync(path.join(os.tmpdir(), 'vorn-async-'));
  for (let i = 0; i < count; i += 1) {
    const dir = path.join(root, `d${i % 100}`);
    if (i < 100) mkdirSync(dir);
    writeFileSync(path.join(dir, `f${i}.tsx`), source(i));
  }
  return root;
}

async function longestGap(patterns) {
  let longest = 0;
  let ticks = 0;
  let last = performance.now();
  let stop = false;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    ticks += 1;
    if (!stop) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const start = performance.now();
  await compile(patterns).catch(() => {});
  const seconds = (performance.now() - start) / 1000;
  stop = true;
  return { longest, ticks, seconds };
}

function syncSeconds(patterns) {
  const start = performance.now();
  try {
    compileSync(patterns);
  } catch {
    // findings are timed as well
  }
  return (performance.now() - start) / 1000;
}

async function saveToResult(dir, patterns) {
  const file = path.join(dir, 'watched-save.tsx');
  writeFileSync(file, source(0));
  const delays = [];
  let expected = null;
  let savedAt = 0;
  let done = null;
  const handle = watch(patterns, {
    onResult: ({ translationKeys }) => {
      if (expected && translationKeys.includes(expected)) {
        delays.push(performance.now() - savedAt);
        expected = null;
        done();
      }
    },
    onError: (error) => console.error(error.message.split('\n')[0]),
  });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  for (let i = 0; i < saves; i += 1) {
    expected = `saved ${i}`;
    const seen = new Promise((resolve) => (done = resolve));
    savedAt = performance.now();
    writeFileSync(file, `${source(0)}t(${JSON.stringify(expected)});\n`);
    await seen;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  handle.close();
  rmSync(file);
  return delays;
}

const dirOption = option('--dir', null);
const root = dirOption ? path.resolve(dirOption) : generatedTree(Number(option('--files', 20000)));
const patterns = [path.join(root, option('--pattern', '**/*.{ts,tsx}'))];
try {
  const sync = [];
  const gaps = [];
  for (let i = 0; i < runs; i += 1) {
    sync.push(syncSeconds(patterns));
    gaps.push(await longestGap(patterns));
  }
  const fmt = (ms) => `${ms.toFixed(1)} ms`;
  console.log(`tree: ${root}`);
  console.log(`compileSync: median ${fmt(median(sync) * 1000)}`);
  console.log(`compile: median ${fmt(median(gaps.map((g) => g.seconds)) * 1000)}, ` +
    `longest event-loop gap per run ${gaps.map((g) => fmt(g.longest)).join(', ')} ` +
    `(${gaps.map((g) => g.ticks).join(', ')} ticks)`);
  const delays = await saveToResult(root, patterns);
  console.log(`watch: save to result median ${fmt(median(delays))}, ` +
    `max ${fmt(Math.max(...delays))} over ${delays.length} saves`);
} finally {
  if (!dirOption) rmSync(root, { recursive: true, force: true });
}
