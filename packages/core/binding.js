'use strict';
// Finds and loads the native module: VORN_TRANSLATE_NATIVE may name another build of it (an
// absolute path), e.g. a sanitizer build for the test suites; otherwise the one that
// `npm install` built (scripts/build.mjs).
const path = require('node:path');

const modulePath =
  process.env.VORN_TRANSLATE_NATIVE || path.join(__dirname, 'build', 'vorn_translate_native.node');

module.exports = require(modulePath);
