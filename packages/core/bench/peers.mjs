// Benchmark peers (pinned in bench/package.json) installed into bench/.cache on first use, and
// the corpus helpers shared by the bench scripts.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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

export const isTypeScript = (file) => /\.(ts|tsx|mts|cts)$/.test(file);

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
