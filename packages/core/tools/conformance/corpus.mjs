// The pinned packages and the files of each that the conformance run and the benchmarks use:
// a package's src/ folders when it ships them (its own code as written), else the JavaScript
// and TypeScript files of its tarball; node_modules below a package is never entered.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const cacheDir = path.join(here, '.cache');
export const modulesDir = path.join(cacheDir, 'node_modules');

const sourcePattern = /\.(js|mjs|cjs|jsx|ts|tsx|mts|cts)$/;

// roots: folders under the package; shallow: only the folder's own files.
export const packages = [
  { name: 'three', roots: ['src', 'examples/jsm'] },
  { name: 'typescript', roots: ['lib'], shallow: true },
  { name: '@babel/parser', roots: ['.'] },
  { name: 'react-dom', roots: ['.'] },
  { name: 'lodash-es', roots: ['.'] },
  { name: 'preact', roots: ['src', 'compat/src', 'hooks/src', 'debug/src', 'devtools/src',
    'jsx-runtime/src', 'test-utils/src'] },
  { name: '@types/node', roots: ['.'] },
  { name: '@types/react', roots: ['.'] },
  { name: '@tanstack/react-query', roots: ['src'] },
  { name: '@tanstack/react-router', roots: ['src'] },
  { name: '@blueprintjs/core', roots: ['src'] },
  { name: 'effect', roots: ['src'] },
];

function walk(dir, shallow, out) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (!shallow && entry.name !== 'node_modules') walk(full, shallow, out);
    } else if (entry.isFile() && sourcePattern.test(entry.name)) {
      out.push(full);
    }
  }
}

// The packages every run loads whatever it reads: the oracles' parsers.
const oracles = ['typescript', '@babel/parser', 'acorn', 'acorn-jsx'];

// Installs the pinned set into .cache unless the installed manifest already pins the same
// versions. A run restricted to some packages (`only`) installs just those and the oracles, a
// fraction of the download, which is what keeps a CI leg on the language's suite short.
export function ensureInstalled(only = null, extra = []) {
  const { dependencies: pinned, ...fields } = JSON.parse(readFileSync(path.join(here, 'package.json'), 'utf8'));
  const keep = (name) => !only || oracles.includes(name) || only.includes(name) || extra.includes(name);
  const wanted = Object.fromEntries(Object.entries(pinned).filter(([name]) => keep(name)));
  const manifest = path.join(cacheDir, 'package.json');
  const installed = existsSync(manifest) ? JSON.parse(readFileSync(manifest, 'utf8')).dependencies ?? {} : {};
  const missing = Object.entries(wanted).filter(([name, version]) =>
    installed[name] !== version || !existsSync(path.join(modulesDir, name, 'package.json')));
  if (!missing.length) return;
  console.error('installing the pinned packages into', cacheDir);
  mkdirSync(cacheDir, { recursive: true });
  // Keep what an earlier run installed and is still pinned: npm removes what the manifest omits.
  const kept = Object.fromEntries(Object.entries(installed).filter(([name, v]) => pinned[name] === v));
  const dependencies = { ...kept, ...wanted };
  writeFileSync(manifest, `${JSON.stringify({ ...fields, dependencies }, null, 2)}\n`);
  const args = ['install', '--no-audit', '--no-fund', '--ignore-scripts', '--legacy-peer-deps',
    '--no-package-lock', '--fetch-retries=5'];
  // A registry that drops a connection fails one attempt, not the run that needs the packages.
  for (let attempt = 1; ; ++attempt) {
    try {
      execFileSync('npm', args, { cwd: cacheDir, stdio: 'inherit' });
      return;
    } catch (error) {
      if (attempt === 3) throw error;
      console.error(`npm install failed (${error.message.split('\n')[0]}); trying again`);
      execFileSync('sleep', [String(10 * attempt)]);
    }
  }
}

