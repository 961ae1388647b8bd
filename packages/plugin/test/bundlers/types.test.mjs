// The plugin's types under tsc --strict (the pinned TypeScript), in a project folder of the
// installed bundlers: each bundler's entry and the virtual module's declaration with every
// declaration file checked, the unplugin object at the root with skipLibCheck.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { cache, makeApp, removeApp } from './harness.mjs';

const types = path.join(path.dirname(fileURLToPath(import.meta.url)), 'types');
const tsc = path.join(cache, 'node_modules/typescript/bin/tsc');

for (const config of ['tsconfig.json', 'tsconfig.unplugin.json']) {
  test(`tsc --strict -p ${config}`, () => {
    const dir = makeApp({});
    for (const file of fs.readdirSync(types))
      fs.copyFileSync(path.join(types, file), path.join(dir, file));
    try {
      execFileSync(process.execPath, [tsc, '-p', config], { cwd: dir, encoding: 'utf8' });
    } catch (error) {
      assert.fail(`${error.stdout}${error.stderr}`);
    } finally {
      removeApp(dir);
    }
  });
}
