// Watch mode in each bundler: a source file edited, added and deleted, over and over. Each change
// gives exactly one rebuild, whose bundle and keys file have the new keys; a finding is a warning
// there (esbuild cannot tell watch mode: its options say 'warn') and the last keys stay; a
// pattern's warning comes once, with the first build; the
// process's inotify watches stay as many after 20 rebuilds as after the first few; and once the
// watcher is closed, the process ends by itself.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  add,
  extra,
  finding,
  greeting,
  inotifyWatches,
  makeApp,
  openFiles,
  removeApp,
  start,
  write,
} from './harness.mjs';

const bundlers = ['vite7', 'vite8', 'rollup', 'webpack', 'rspack', 'esbuild'];
const cycles = 7;
// A person's edits come apart in time; so do these, by a little.
const pause = () => new Promise((resolve) => setTimeout(resolve, 200));

for (const name of bundlers) {
  test(`${name} watch: one rebuild per change, keys follow, watches stay, it ends`, async () => {
    const dir = makeApp();
    const child = start(dir, 'run.mjs', [
      name,
      'watch',
      JSON.stringify({
        patterns: ['src/**/*.js', 'src/**'],
        keys: { file: 'keys.json' },
        ...(name === 'esbuild' ? { findings: 'warn' } : {}),
      }),
    ]);
    try {
      const first = await child.next();
      assert.deepEqual(first.keys, ['Hello']);
      const patternWarned = (result) =>
        JSON.stringify(result.warnings).includes('takes any extension');
      assert.ok(patternWarned(first), JSON.stringify(first.warnings));
      let changes = 0;
      const change = async (edit, keys) => {
        await pause();
        edit();
        changes += 1;
        const result = await child.next();
        assert.ok(!patternWarned(result), `change ${changes} warned of the patterns again`);
        assert.deepEqual(result.keys, keys, `change ${changes}`);
        assert.equal(result.file, `${JSON.stringify(keys)}\n`, `change ${changes}`);
        return result;
      };

      const broken = await change(() => add(dir, 'src/bad.js', finding.source), ['Hello']);
      assert.match(JSON.stringify(broken.warnings), new RegExp(finding.message));
      assert.deepEqual(broken.errors, []);
      await change(() => fs.rmSync(path.join(dir, 'src/bad.js')), ['Hello']);

      const watches = [];
      const files = [];
      for (let i = 0; i < cycles; i += 1) {
        await change(() => add(dir, 'src/greeting.js', greeting(`Hello ${i}`)), [`Hello ${i}`]);
        await change(
          () => add(dir, 'src/extra.js', extra(`Extra ${i}`)),
          [`Extra ${i}`, `Hello ${i}`],
        );
        await change(() => fs.rmSync(path.join(dir, 'src/extra.js')), [`Hello ${i}`]);
        watches.push(inotifyWatches(child.child.pid));
        files.push(openFiles(child.child.pid));
      }
      assert.ok(changes >= 20);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(child.pending(), 0, 'a change gave more than one rebuild');
      // The first cycle may still open what the bundler opens once; none after it opens more.
      assert.deepEqual(
        watches.slice(1),
        watches.slice(1).map(() => watches[1]),
        `inotify watches ${watches}`,
      );
      assert.ok(files.at(-1) <= files[1], `open files ${files}`);
      assert.deepEqual(await child.close(), { code: 0, signal: null }, child.output());
    } finally {
      child.kill();
      removeApp(dir);
    }
  });
}