// [{ pkg, file (absolute), rel (from node_modules), size }] in a stable order.
export function selectFiles(only) {
  const files = [];
  for (const entry of packages) {
    if (only && !only.includes(entry.name)) continue;
    const found = [];
    for (const root of entry.roots) {
      const dir = path.join(modulesDir, entry.name, root);
      if (existsSync(dir)) walk(dir, entry.shallow, found);
    }
    found.sort();
    for (const file of found) {
      files.push({ pkg: entry.name, file, rel: path.relative(modulesDir, file),
        size: statSync(file).size });
    }
  }
  return files;
}

// The corpus has only .js, .ts, .tsx and .d.ts files. To exercise the other source kinds on real
// code, the same files are also checked under other names (symbolic links, so that both our
// tool and the oracles take the kind from the name): every .js as .jsx and as .mjs (scripts
// then meet module rules, and the oracles say whether they still hold), every .js without
// import or export syntax as .cjs, every .ts as .mts and .cts, every .d.ts as .d.mts.
const variantRules = [
  { label: 'as .jsx', from: /\.js$/, to: '.jsx' },
  { label: 'as .mjs', from: /\.js$/, to: '.mjs' },
  { label: 'as .cjs', from: /\.js$/, to: '.cjs', scriptsOnly: true },
  { label: 'as .mts', from: /(?<!\.d)\.ts$/, to: '.mts' },
  { label: 'as .cts', from: /(?<!\.d)\.ts$/, to: '.cts' },
  { label: 'as .d.mts', from: /\.d\.ts$/, to: '.d.mts' },
];

export const variantsDir = path.join(cacheDir, 'variants');

// The language's parser test suite, judged by its own verdicts: pass/ and pass-explicit/ hold
// valid programs, fail/ grammar errors and early/ early errors. Its files are scripts unless
// named .module.js; a module is checked through a link named .mjs, a script under its own .js
// name (unambiguous: a script unless it holds import or export syntax).
export const suiteName = 'test262-parser-tests';
const suiteFolders = [
  { folder: 'pass', verdict: 'valid' }, { folder: 'pass-explicit', verdict: 'valid' },
  { folder: 'fail', verdict: 'invalid' }, { folder: 'early', verdict: 'invalid' },
];

export function suiteFiles() {
  const out = [];
  for (const { folder, verdict } of suiteFolders) {
    const dir = path.join(modulesDir, suiteName, folder);
    for (const name of readdirSync(dir).filter((n) => n.endsWith('.js')).sort()) {
      const real = path.join(dir, name);
      let file = real;
      let rel = path.relative(modulesDir, real);
      if (name.endsWith('.module.js')) {
        rel = path.join('suite', folder, name.replace(/\.js$/, '.mjs'));
        file = path.join(variantsDir, rel);
        if (!existsSync(file)) {
          mkdirSync(path.dirname(file), { recursive: true });
          symlinkSync(real, file);
        }
        rel = `variants/${rel}`;
      }
      out.push({ pkg: `${suiteName} ${folder}`, file, rel, size: statSync(real).size,
        expected: verdict });
    }
  }
  return out;
}

// Import or export syntax after a line start, `;` or `}` (minified bundles too): good enough to
// keep modules out of .cjs; a false hit only skips a file.
const looksLikeModule = (file) =>
  /(^|[;}])\s*(import(\s+[\w{*'"]|\s*[{*'"])|export(\s+[\w{*]|\s*[{*]))/m.test(readFileSync(file, 'utf8'));

export function variantFiles(files) {
  const out = [];
  for (const rule of variantRules) {
    for (const f of files) {
      if (!rule.from.test(f.file) || (rule.scriptsOnly && looksLikeModule(f.file))) continue;
      const rel = path.join(rule.to.slice(1), f.rel.replace(rule.from, rule.to));
      const link = path.join(variantsDir, rel);
      if (!existsSync(link)) {
        mkdirSync(path.dirname(link), { recursive: true });
        symlinkSync(f.file, link);
      }
      out.push({ pkg: `${f.pkg} ${rule.label}`, file: link, rel: `variants/${rel}`, size: f.size });
    }
  }
  return out;
}
