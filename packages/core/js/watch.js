'use strict';
// watch(patterns, { onResult, onError }): runs compile, then again whenever something changes
// below the patterns' base directories. Events are debounced; an event during a run queues one
// more run. Each base directory is watched as a whole tree (see watchTree). fs.watch says
// nothing when the watched directory itself goes away or is replaced, so each base directory is
// also checked by a cheap stat every `pollMs`: one that vanished is dropped until it comes back,
// then watched again and compiled.
const fs = require('node:fs');
const path = require('node:path');
const { compile, reportWarnings } = require('./compile.js');
const { addDiagnostics } = require('./diagnostics.js');
const { baseDir, readPatterns } = require('./patterns.js');

// The patterns as a list of strings taken once, or null when they are none (the first run then
// reports compile's error for them, a getter's exception included).
function patternStrings(patterns) {
  try {
    return readPatterns(patterns).strings ?? null;
  } catch {
    return null;
  }
}

// Watches each directory of a tree on its own: a new directory gets a watcher when an event names
// it, a vanished one loses its watcher. Directories are listed asynchronously, so that a large
// tree does not hold up the event loop.
class DirectoryTreeWatcher {
  constructor(root, onChange, onError) {
    this.onChange = onChange;
    this.onError = onError;
    this.watchers = new Map();
    this.closed = false;
    this.add(root, true);
  }

  add(dir, isRoot = false) {
    if (this.closed || this.watchers.has(dir)) return;
    let watcher;
    try {
      watcher = fs.watch(dir, (event, name) => this.changed(dir, name));
    } catch (error) {
      if (isRoot) throw error;
      return; // gone again before it could be watched: its parent's event covers it
    }
    watcher.on('error', (error) => this.failed(dir, error));
    this.watchers.set(dir, watcher);
    fs.readdir(dir, { withFileTypes: true }, (error, entries) => {
      if (error || this.watchers.get(dir) !== watcher) return;
      for (const entry of entries) if (entry.isDirectory()) this.add(path.join(dir, entry.name));
    });
  }

  changed(dir, name) {
    if (name) {
      const child = path.join(dir, String(name));
      const stat = fs.lstatSync(child, { throwIfNoEntry: false });
      if (stat && stat.isDirectory()) this.add(child);
      else if (this.watchers.has(child)) this.removeTree(child);
    }
    this.onChange();
  }

  // A directory removed below the root ends its watcher with an error on some systems; the
  // event of its parent has already said that it changed.
  failed(dir, error) {
    this.removeTree(dir);
    if (error.code !== 'ENOENT' && error.code !== 'EPERM') this.onError(error);
  }

  removeTree(dir) {
    const inside = dir + path.sep;
    for (const [watched, watcher] of this.watchers) {
      if (watched === dir || watched.startsWith(inside)) {
        watcher.close();
        this.watchers.delete(watched);
      }
    }
  }

  close() {
    this.closed = true;
    for (const watcher of this.watchers.values()) watcher.close();
    this.watchers.clear();
  }
}

// Node's recursive fs.watch is the system's own on macOS and Windows. On Linux Node builds it
// from a watch on every file, set up synchronously (0.3 s of a blocked event loop and 20,000
// inotify watches for a tree of 20,000 files) or lacks it (Node 18); a watch per directory sees
// the same events for one inotify watch per directory.
const systemRecursive = process.platform === 'darwin' || process.platform === 'win32';

// A watcher of the whole tree below `dir`; `recursive` chooses between Node's recursive watcher
// and one per directory, which also stands in where Node has no recursive one.
function watchTree(dir, onChange, onError, { recursive = systemRecursive } = {}) {
  if (recursive) {
    let watcher;
    try {
      watcher = fs.watch(dir, { recursive: true }, () => onChange());
    } catch (error) {
      if (error.code !== 'ERR_FEATURE_UNAVAILABLE_ON_PLATFORM') throw error;
    }
    if (watcher) {
      watcher.on('error', onError);
      return watcher;
    }
  }
  return new DirectoryTreeWatcher(dir, onChange, onError);
}

// The identity of a directory, to notice one that was removed and made again; null when there
// is no directory there.
function identity(dir) {
  try {
    const stat = fs.statSync(dir);
    return stat.isDirectory() ? `${stat.dev}:${stat.ino}` : null;
  } catch {
    return null;
  }
}

