'use strict';
// The package's entry: the native module's compileSync.
const native = require('./binding.js');

module.exports = { compileSync: native.compileSync };
