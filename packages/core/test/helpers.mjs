// Temporary fixture trees and a way to call the real module in a fresh process (needed when
// the call depends on the working directory or on the pool's thread-count setting).
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
export const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const { compileSync } = require(packageDir);

// A source file that names the library and calls its translation function with each key.
export const source = (...keys) =>
  "import { useTranslations } from '@vorn-translate/react';\nconst t = useTranslations();\n" +
  keys.map((key) => `t(${JSON.stringify(key)});\n`).join('');

// A directory's path as the start of a glob pattern: "\\" escapes in patterns, so on Windows its
// separators are spelled "/".
export function patternPath(directory) {
  return directory.split(path.sep).join('/');
}

// A pattern below a directory that makeTree made: `${root}/${pattern}`.
export function below(root, pattern) {
  return `${root}/${pattern}`;
}

// The path of `relative` (written with "/") below `root` as the walk spells it: the root as the
// pattern gave it, then the names joined by the system's separator.
export function walked(root, relative) {
  return root + path.sep + relative.split('/').join(path.sep);
}

// Creates a temporary directory holding `files` ({ 'relative/path': contents }); contents may
// be a string or a Buffer. Returns the directory, spelled with "/" on Windows too so that it can
// begin a pattern ("\\" escapes there); remove it with `removeTree`.
export function makeTree(files = {}) {
  const root = patternPath(mkdtempSync(path.join(os.tmpdir(), 'vorn-translate-')));
  for (const [name, contents] of Object.entries(files)) {
    const file = path.join(root, name);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, contents);
  }
  return root;
}

export function removeTree(root) {
  rmSync(root, { recursive: true, force: true });
}

// Outcome of compileSync: { keys } or { code, message }.
export function outcome(patterns) {
  try {
    return { keys: compileSync(patterns).translationKeys };
  } catch (error) {
    return { code: error.code, message: error.message };
  }
}

// The same outcome computed in a child process with the given working directory and
// environment, so that relative patterns and the thread-count setting can be controlled.
export function outcomeIn(cwd, patterns, env = {}) {
  const script = `
    const { compileSync } = require(${JSON.stringify(packageDir)});
    let result;
    try { result = { keys: compileSync(${JSON.stringify(patterns)}).translationKeys }; }
    catch (error) { result = { code: error.code, message: error.message }; }
    process.stdout.write(JSON.stringify(result));`;
  const child = spawnSync(process.execPath, ['-e', script], {
    cwd,
    env: { ...process.env, ...env },
    encoding: 'utf8',
  });
  if (child.status !== 0) throw new Error(`child failed: ${child.stderr}`);
  return JSON.parse(child.stdout);
}

// The message of a failing call split into its lines, sorted: the order between files is not
// defined, only the order within one file's entry.
export function sortedLines(message) {
  return message.split('\n').sort();
}

const unknownExtension = ': Unknown file extension: ';

// The files a call selected, read back from its diagnostics: fixtures use names with an
// unsupported extension as probes, since each selected one yields "path: Unknown file
// extension: ...". Returns { selected: sorted paths } or, for other failures, { code, message }.
export function selected(result) {
  if (result.keys) return { selected: [] };
  const lines = result.message.split('\n');
  if (!lines.every((line) => line.includes(unknownExtension))) return result;
  return { selected: lines.map((line) => line.slice(0, line.indexOf(unknownExtension))).sort() };
}
