#!/usr/bin/env node
'use strict';
// vorn-translate [--json] [--] PATTERN...: prints the translation keys of the matching files,
// one per line or as a JSON array; on any finding prints the error and exits with 1.
const { compileSync } = require('..');

const usage = 'usage: vorn-translate [--json] [--] PATTERN...\n';

function main(argv) {
  let json = false;
  const patterns = [];
  for (let i = 0; i < argv.length; i += 1) {
    const argument = argv[i];
    if (argument === '--') {
      patterns.push(...argv.slice(i + 1));
      break;
    }
    if (argument === '--json') json = true;
    else if (argument === '--help' || argument === '-h') return process.stdout.write(usage), 0;
    else patterns.push(argument);
  }
  if (patterns.length === 0) {
    process.stderr.write(usage);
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
