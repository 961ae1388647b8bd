// Per-stage cost of the front end (lex, parse, scopes, walk) on one thread over the conformance
// corpus, JavaScript and TypeScript files apart, through the native stage_bench tool.
//
// Usage: node bench/stages.mjs [--rounds N] [--build-dir DIR]
import { spawnSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildTools } from '../tools/conformance/checker.mjs';
import { cacheDir, ensureInstalled, selectFiles } from '../tools/conformance/corpus.mjs';
import { coreDir, isTypeScript, option } from './peers.mjs';

ensureInstalled();
const toolsDir = buildTools(path.resolve(option('--build-dir', path.join(coreDir, 'build', 'tools'))),
  ['stage_bench']);
const files = selectFiles(null);
for (const [name, set] of [['JavaScript', files.filter((f) => !isTypeScript(f.file))],
  ['TypeScript', files.filter((f) => isTypeScript(f.file))]]) {
  const list = path.join(cacheDir, `stage-bench-${process.pid}.txt`);
  writeFileSync(list, set.map((f) => f.file).join('\n') + '\n');
  const run = spawnSync(path.join(toolsDir, 'stage_bench'), ['--rounds', option('--rounds', '5'), `@${list}`],
    { encoding: 'utf8' });
  rmSync(list, { force: true });
  console.log(`${name}: ${run.stdout}${run.stderr}`);
}
