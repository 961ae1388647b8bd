'use strict';
// The package's entry: the native module's compileSync, whose errors also carry `diagnostics`;
// compile, the same call on a worker thread; watch, which runs it again as files change; the
// parser of findings that they use; and checkPatterns, the warnings for patterns that select
// less than they seem to.
const { compile } = require('./js/compile.js');
const { isCompileError, parseDiagnostics } = require('./js/diagnostics.js');
const { compileSync } = require('./js/native.js');
const { checkPatterns } = require('./js/pattern-checks.js');
const { watch } = require('./js/watch.js');

module.exports = { compileSync, compile, watch, parseDiagnostics, checkPatterns, isCompileError };
