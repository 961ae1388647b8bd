'use strict';
// Loads the native module built by `npm install` (scripts/build.mjs).
const path = require('node:path');

const native = require(path.join(__dirname, 'build', 'vorn_translate_native.node'));

module.exports = { compileSync: native.compileSync };
