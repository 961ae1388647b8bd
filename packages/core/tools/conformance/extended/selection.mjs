// The extended corpus: the pinned packages of this folder's package.json installed into
// .cache, and the files of each that the run checks. A package is taken whole (its published
// JavaScript, TypeScript and declaration files) unless `roots` below narrows it, which is done
// where a tarball ships the same code several times over (AMD, minified and ESM copies) or where
// a folder holds something other than code; node_modules below a package is never entered.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const cacheDir = path.join(here, '.cache');
export const modulesDir = path.join(cacheDir, 'node_modules');

const sourcePattern = /\.(js|mjs|cjs|jsx|ts|tsx|mts|cts)$/;

// Folders under a package to take instead of the whole package.
const roots = {
  'monaco-editor': ['esm'],
  'pdfjs-dist': ['build', 'types', 'web'],
  'core-js': ['modules', 'internals', 'actual'],
  'ace-builds': ['src'],
};

export const packageNames = () =>
  Object.keys(JSON.parse(readFileSync(path.join(here, 'package.json'), 'utf8')).dependencies);

// Every package in the install, the pinned ones' dependencies too (their versions float: the
// cache has no lock file), for a wider but less reproducible run.
export function installedNames() {
  const names = [];
  for (const entry of readdirSync(modulesDir, { withFileTypes: true })) {
    if (!entry.isDirectory() || entry.name.startsWith('.')) continue;
    if (!entry.name.startsWith('@')) names.push(entry.name);
    else for (const sub of readdirSync(path.join(modulesDir, entry.name))) names.push(`${entry.name}/${sub}`);
  }
  return names.sort();
}

function walk(dir, out) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'node_modules') walk(full, out);
    } else if (entry.isFile() && sourcePattern.test(entry.name)) {
      out.push(full);
    }
  }
}

// Installs the pinned set into .cache unless the installed manifest already matches.
export function ensureInstalled() {
  const wanted = readFileSync(path.join(here, 'package.json'), 'utf8');
  const manifest = path.join(cacheDir, 'package.json');
  const installed = existsSync(manifest) ? readFileSync(manifest, 'utf8') : '';
  if (installed === wanted && existsSync(modulesDir)) return;
  console.error('installing the extended corpus into', cacheDir);
  execFileSync('mkdir', ['-p', cacheDir]);
  execFileSync('cp', [path.join(here, 'package.json'), manifest]);
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--ignore-scripts',
    '--legacy-peer-deps', '--no-package-lock'], { cwd: cacheDir, stdio: 'inherit' });
}

// [{ pkg, file (absolute), rel (from node_modules), size }] in a stable order.
export function selectFiles(only, names = packageNames()) {
  const files = [];
  for (const name of names) {
    if (only && !only.includes(name)) continue;
    const found = [];
    for (const root of roots[name] ?? ['.']) {
      const dir = path.join(modulesDir, name, root);
      if (existsSync(dir)) walk(dir, found);
    }
    found.sort();
    for (const file of found) {
      files.push({ pkg: name, file, rel: path.relative(modulesDir, file),
        size: statSync(file).size });
    }
  }
  return files;
}
