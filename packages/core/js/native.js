'use strict';
// The native module's compileSync, with `diagnostics` on its errors. The caller's array is read
// here first, so that an exception of one of its getters comes from this code and is passed on
// untouched, and every error of the native call itself is known to be the module's own.
const { types } = require('node:util');
const native = require('../binding.js');
const { addDiagnostics } = require('./diagnostics.js');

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

function callNative(values) {
  try {
    return native.compileSync(values);
  } catch (error) {
    throw error instanceof Error ? addDiagnostics(error) : error;
  }
}

function compileSync(patterns) {
  const { strings, rejected } = readPatterns(patterns);
  return callNative(strings === undefined ? rejected : strings);
}

module.exports = { callNative, compileSync, readPatterns };
