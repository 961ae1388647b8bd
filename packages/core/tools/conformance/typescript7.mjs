// TypeScript 7 beside the default TypeScript oracle. TypeScript 7 is a native program: its
// package has no JavaScript parser, and the source files its API hands out carry no parse
// diagnostics, so this asks it through its API for a program over the real files (no lib, no
// resolution) and reads each file's syntactic diagnostics. Only the files where its verdict
// differs from the default oracle's can change a conformance verdict, so those are listed, each
// with what parse_check says. Files: the conformance corpus and its source-kind variants, the
// extended corpus when it is installed, the invalid snippets, and the construct-matrix cases and
// mutants the last extended run left in its cache.
//
// Usage: node tools/conformance/typescript7.mjs [--build-dir DIR] [--jobs N] [--report FILE]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildTools, coreDir, runParseCheck } from './checker.mjs';
import { cacheDir, ensureInstalled, selectFiles, variantFiles } from './corpus.mjs';
import * as extended from './extended/selection.mjs';
import { snippets } from './invalid-snippets.mjs';
import { requireFromCache } from './typescript.mjs';

const alias = 'typescript-7';

function parseArgs(argv) {
  const options = { buildDir: path.join(coreDir, 'build', 'tools'), jobs: 4,
    report: path.join(cacheDir, `report-${alias}.md`) };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => argv[++i];
    if (argv[i] === '--build-dir') options.buildDir = path.resolve(value());
    else if (argv[i] === '--jobs') options.jobs = Number(value());
    else if (argv[i] === '--report') options.report = path.resolve(value());
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return options;
}

// Folders of one-file cases (`N/case.ext`) that an extended run keeps.
const keptCases = (dir) => (existsSync(dir)
  ? readdirSync(dir, { withFileTypes: true }).filter((d) => d.isDirectory())
    .flatMap((d) => readdirSync(path.join(dir, d.name)).map((name) => path.join(dir, d.name, name)))
  : []);

// [{ name, files: [{ file, rel }] }]; rel keys the default oracle's verdict cache.
function fileSets(snippetDir) {
  const corpus = selectFiles(null);
  const sets = [{ name: 'corpus', files: corpus }, { name: 'corpus variants', files: variantFiles(corpus) }];
  if (existsSync(extended.modulesDir)) {
    sets.push({ name: 'extended corpus',
      files: extended.selectFiles(null).map((f) => ({ ...f, rel: `extended/${f.rel}` })) });
  }
  sets.push({ name: 'invalid snippets', files: snippets.map((s, i) => {
    const file = path.join(snippetDir, String(i), s.file);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, s.code);
    return { file };
  }) });
  for (const [name, dir] of [['construct matrix', 'matrix'], ['mutants', 'mutants']]) {
    sets.push({ name: `${name} (last extended run)`,
      files: keptCases(path.join(extended.cacheDir, dir)).map((file) => ({ file })) });
  }
  return sets;
}

// The default oracle's first TypeScript diagnostic per file: from the verdict cache for corpus
// files, computed for the small generated ones.
async function defaultErrors(sets) {
  const { oracleVersions, typescriptError } = await import('./oracle.mjs');
  const { oracleVerdicts } = await import('./verdicts.mjs');
  const cached = sets.flatMap((s) => s.files).filter((f) => f.rel);
  const { verdicts } = await oracleVerdicts(cached, oracleVersions());
  const errors = new Map();
  for (const f of sets.flatMap((s) => s.files)) {
    errors.set(f.file, f.rel ? verdicts.get(f.rel).tsError ?? null
      : typescriptError(f.file, readFileSync(f.file, 'utf8')));
  }
  return errors;
}

// Diagnostics 8000-8999 are JavaScript files' TypeScript-only syntax (type annotations...),
// which TypeScript's parser leaves to a later pass and the default oracle does not read.
const isJavaScriptOnly = (code) => code >= 8000 && code < 9000;

