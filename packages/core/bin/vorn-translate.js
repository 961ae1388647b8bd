#!/usr/bin/env node
'use strict';
// vorn-translate [--json] PATTERN...: prints the translation keys of the matching files.
const { compileSync } = require('..');

function main(argv) {
  const json = argv.includes('--json');
  const patterns = argv.filter((argument) => argument !== '--json');
  if (patterns.length === 0) {
    process.stderr.write('usage: vorn-translate [--json] PATTERN...\n');
    return 2;
  }
  let keys;
  try {
    keys = compileSync(patterns).translationKeys;
  } catch (error) {
    process.stderr.write(`${error.message}\n`);
    return 1;
  }
  process.stdout.write(json ? `${JSON.stringify(keys)}\n` : keys.map((key) => `${key}\n`).join(''));
  return 0;
}

process.exitCode = main(process.argv.slice(2));
