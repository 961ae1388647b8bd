// Rollup's hooks, which Vite's build (Rollup in Vite 7, Rolldown in Vite 8) runs too: one compile
// at each build start; findings through this.warn and this.error, so that they show as the
// bundler's own; the keys as an emitted asset.
//
// In watch mode the plugin keeps one watcher of the patterns for the watcher's life. The bundler
// rebuilds by itself when a file of its graph changes; for any other change (a file added or
// removed, a file that nothing imports) the plugin's watcher touches a file that the bundler
// watches, which makes it rebuild. The patterns' directories are not given to the bundler's own
// watcher: Rollup's keeps a handle open after close() once a file was removed from a watched
// directory, so that the process never ends.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { codeFrame } from './findings.js';
import { severity } from './project.js';

// A finding as a Rollup log: `loc.column` counts UTF-16 units from 0, as Rollup's own do. One
// about a whole file names it in its message, since Rolldown shows no `id` without a `loc`.
function rollupLog(finding, message = finding.message) {
  if (finding.line === null || finding.column16 === null) {
    return { message: message === finding.message ? finding.text : message };
  }
  const log = { message, id: finding.file };
  log.loc = { file: finding.file, line: finding.line, column: finding.column16 };
  const frame = codeFrame(finding);
  if (frame) log.frame = frame;
  return log;
}

// Findings as warnings, or as one error (Rollup stops at the first) that lists them all.
export function reportFindings(context, findings, level) {
  if (level === 'warn') {
    for (const finding of findings) context.warn(rollupLog(finding));
    return;
  }
  const [first] = findings;
  const message =
    findings.length === 1 ? first.message : findings.map((finding) => finding.text).join('\n');
  context.error(rollupLog(first, message));
}

// What a run gave, to tell whether a build already has it.
const outcome = (run) =>
  run.findings
    ? `findings\n${run.findings.map((finding) => finding.text).join('\n')}`
    : `keys\n${JSON.stringify(run.keys)}`;

// The plugin's watcher in watch mode, and the file through which it wakes the bundler's.
class RebuildTrigger {
  constructor(project) {
    this.project = project;
    this.dir = mkdtempSync(path.join(os.tmpdir(), 'vorn-translate-'));
    this.file = path.join(this.dir, 'changed');
    this.changes = 0;
    this.built = null;
    this.building = null;
    writeFileSync(this.file, '0');
    project.watch((run) => this.ran(run));
  }

  // A run of the watcher that the last build did not see wakes the bundler, once that build's
  // own compile is known (it usually saw the same change first).
  async ran(run) {
    while (this.building) await this.building;
    if (this.dir === null || outcome(run) === this.built) return;
    this.built = outcome(run);
    this.changes += 1;
    writeFileSync(this.file, String(this.changes));
  }

  async build(context) {
    context.addWatchFile(this.file);
    const run = this.project.run();
    this.building = run;
    const result = await run;
    this.built = outcome(result);
    if (this.building === run) this.building = null;
    return result;
  }

  close() {
    this.project.close();
    if (this.dir !== null) rmSync(this.dir, { recursive: true, force: true });
    this.dir = null;
  }
}

export function rollupHooks(project, { serving = () => false } = {}) {
  let trigger = null;
  return {
    async buildStart() {
      if (serving()) return; // a dev server's watcher compiles instead
      for (const text of project.startWarnings()) this.warn(text);
      const watching = Boolean(this.meta.watchMode);
      if (watching) trigger ??= new RebuildTrigger(project);
      const run = watching ? await trigger.build(this) : await project.run();
      if (run.failure) this.error(run.failure.message);
      const asset = project.options.keys?.asset;
      if (asset && project.keys) {
        this.emitFile({ type: 'asset', fileName: asset, source: project.keysText() });
      }
      if (run.findings) reportFindings(this, run.findings, severity(project.options, watching));
    },
    closeWatcher() {
      trigger?.close();
      trigger = null;
    },
  };
}
