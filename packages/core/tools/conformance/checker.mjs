// Builds the native parse_check tool and runs files through it. parse_check ends itself on a
// crash or hang after naming the file; the run then goes on with the files that have no
// verdict yet, so one bad file never hides the verdicts of the others.
import { execFileSync, spawnSync } from 'node:child_process';
import { appendFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { cacheDir, here } from './corpus.mjs';

export const coreDir = path.resolve(here, '..', '..');

// sourceDir: the packages/core folder to build from; another worktree's, to check its parser
// before it lands.
// sanitize: e.g. "address,undefined" for a sanitizer build (its own build folder).
export function buildTools(buildDir, targets = ['parse_check'], sourceDir = coreDir, sanitize = '') {
  execFileSync('cmake', ['-S', sourceDir, '-B', buildDir, '-DVORN_BUILD_TOOLS=ON',
    '-DVORN_BUILD_MODULE=OFF', '-DCMAKE_BUILD_TYPE=Release', `-DVORN_SANITIZE=${sanitize}`],
  { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', buildDir, '-j6', '--target', ...targets],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(buildDir, 'tools');
}

function parseLines(stdout, results) {
  for (const line of stdout.split('\n')) {
    if (!line) continue;
    const [status, file, ...detail] = line.split('\t');
    results.set(file, { status, detail: detail.join(' ') });
  }
}

let listCount = 0;

// files: absolute paths -> Map path -> { status, detail }.
// stderrLog: a file that collects parse_check's stderr (sanitizer reports).
export function runParseCheck(binary, files,
  { jobs = 6, timeout = 60, allErrors = false, stderrLog = null } = {}) {
  const results = new Map();
  const list = path.join(cacheDir, `parse-check-files-${process.pid}-${++listCount}.txt`);
  try {
    checkPending(binary, files, list, results, { jobs, timeout, allErrors, stderrLog });
  } finally {
    rmSync(list, { force: true });
  }
  return results;
}

// A sanitizer finding aborts, so that parse_check's handler names the file.
const sanitizerEnv = {
  ...process.env,
  ASAN_OPTIONS: 'abort_on_error=1:detect_leaks=1',
  UBSAN_OPTIONS: 'halt_on_error=1:abort_on_error=1:print_stacktrace=1',
};

function checkPending(binary, files, list, results, { jobs, timeout, allErrors, stderrLog }) {
  let pending = files;
  while (pending.length > 0) {
    writeFileSync(list, pending.join('\n') + '\n');
    const args = ['-j', String(jobs), '--timeout', String(timeout), `@${list}`];
    if (allErrors) args.unshift('--all-errors');
    const run = spawnSync(binary, args, { encoding: 'utf8', maxBuffer: 1 << 30, env: sanitizerEnv });
    if (stderrLog && run.stderr) appendFileSync(stderrLog, run.stderr);
    const before = results.size;
    parseLines(run.stdout ?? '', results);
    pending = pending.filter((f) => !results.has(f));
    if (pending.length > 0 && results.size === before) {
      // No progress: the tool died without naming a file. Blame the files one by one.
      if (pending.length === 1 || jobs === 1) {
        results.set(pending[0], { status: 'crash', detail: `exit ${run.status ?? run.signal}` });
      } else {
        for (const f of pending) {
          const one = runParseCheck(binary, [f], { jobs: 1, timeout, allErrors, stderrLog });
          results.set(f, one.get(f));
        }
      }
      pending = pending.filter((f) => !results.has(f));
    }
  }
}
