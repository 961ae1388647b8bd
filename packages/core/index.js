'use strict';
// The package's entry: the native module's compileSync, whose errors also carry `diagnostics`;
// compile, the same call on a worker thread; watch, which runs it again as files change; the
// parser of findings that they use; checkPatterns, the warnings for patterns that select less
// than they seem to; and what a build tool needs to keep a keys file and show findings as
// the command line does.
const { compile } = require('./js/compile.js');
const { isCompileError, parseDiagnostics } = require('./js/diagnostics.js');
const { compileSync } = require('./js/native.js');
const { checkPatterns } = require('./js/pattern-checks.js');
const { githubAnnotation } = require('./js/github.js');
const { formatKeys, writeKeysFile } = require('./js/keys-file.js');
const { baseDir } = require('./js/patterns.js');
const { watch } = require('./js/watch.js');

module.exports = {
  compileSync,
  compile,
  watch,
  parseDiagnostics,
  checkPatterns,
  isCompileError,
  baseDir,
  formatKeys,
  writeKeysFile,
  githubAnnotation,
};
