'use strict';
// The patterns of a call as the native module reads them. Loaded by binding.js's WebAssembly
// module too, so it requires nothing of the package.
const { types } = require('node:util');

// { strings }: the patterns, every one a string. { rejected }: a value that the native module
// refuses before it reads any directory (no array; or the elements up to the first that is no
// string), which costs nothing to pass to it for its very error. Reads each element once, in
// order, as the native conversion does.
function readPatterns(patterns) {
  if (!Array.isArray(patterns) || types.isProxy(patterns)) return { rejected: patterns };
  const values = [];
  const { length } = patterns;
  for (let i = 0; i < length; i += 1) {
    const value = patterns[i];
    values.push(value);
    if (typeof value !== 'string') return { rejected: values };
  }
  return { strings: values };
}

// The directory that the native module walks for a pattern: its static prefix (up to the first
// "*", "?", "[" or "{") up to the last "/", or the last "\" when there is no "/"; "." when there
// is neither.
function baseDir(pattern) {
  const end = pattern.search(/[*?[{]/);
  const prefix = end < 0 ? pattern : pattern.slice(0, end);
  let cut = prefix.lastIndexOf('/');
  if (cut < 0) cut = prefix.lastIndexOf('\\');
  return cut < 0 ? '.' : prefix.slice(0, cut);
}

module.exports = { baseDir, readPatterns };
