'use strict';
// The native module's compileSync, with `diagnostics` on its errors. The caller's array is read
// here first, so that an exception of one of its getters comes from this code and is passed on
// untouched, and every error of the native call itself is known to be the module's own.
const native = require('../binding.js');
const { addDiagnostics } = require('./diagnostics.js');
const { readPatterns } = require('./patterns.js');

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

module.exports = { callNative, compileSync };
