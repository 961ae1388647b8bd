'use strict';
// Loads the native module built by `npm install` (scripts/build.mjs). VORN_TRANSLATE_NATIVE may
// name another build of it (an absolute path), e.g. a sanitizer build for the test suites.
const path = require('node:path');

const modulePath =
  process.env.VORN_TRANSLATE_NATIVE || path.join(__dirname, 'build', 'vorn_translate_native.node');
const native = require(modulePath);

module.exports = { compileSync: native.compileSync };
