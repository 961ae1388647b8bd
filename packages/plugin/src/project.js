// The state of one plugin instance, shared by every bundler's hooks: the last keys that compiled,
// the run under way (which the virtual module waits for), the keys file, and the one watcher of
// a dev server. Reaches @vorn-translate/core only through its public API.
import fs from 'node:fs';
import path from 'node:path';
import core from '@vorn-translate/core';
import { annotate, findingsOf } from './findings.js';

export const virtualId = 'virtual:vorn-translate/keys';
export const resolvedVirtualId = `\0${virtualId}`;

export function moduleCode(keys) {
  return (
    `const translationKeys = ${JSON.stringify(keys)};\n` +
    'export { translationKeys };\nexport default translationKeys;\n'
  );
}

const sameKeys = (a, b) => a !== null && a.length === b.length && a.every((key, i) => key === b[i]);

// What a finding is when the options leave it open: an error that fails a build, a warning in
// watch mode and on a dev server, where the next change may fix it.
export function severity(options, watching) {
  return options.findings ?? (watching ? 'warn' : 'error');
}

export class KeysProject {
  constructor(options) {
    this.options = options;
    this.keys = null;
    this.current = Promise.resolve(null);
    this.watcher = null;
    this.warned = false;
  }

  // The absolute directories below which a change can change the keys.
  baseDirs() {
    const dirs = this.options.patterns.map(core.baseDir).filter((dir) => dir !== '');
    return [...new Set(dirs.map((dir) => path.resolve(this.options.cwd, dir)))];
  }

  // The pattern checks of the JavaScript layer and the plugin's own, given once per plugin.
  startWarnings() {
    if (this.warned) return [];
    this.warned = true;
    const { patterns, cwd, keys } = this.options;
    const texts = core.checkPatterns(patterns, { cwd }).map((warning) => warning.message);
    const inside =
      keys?.file && this.baseDirs().find((dir) => keys.file.startsWith(dir + path.sep));
    if (inside) {
      texts.push(
        `the keys file ${path.relative(cwd, keys.file)} lies below ` +
          `${path.relative(cwd, inside) || '.'}, ` +
          'which the patterns watch: each change of the keys will wake the watcher once more; ' +
          "write it outside the patterns' directories",
      );
    }
    return texts;
  }

  // One compile, whose result the virtual module waits for: { keys } or { findings }, and a
  // failure to write the keys file as `failure`.
  run() {
    this.current = this.compileOnce();
    return this.current;
  }

  async compileOnce() {
    try {
      const { translationKeys } = await core.compile(this.options.patterns);
      return await this.succeeded(translationKeys);
    } catch (error) {
      const run = this.failed(error);
      annotate(this.options, run.findings);
      return run;
    }
  }

  // A run that did not compile, as one of a build or of the watcher.
  failed(error) {
    const findings = findingsOf(error, this.options.cwd);
    return { keys: null, findings, failure: null, changed: false };
  }

  async succeeded(keys) {
    const changed = !sameKeys(this.keys, keys);
    this.keys = keys;
    let failure = null;
    const file = this.options.keys?.file;
    if (file) {
      try {
        fs.mkdirSync(path.dirname(file), { recursive: true });
        core.writeKeysFile(file, this.keys, { json: this.options.keys.json });
      } catch (error) {
        failure = new Error(
          `cannot write the keys to ${path.relative(this.options.cwd, file)}: ${error.message}`,
        );
      }
    }
    return { keys, findings: null, failure, changed };
  }

  // The keys file's text: the last keys that compiled.
  keysText() {
    return core.formatKeys(this.keys ?? [], { json: this.options.keys.json });
  }

  async moduleCode() {
    await this.current;
    return moduleCode(this.keys ?? []);
  }

  // The dev server's watcher: one for the plugin's life, however often it is asked for. `onRun`
  // gets each run's result; the virtual module waits for the first.
  watch(onRun) {
    if (this.watcher) return;
    let first;
    this.current = new Promise((resolve) => {
      first = resolve;
    });
    const settle = async (result) => {
      onRun(await result);
      first(null);
    };
    this.watcher = core.watch(this.options.patterns, {
      onResult: ({ translationKeys }) => settle(this.succeeded(translationKeys)),
      onError: (error) => settle(this.failed(error)),
    });
  }

  close() {
    this.watcher?.close();
    this.watcher = null;
  }
}
