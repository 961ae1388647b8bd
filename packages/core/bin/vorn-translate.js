#!/usr/bin/env node
'use strict';
// vorn-translate [--json] [--format text|github] [--out FILE] [--watch] [--] PATTERN...: prints
// (or writes) the translation keys of the matching files; see js/cli.js.
const { main } = require('../js/cli.js');

const code = main(process.argv.slice(2));
if (code !== undefined) process.exitCode = code;
