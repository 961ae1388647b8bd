// The TypeScript package the conformance tools take as their parser oracle: the pinned
// "typescript" unless a run names another pinned alias of package.json ("typescript-6"), so
// that the parser is checked against the versions users build with. The choice travels in the
// environment, which worker threads inherit when they start; the package is loaded on first
// use, after the runner has read its options.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const requireFromCache = createRequire(path.join(here, '.cache', 'node_modules', 'x.js'));

const variable = 'VORN_TYPESCRIPT_ORACLE';
export const defaultTypeScript = 'typescript';
export const typescriptAlias = () => process.env[variable] || defaultTypeScript;

// The names in package.json that install a TypeScript: the default and its aliases.
export function pinnedTypeScripts() {
  const { dependencies } = JSON.parse(readFileSync(path.join(here, 'package.json'), 'utf8'));
  return Object.keys(dependencies).filter((name) =>
    name === defaultTypeScript || String(dependencies[name]).startsWith('npm:typescript@'));
}

export function selectTypeScript(alias) {
  const pinned = pinnedTypeScripts();
  if (!pinned.includes(alias)) {
    throw new Error(`unknown TypeScript oracle ${alias}; pinned: ${pinned.join(', ')}`);
  }
  process.env[variable] = alias;
}

let loaded = null;
export function typescript() {
  const alias = typescriptAlias();
  if (loaded?.alias !== alias) loaded = { alias, ts: requireFromCache(alias) };
  if (typeof loaded.ts.createSourceFile !== 'function') {
    throw new Error(`${alias} has no JavaScript parser (a native TypeScript): see typescript7.mjs`);
  }
  return loaded.ts;
}

// Part of the names of the files a run keeps (verdict cache, report, last run), so that runs
// against different oracles never overwrite each other: '' for the default.
export const oracleSuffix = () =>
  (typescriptAlias() === defaultTypeScript ? '' : `-${typescriptAlias()}`);
