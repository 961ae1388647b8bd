'use strict';
// checkPatterns: warnings for patterns that the glob dialect makes select less (or more) than
// their user likely meant, each with the pattern to write instead. It only reads the patterns
// and, for two of the checks, the folders below a base directory; it never changes what a
// compile selects. Later checks look at the pattern as the earlier ones fixed it, so the last
// warning of a pattern suggests a pattern with every fix.
const fs = require('node:fs');
const path = require('node:path');
const { baseDir } = require('./patterns.js');

const sourceExtensions = ['js', 'jsx', 'mjs', 'cjs', 'ts', 'tsx', 'mts', 'cts'];
const commonExtensions = ['js', 'jsx', 'ts', 'tsx'];
// Characters that mean something in a pattern, so that "\" before them is an escape.
const special = new Set(['*', '?', '[', ']', '{', '}', '!', ',', '\\']);
// How many directory entries the look for source folders and extensions reads at most.
const entryBudget = 5000;

// A pattern in a message: quoted, with control characters escaped so that it stays one line.
function quote(text) {
  const escaped = text.replace(/[\u0000-\u001f\u007f\u2028\u2029]/g, (c) =>
    JSON.stringify(c).slice(1, -1),
  );
  return `"${escaped}"`;
}

// The end of the class that opens at `start` ("]"), or -1 when it is still open at the end.
function classEnd(pattern, start) {
  let i = start + 1;
  if (pattern[i] === '!' || pattern[i] === '^') i += 1;
  if (pattern[i] === ']') i += 1;
  for (; i < pattern.length; i += 1) {
    if (pattern[i] === '\\') i += 1;
    else if (pattern[i] === ']') return i;
  }
  return -1;
}

// Reads a pattern as the matcher does: its escapes ("\" positions), its "/" outside groups and
// classes, and what is left open at its end (a class, groups, a lone "\").
function scan(pattern) {
  const found = { escapes: [], slashes: [], openClass: -1, openGroups: [], trailingEscape: false };
  const groups = [];
  for (let i = 0; i < pattern.length; i += 1) {
    const c = pattern[i];
    if (c === '\\') {
      if (i + 1 === pattern.length) found.trailingEscape = true;
      else found.escapes.push(i);
      i += 1;
    } else if (c === '[') {
      const end = classEnd(pattern, i);
      if (end < 0) {
        found.openClass = i;
        break;
      }
      i = end;
    } else if (c === '{') {
      groups.push(i);
    } else if (c === '}' && groups.length) {
      groups.pop();
    } else if (c === '/' && !groups.length) {
      found.slashes.push(i);
    }
  }
  found.openGroups = groups;
  return found;
}

const startsWithGlobstar = (pattern) => /^\*\*(\/|$)/.test(pattern);

// The alternatives of the group that opens the pattern, each followed by the start of the rest
// of the pattern (enough to tell "./" and "**/", since a group inside an alternative closes
// there); null when the pattern does not start with a closed group.
function leadingAlternatives(pattern) {
  const alternatives = [];
  let depth = 0;
  let start = 1;
  for (let i = 0; i < pattern.length; i += 1) {
    const c = pattern[i];
    if (c === '\\') i += 1;
    else if (c === '[') i = Math.max(i, classEnd(pattern, i));
    else if (c === '{') depth += 1;
    else if (c === ',' && depth === 1) {
      alternatives.push(pattern.slice(start, i));
      start = i + 1;
    } else if (c === '}' && --depth === 0) {
      alternatives.push(pattern.slice(start, i));
      const rest = pattern.slice(i + 1, i + 4);
      return alternatives.map((alternative) => alternative + rest);
    }
  }
  return null;
}

// Whether a pattern walked from "." can match the "./" that begins every path found there.
// Groups nested deeper than the matcher's ten match nothing.
function matchesFromDot(pattern, depth = 0) {
  if (pattern.startsWith('./') || startsWithGlobstar(pattern)) return true;
  if (!pattern.startsWith('{') || depth >= 10) return false;
  const alternatives = leadingAlternatives(pattern);
  return alternatives !== null && alternatives.every((a) => matchesFromDot(a, depth + 1));
}

// Reads the tree below `dir` (skipping node_modules and hidden folders) within a budget of
// entries, which several walks may share; calls `visit(entry, parent)` for each, until it
// returns false. Unreadable folders are passed over. Returns whether the walk was whole.
function visitTree(dir, visit, budget = { left: entryBudget }) {
  const pending = [dir];
  while (pending.length) {
    if (budget.left <= 0) return false;
    const current = pending.pop();
    let entries;
    try {
      entries = fs.readdirSync(current, { withFileTypes: true });
    } catch {
      continue;
    }
    for (const entry of entries) {
      if (--budget.left < 0) return false;
      if (visit(entry, current) === false) return true;
      if (entry.isDirectory() && entry.name !== 'node_modules' && !entry.name.startsWith('.')) {
        pending.push(path.join(current, entry.name));
      }
    }
  }
  return true;
}