// Map file -> first syntactic diagnostic ("line:column message") of TypeScript 7, or null.
async function typescript7Errors(files) {
  const sync = await import(pathToFileURL(requireFromCache.resolve(`${alias}/sync`)).href);
  const options = { noLib: true, noResolve: true, types: [], allowJs: true, target: 99,
    module: sync.ModuleKind.NodeNext, moduleResolution: sync.ModuleResolutionKind.NodeNext,
    jsx: sync.JsxEmit.Preserve, preserveSymlinks: true };
  const errors = new Map(files.map((f) => [f, null]));
  let api = new sync.API({ cwd: cacheDir });
  // Programs of a bounded size: one request per chunk keeps the replies small.
  for (let i = 0; i < files.length; i += 1500) {
    const chunk = files.slice(i, i + 1500);
    try {
      for (const d of api.createProgram(chunk, options).getSyntacticDiagnostics()) {
        if (isJavaScriptOnly(d.code) || errors.get(d.fileName)) continue;
        const at = d.startPosition ? `${d.startPosition.line + 1}:${d.startPosition.character + 1} ` : '';
        errors.set(d.fileName, `${at}${d.text}`);
      }
    } catch (error) {
      // A crash of the native side takes its session with it: note the chunk, go on.
      for (const f of chunk) errors.set(f, `oracle failed: ${String(error.message).split('\n')[0]}`);
      api = new sync.API({ cwd: cacheDir });
    }
  }
  api.close();
  return { errors, version: requireFromCache(`${alias}/package.json`).version };
}

// TypeScript 7 also reports errors inside /** */ comments of JavaScript files (their JSDoc
// types); such a difference says nothing about the code.
function inDocComment(file, error) {
  const m = /^(\d+):(\d+) /.exec(error ?? '');
  if (!m || !/\.[cm]?jsx?$/.test(file)) return false;
  const text = readFileSync(file, 'utf8');
  let offset = 0;
  for (let line = 1; line < Number(m[1]); ++line) offset = text.indexOf('\n', offset) + 1;
  offset += Number(m[2]) - 1;
  const open = text.lastIndexOf('/**', offset);
  return open >= 0 && text.indexOf('*/', open) >= offset;
}

function report(sets, differences, context) {
  const out = ['# TypeScript 7 beside the default oracle', '',
    `Checked tree at ${context.head}, ${context.time} UTC; TypeScript ${context.version} (native, through its API: a program over the files, syntactic diagnostics, JavaScript-only 8xxx codes left out) against the default oracle, TypeScript ${context.defaultVersion} (parse diagnostics). Only files whose verdict differs are listed, with ours.`, '',
    '| files | count | verdicts differ | TS 7 rejects, default accepts | TS 7 accepts, default rejects | of those in /** */ comments |',
    '|---|---|---|---|---|---|'];
  for (const set of sets) {
    const mine = differences.filter((d) => d.set === set.name);
    const count = (pred) => mine.filter(pred).length;
    out.push(`| ${set.name} | ${set.files.length} | ${mine.length} | ${count((d) => d.ts7)} | ${count((d) => !d.ts7)} | ${count((d) => d.docComment)} |`);
  }
  out.push('');
  for (const d of differences) {
    out.push(`- ${d.set}: ${d.file.replace(`${coreDir}/`, '')} — TS 7: ${d.ts7 ?? 'accepts'}; TS ${context.defaultVersion}: ${d.ts ?? 'accepts'}; ours: ${d.ours.status}${d.ours.detail ? ` ${d.ours.detail}` : ''}${d.docComment ? ' (in a /** */ comment)' : ''}`);
  }
  return [...out, ''].join('\n');
}

const options = parseArgs(process.argv.slice(2));
ensureInstalled();
const snippetDir = mkdtempSync(path.join(os.tmpdir(), 'vorn-ts7-'));
try {
  const sets = fileSets(snippetDir);
  const all = sets.flatMap((s) => s.files.map((f) => f.file));
  const defaults = await defaultErrors(sets);
  const { errors, version } = await typescript7Errors(all);
  const differences = sets.flatMap((set) => set.files
    .filter((f) => Boolean(errors.get(f.file)) !== Boolean(defaults.get(f.file)))
    .map((f) => ({ set: set.name, file: f.file, ts7: errors.get(f.file), ts: defaults.get(f.file),
      docComment: inDocComment(f.file, errors.get(f.file)) })));
  const binary = path.join(buildTools(options.buildDir), 'parse_check');
  const ours = runParseCheck(binary, differences.map((d) => d.file), { jobs: options.jobs });
  for (const d of differences) d.ours = ours.get(d.file) ?? { status: 'crash', detail: 'no verdict' };
  const { oracleVersions } = await import('./oracle.mjs');
  const context = { version, defaultVersion: oracleVersions().typescript,
    head: execFileSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: coreDir, encoding: 'utf8' }).trim(),
    time: new Date().toISOString().slice(0, 16).replace('T', ' ') };
  const text = report(sets, differences, context);
  console.log(text);
  writeFileSync(options.report, text);
  console.error(`report written to ${options.report}`);
} finally {
  rmSync(snippetDir, { recursive: true, force: true });
}
