// The worker pool on many small files: wall time of compileSync over 10,000 small sources
// with VORN_TRANSLATE_NUM_THREADS=1 and with 15 threads (override with --threads=1,4,15).
// Usage: node bench/pool.mjs [--files=10000] [--runs=7] [--threads=1,15]
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const option = (name, fallback) =>
  process.argv.find((arg) => arg.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const fileCount = Number(option('files', '10000'));
const runs = Number(option('runs', '7'));
const threadCounts = option('threads', '1,15').split(',');

// A quarter of the files use the library and go through the parser and the analysis; the
// rest are read, checked and dropped by the library test, as most files of an application are.
function source(i) {
  if (i % 4 !== 0) return `export function helper${i}(x: number): number {\n  return x * ${i};\n}\n`;
  return [
    "import { useTranslations } from '@vorn-translate/react';",
    `export function Widget${i}() {`,
    '  const t = useTranslations();',
    `  return [t('widget.title.${i % 97}'), t('common.save', { note: 'button' })];`,
    '}',
    '',
  ].join('\n');
}

function makeTree() {
  const root = mkdtempSync(path.join(os.tmpdir(), 'vorn-bench-pool-'));
  for (let i = 0; i < fileCount; i += 1) {
    const dir = path.join(root, `pkg${i % 50}`, `dir${i % 7}`);
    mkdirSync(dir, { recursive: true });
    writeFileSync(path.join(dir, `file${i}.ts`), source(i));
  }
  return root;
}

const child = `
  const { compileSync } = require(${JSON.stringify(packageDir)});
  const pattern = process.argv[1], runs = Number(process.argv[2]);
  compileSync([pattern]); // warm-up: pool start, page cache
  // The same walk selecting nothing: the sequential discovery part of the call.
  const walkStart = process.hrtime.bigint();
  compileSync([pattern + '.none']);
  const walk = Number(process.hrtime.bigint() - walkStart) / 1e6;
  const times = [];
  let keys = 0;
  for (let i = 0; i < runs; i += 1) {
    const start = process.hrtime.bigint();
    keys = compileSync([pattern]).translationKeys.length;
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  process.stdout.write(JSON.stringify({ median: times[times.length >> 1], best: times[0], keys, walk }));`;

const root = makeTree();
try {
  const pattern = path.join(root, '**/*.ts');
  console.log(`${fileCount} files, ${runs} runs each, ${os.cpus().length} logical processors`);
  console.log('| threads | median ms | best ms | files/s (median) | of which walk ms | keys |');
  console.log('|---|---|---|---|---|---|');
  for (const threads of threadCounts) {
    const result = spawnSync(process.execPath, ['-e', child, pattern, String(runs)], {
      env: { ...process.env, VORN_TRANSLATE_NUM_THREADS: threads },
      encoding: 'utf8',
    });
    if (result.status !== 0) throw new Error(result.stderr);
    const { median, best, keys, walk } = JSON.parse(result.stdout);
    const rate = Math.round(fileCount / (median / 1000));
    console.log(
      `| ${threads} | ${median.toFixed(1)} | ${best.toFixed(1)} | ${rate} | ${walk.toFixed(1)} | ${keys} |`,
    );
  }
} finally {
  rmSync(root, { recursive: true, force: true });
}
