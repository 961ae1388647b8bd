// Single-thread parse throughput over the conformance corpus, JavaScript and TypeScript files
// apart, for our parser (native parse_bench: files in memory, parse only, then parse + scopes)
// beside TypeScript's createSourceFile and oxc-parser's parseSync, timed in this one run.
// Peers run in this Node process with the texts already in memory; each figure is the best of
// --rounds passes after a warm-up pass (the least disturbed by other load on the machine).
//
// Usage: node bench/parse.mjs [--rounds N] [--build-dir DIR | --tools-dir DIR] [--markdown FILE]
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildTools } from '../tools/conformance/checker.mjs';
import { cacheDir as conformanceCache, ensureInstalled, selectFiles } from '../tools/conformance/corpus.mjs';
import { coreDir, ensurePeers, isTypeScript, option, printTable, requirePeer } from './peers.mjs';

const rounds = Number(option('--rounds', 5));
const buildDir = path.resolve(option('--build-dir', path.join(coreDir, 'build', 'tools')));

ensureInstalled();
ensurePeers();
const ts = requirePeer('typescript');
const oxc = requirePeer('oxc-parser');
// --tools-dir: a parse_bench built elsewhere (another tree's sources), used as it is.
const toolsDir = option('--tools-dir', null) ?? buildTools(buildDir, ['parse_bench']);

function timePasses(pass) {
  pass();
  const seconds = [];
  for (let i = 0; i < rounds; ++i) {
    const start = process.hrtime.bigint();
    pass();
    seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  return Math.min(...seconds);
}

const scriptKinds = { js: ts.ScriptKind.JS, mjs: ts.ScriptKind.JS, cjs: ts.ScriptKind.JS,
  jsx: ts.ScriptKind.JSX, ts: ts.ScriptKind.TS, mts: ts.ScriptKind.TS, cts: ts.ScriptKind.TS,
  tsx: ts.ScriptKind.TSX };

function typescriptPass(files) {
  return () => {
    for (const f of files) {
      const kind = scriptKinds[path.extname(f.file).slice(1)];
      ts.createSourceFile(f.name, f.text, ts.ScriptTarget.Latest, false, kind);
    }
  };
}

// Untouched, the result keeps the AST as a JSON string (oxc parses it lazily): this is the
// native parse plus serialisation. With raw transfer and `.program` read, JavaScript gets the
// whole tree, as a JavaScript user of the parser does.
function oxcPass(files, raw) {
  const options = raw ? { rawTransfer: true } : {};
  return () => {
    for (const f of files) {
      const result = oxc.parseSync(f.name, f.text, options);
      if (raw && result.program === undefined) throw new Error('no program');
    }
  };
}

function ours(files) {
  const list = path.join(conformanceCache, 'parse-bench-files.txt');
  writeFileSync(list, files.map((f) => f.file).join('\n') + '\n');
  const run = spawnSync(path.join(toolsDir, 'parse_bench'), ['--rounds', String(rounds), `@${list}`],
    { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`parse_bench failed: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

const corpus = selectFiles(null).map((f) => ({ ...f, name: path.basename(f.file),
  text: readFileSync(f.file, 'utf8') }));
const sets = [
  ['JavaScript', corpus.filter((f) => !isTypeScript(f.file))],
  ['TypeScript', corpus.filter((f) => isTypeScript(f.file))],
];

const rows = [];
for (const [name, files] of sets) {
  const bytes = files.reduce((s, f) => s + Buffer.byteLength(f.text), 0);
  const mine = ours(files);
  const mbps = (seconds) => (bytes / 1e6 / seconds).toFixed(1);
  const base = mine.parse.min;
  const row = (tool, seconds, note = '') => rows.push([name, tool, files.length,
    (bytes / 1e6).toFixed(1), seconds.toFixed(3), mbps(seconds), (seconds / base).toFixed(2), note]);
  row('vorn parse', mine.parse.min, mine.rejected ? `${mine.rejected} files rejected` : '');
  row('vorn parse + scopes', mine.parse_scopes.min);
  row('typescript createSourceFile', timePasses(typescriptPass(files)));
  row('oxc-parser parseSync', timePasses(oxcPass(files, false)), 'AST left as JSON text');
  if (oxc.rawTransferSupported()) {
    row('oxc-parser parseSync raw', timePasses(oxcPass(files, true)), 'AST read in JS');
  }
}

console.log(`single thread, best of ${rounds} passes; ratio = time / our parse time`);
const md = printTable(['files', 'tool', 'count', 'MB', 'seconds', 'MB/s', 'ratio', 'note'], rows);
const out = option('--markdown', null);
if (out) writeFileSync(out, md + '\n');
