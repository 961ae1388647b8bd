'use strict';
// The package's entry: the native module's compileSync, whose errors also carry `diagnostics`;
// compile, the same call on a worker thread; watch, which runs it again as files change; and
// the parser of findings that they use.
const { compile } = require('./js/compile.js');
const { parseDiagnostics } = require('./js/diagnostics.js');
const { compileSync } = require('./js/native.js');
const { watch } = require('./js/watch.js');

module.exports = { compileSync, compile, watch, parseDiagnostics };