const extensionOf = (name) => name.slice(name.lastIndexOf('.') + 1);

// The common source extensions, and the rarer ones that are used below `dir`, in a fixed order.
function extensionsBelow(dir) {
  const found = new Set();
  visitTree(dir, (entry) => {
    if (entry.isFile() && sourceExtensions.includes(extensionOf(entry.name))) {
      found.add(extensionOf(entry.name));
    }
  });
  return sourceExtensions.filter((e) => commonExtensions.includes(e) || found.has(e));
}

// Whether `dir` holds a source file somewhere below; also true when the budget ran out before
// the answer, since leaving a folder out of a suggestion would lose its keys.
function hasSourceFile(dir, budget) {
  let found = false;
  const whole = visitTree(dir, (entry) => {
    found = entry.isFile() && sourceExtensions.includes(extensionOf(entry.name));
    return !found;
  }, budget);
  return found || !whole;
}

// Whether `dir` holds a file that the last part of `tail` would take: one of the extensions of
// a "*.ts" or "*.{ts,tsx}", else any source file.
function hasSourceFileHere(dir, tail) {
  const last = /\*\.(?:\{([\w,]+)\}|(\w+))$/.exec(tail);
  const extensions = last ? (last[1] ?? last[2]).split(',') : sourceExtensions;
  try {
    return fs
      .readdirSync(dir, { withFileTypes: true })
      .some((e) => e.isFile() && extensions.includes(extensionOf(e.name)));
  } catch {
    return false;
  }
}

// The folders of `dir` that hold source files, node_modules and hidden ones left out.
function sourceFolders(dir) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return [];
  }
  const budget = { left: entryBudget };
  return entries
    .filter((e) => e.isDirectory() && e.name !== 'node_modules' && !e.name.startsWith('.'))
    .map((e) => e.name)
    .sort()
    .filter((name) => hasSourceFile(path.join(dir, name), budget));
}

const escapeName = (name) => name.replace(/[*?[\]{}!,\\]/g, '\\$&');
const alternatives = (names) => (names.length === 1 ? names[0] : `{${names.join(',')}}`);

function isDirectory(file) {
  try {
    return fs.statSync(file).isDirectory();
  } catch {
    return false;
  }
}

// `text` with the characters at `indices` (UTF-16 units) replaced by what `rewrite` makes of them.
function rewriteAt(text, indices, rewrite) {
  const at = new Set(indices);
  return text.split('').map((c, i) => (at.has(i) ? rewrite(c) : c)).join('');
}

// Each check takes the pattern as fixed so far and returns null or { kind, message, fixed }:
// what the pattern does and what to write instead (the message of the pattern as given), and
// `fixed`, the pattern to write instead (null when none can be given).

function checkUnclosed(pattern) {
  const { openClass, openGroups, trailingEscape } = scan(pattern);
  const opens = (openClass >= 0 ? [openClass] : []).concat(openGroups);
  if (!opens.length && !trailingEscape) return null;
  let fixed = rewriteAt(pattern, opens, (c) => `\\${c}`);
  if (trailingEscape) fixed = fixed.slice(0, -1);
  const message = opens.length
    ? `its "${pattern[opens[0]]}" at column ${opens[0] + 1} is never closed, so it matches ` +
      `nothing: close it, or write ${quote(fixed)} for the literal character`
    : `its last "\\" escapes nothing, so it matches nothing: write ${quote(fixed)}`;
  return { kind: 'unclosed', message, fixed };
}

// A "\" is taken for a separator when what it escapes needs no escape (a letter, a digit, a
// "."), or when it stands before a wildcard in a pattern that has no "/" at all.
function checkBackslash(pattern) {
  const { escapes } = scan(pattern);
  const noSlash = !pattern.includes('/');
  const separators = escapes.filter(
    (i) => !special.has(pattern[i + 1]) || (noSlash && i > 0 && pattern[i + 1] !== '\\'),
  );
  if (!separators.length) return null;
  const fixed = rewriteAt(pattern, separators, () => '/');
  return {
    kind: 'backslash',
    message:
      '"\\" escapes the next character in a pattern and separates no folders, so it matches ' +
      `nothing below its base folder: write ${quote(fixed)} ("/" separates on Windows too)`,
    fixed,
  };
}

function checkEmptyBase(pattern) {
  if (baseDir(pattern) !== '') return null;
  const fixed = `./${pattern.slice(1)}`;
  return {
    kind: 'empty-base',
    message:
      'its base folder (the part before its only "/") is empty, and walking it fails: ' +
      `write ${quote(fixed)} for the working folder`,
    fixed,
  };
}

