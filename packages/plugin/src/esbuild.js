// esbuild's hooks: one compile in each build's onStart, whose findings come back as the build's
// own errors or warnings (with esbuild's `location`: columns in bytes from 0); the keys asset is
// written into the output directory when the build ends. esbuild tells a plugin nothing of watch
// mode, so findings are errors unless the options say 'warn' (a failed rebuild does not end
// esbuild's watch), and the patterns' directories are always handed to its watcher, which then
// rebuilds when a file is added or removed there.
import fs, { readdirSync } from 'node:fs';
import path from 'node:path';
import core from '@vorn-translate/core';
import { severity } from './project.js';

function esbuildMessage(finding) {
  if (finding.shown === null) return { text: finding.message };
  if (finding.line === null || finding.column === null) return { text: finding.text };
  return {
    text: finding.message,
    location: {
      file: finding.shown,
      line: finding.line,
      column: finding.column - 1,
      lineText: finding.lineText ?? '',
    },
  };
}

// Every directory below the given ones, those themselves included; node_modules and hidden
// directories are left out.
function directoriesBelow(roots) {
  const found = [];
  const visit = (dir) => {
    found.push(dir);
    let entries;
    try {
      entries = readdirSync(dir, { withFileTypes: true });
    } catch {
      return;
    }
    for (const entry of entries) {
      if (entry.isDirectory() && entry.name !== 'node_modules' && !entry.name.startsWith('.')) {
        visit(path.join(dir, entry.name));
      }
    }
  };
  for (const root of roots) visit(root);
  return found;
}

const entryMark = 'vornTranslateEntry';

function outputDir(options) {
  if (options.write === false) return null;
  const dir = options.outdir ?? (options.outfile ? path.dirname(options.outfile) : null);
  return dir === null ? null : path.resolve(options.absWorkingDir ?? process.cwd(), dir);
}

export function esbuildSetup(project) {
  return (build) => {
    const options = build.initialOptions;
    // The directories to watch, read once per build however many entry points it has.
    let watchDirs = null;
    build.onStart(async () => {
      const warnings = project.startWarnings().map((text) => ({ text }));
      const errors = [];
      const run = await project.run();
      if (run.failure) errors.push({ text: run.failure.message });
      if (run.findings) {
        const list = severity(project.options, false) === 'warn' ? warnings : errors;
        list.push(...run.findings.map(esbuildMessage));
      }
      return { errors, warnings };
    });
    // esbuild takes watched directories only with a resolved path: each entry point is resolved
    // as esbuild would, and comes back with them.
    build.onResolve({ filter: /.*/ }, async (args) => {
      if (args.kind !== 'entry-point' || args.pluginData?.[entryMark]) return undefined;
      const {
        path: resolved,
        namespace,
        external,
        sideEffects,
        suffix,
        pluginData,
        errors,
      } = await build.resolve(args.path, {
        kind: 'entry-point',
        resolveDir: args.resolveDir,
        pluginData: { [entryMark]: true },
      });
      if (errors.length) return { errors };
      watchDirs ??= directoriesBelow(project.baseDirs());
      return { path: resolved, namespace, external, sideEffects, suffix, pluginData, watchDirs };
    });
    build.onEnd(async (result) => {
      watchDirs = null;
      const asset = project.options.keys?.asset;
      const dir = outputDir(options);
      if (!asset || !project.keys || dir === null) return;
      try {
        fs.mkdirSync(dir, { recursive: true });
        core.writeKeysFile(path.join(dir, asset), project.keys, { json: project.options.keys.json });
      } catch (error) {
        result.errors.push({ text: `cannot write the keys asset ${asset}: ${error.message}` });
      }
    });
  };
}