class Watch {
  constructor(patterns, options) {
    const strings = patternStrings(patterns);
    this.patterns = strings ?? patterns;
    this.onResult = options.onResult;
    this.onError = options.onError;
    if (strings) reportWarnings(strings, options);
    this.debounceMs = options.debounceMs ?? 50;
    this.pollMs = options.pollMs ?? 500;
    this.recursive = options.recursive;
    this.closed = false;
    this.running = false;
    this.again = false;
    this.timer = null;
    this.firstEvent = 0;
    // id: the directory being watched; seen: the one the last run found (see identity).
    this.bases = [...new Set((strings ?? []).map(baseDir))].map((dir) => ({
      dir,
      id: null,
      seen: null,
      watcher: null,
      retry: false,
      failure: null,
    }));
    for (const base of this.bases) this.check(base);
    this.poller = this.bases.length ? setInterval(() => this.poll(), this.pollMs) : null;
    this.run();
  }

  // Starts or drops the watcher of a base directory to match what is on disk; after a watcher
  // failed, tries again at each check and runs once it succeeds (events were lost meanwhile).
  check(base) {
    const id = identity(base.dir);
    if (id === base.id && !(base.retry && id !== null)) return;
    const retried = base.retry && id === base.id;
    if (base.watcher) base.watcher.close();
    Object.assign(base, { id, watcher: null, retry: false });
    if (id === null) return;
    try {
      base.watcher = watchTree(
        base.dir,
        () => this.changed(),
        (error) => this.failed(base, error),
        { recursive: this.recursive },
      );
      base.failure = null;
      if (retried) this.changed();
    } catch (error) {
      this.failed(base, error);
    }
  }

  // Keeps the watchers in step with the disk, and runs again for a base directory that is not
  // the one the last run found (vanished, made again, or replaced).
  poll() {
    let changed = false;
    for (const base of this.bases) {
      this.check(base);
      if (base.id !== base.seen) changed = true;
    }
    if (changed) this.changed();
  }

  // A watcher that fails (too many watches, say) is reported once, not at every retry; one whose
  // directory is gone is left to the run, which reports the missing directory.
  failed(base, error) {
    if (base.watcher) base.watcher.close();
    base.watcher = null;
    base.retry = true;
    if (identity(base.dir) === null || base.failure === error.message) return;
    base.failure = error.message;
    // Every error that onError gets has `diagnostics`; a watcher's has none.
    this.report(this.onError, error instanceof Error ? addDiagnostics(error) : error);
  }

  // Debounced: the run starts once events have paused for debounceMs, or at the latest
  // 20 debounce periods after the first event of a burst that does not pause.
  changed() {
    if (this.closed) return;
    const now = Date.now();
    if (this.timer) {
      if (now - this.firstEvent >= 20 * this.debounceMs) return;
      clearTimeout(this.timer);
    } else {
      this.firstEvent = now;
    }
    this.timer = setTimeout(() => {
      this.timer = null;
      if (this.running) this.again = true;
      else this.run();
    }, this.debounceMs);
  }

  run() {
    this.running = true;
    for (const base of this.bases) base.seen = identity(base.dir);
    compile(this.patterns)
      .then(
        (result) => this.report(this.onResult, result),
        (error) => this.report(this.onError, error),
      )
      .then(() => {
        this.running = false;
        if (this.closed) return;
        this.poll();
        if (this.again) {
          this.again = false;
          this.run();
        }
      });
  }

  // A callback that throws is the caller's fault: it surfaces as an uncaught exception, as from
  // any Node.js callback, and the watch stays consistent.
  report(callback, value) {
    if (this.closed) return;
    try {
      callback(value);
    } catch (error) {
      process.nextTick(() => {
        throw error;
      });
    }
  }

  close() {
    this.closed = true;
    clearTimeout(this.timer);
    clearInterval(this.poller);
    for (const base of this.bases) {
      if (base.watcher) base.watcher.close();
      base.watcher = null;
    }
  }
}

function watch(patterns, options) {
  if (!options || typeof options.onResult !== 'function' || typeof options.onError !== 'function') {
    throw new TypeError('watch needs options with the functions onResult and onError');
  }
  const running = new Watch(patterns, options);
  return { close: () => running.close() };
}

module.exports = { watch, baseDir, watchTree };