function checkRelative(pattern) {
  if (baseDir(pattern) !== '.' || matchesFromDot(pattern)) return null;
  if (pattern === '' || pattern === '.') {
    return {
      kind: 'relative',
      message: `it names no file: write the files to compile, as "./src/**/*.{ts,tsx}"`,
      fixed: null,
    };
  }
  const fixed = pattern.startsWith('{') && leadingAlternatives(pattern)?.some(matchesFromDot)
    ? null
    : `./${pattern}`;
  const instead =
    fixed === null ? 'begin each of its alternatives with "./"' : `write ${quote(fixed)}`;
  return {
    kind: 'relative',
    message:
      'it is walked from "." and every path found there begins with "./", which it does not: ' +
      instead,
    fixed,
  };
}

// A "**" right after the base directory (or after one "*" segment) walks into the base
// directory's node_modules and matches the files there.
function checkNodeModules(pattern, cwd) {
  const base = baseDir(pattern);
  let rest;
  if (pattern.startsWith(`${base}/`)) rest = pattern.slice(base.length + 1);
  else if (base === '.') rest = pattern;
  else return null;
  const segments = rest.split('/');
  let tail;
  if (segments[0] === '**') tail = rest;
  else if (/^\*+$/.test(segments[0]) && segments[1] === '**') tail = segments.slice(1).join('/');
  else return null;
  const dir = path.resolve(cwd, base);
  if (!isDirectory(path.join(dir, 'node_modules'))) return null;
  const head = pattern.slice(0, pattern.length - rest.length) || './';
  const folders = sourceFolders(dir).map(escapeName);
  const fixed = folders.length ? `${head}${alternatives(folders)}/${tail}` : null;
  const nodeModules = base === '.' ? './node_modules' : `${base}/node_modules`;
  let instead = 'name the folders that hold the sources';
  if (folders.length === 1) instead = `write ${quote(fixed)}`;
  else if (fixed) {
    const one = quote(`${head}${folders[0]}/${tail}`);
    instead =
      `write ${quote(fixed)}, or one pattern per folder, as ${one}, which walks only that folder`;
  }
  // The files directly in the base directory, which the folders leave out, have a pattern of
  // their own.
  const top = tail.startsWith('**/') ? `${head}${tail.slice(3)}` : null;
  if (fixed && top && hasSourceFileHere(dir, tail)) {
    instead += `, and ${quote(top)} for the files directly in ${quote(base)}`;
  }
  return {
    kind: 'node-modules',
    message:
      `its "**" goes through ${quote(nodeModules)}, so the sources of every dependency are ` +
      `read and may be compiled: ${instead}`,
    fixed,
  };
}

function checkAnyExtension(pattern, cwd) {
  const { slashes } = scan(pattern);
  const cut = slashes.length ? slashes[slashes.length - 1] + 1 : 0;
  const last = pattern.slice(cut);
  let stem;
  if (last === '**') stem = `${pattern}/*.`;
  else if (/^\*+$/.test(last)) stem = `${pattern.slice(0, cut)}*.`;
  else if (last.endsWith('.*')) stem = pattern.slice(0, -1);
  else return null;
  const fixed = stem + alternatives(extensionsBelow(path.resolve(cwd, baseDir(pattern))));
  return {
    kind: 'any-extension',
    message:
      'its last part takes any extension, so every .css, .json or other file below becomes ' +
      `an "Unknown file extension" finding: write ${quote(fixed)}`,
    fixed,
  };
}

const checks = [checkBackslash, checkEmptyBase, checkRelative, checkUnclosed, checkNodeModules,
  checkAnyExtension];

function checkPattern(pattern, cwd) {
  if (pattern.startsWith('!')) {
    return [{
      pattern,
      kind: 'negation',
      message:
        `${quote(pattern)}: a leading "!" excludes nothing; the pattern is walked from a ` +
        `folder named ${quote(baseDir(pattern))} (and fails when there is none): patterns ` +
        'only select, so name the folders to compile instead, or write ' +
        `${quote(`./${pattern}`)} for a folder whose name begins with "!"`,
      suggestion: null,
    }];
  }
  const warnings = [];
  let current = pattern;
  for (const check of checks) {
    const found = check(current, cwd);
    if (!found) continue;
    const message = `${quote(pattern)}: ${found.message}`;
    warnings.push({ pattern, kind: found.kind, message, suggestion: found.fixed });
    if (found.fixed !== null) current = found.fixed;
  }
  return warnings;
}

// Warnings for each pattern, in order; values that are not strings are left to the compile,
// which rejects them. Never throws for strings: a folder that cannot be read only makes a
// suggestion poorer.
function checkPatterns(patterns, options = {}) {
  if (!Array.isArray(patterns)) return [];
  const cwd = typeof options?.cwd === 'string' ? options.cwd : process.cwd();
  return patterns.filter((p) => typeof p === 'string').flatMap((p) => checkPattern(p, cwd));
}

module.exports = { checkPatterns };
