// A build in each bundler: the keys in the bundle (through the virtual module) and in the keys
// output, and a finding that fails the build with its file, line and column as the bundler
// shows its own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { app, buildOnce, finding, greeting, removeApp, write } from './harness.mjs';

const bundlers = ['vite7', 'vite8', 'rollup', 'webpack', 'rspack', 'esbuild'];
const patterns = ['src/**/*.js'];
const keysJson = '["Hello"]\n';

// Where each bundler puts a finding's position: [file, line, column] as it reports them. Rollup
// and Vite count columns in UTF-16 units from 0, webpack and Rspack too (in `loc`), esbuild in
// bytes from 0.
const located = {
  vite7: (error) => [error.loc.file, error.loc.line, error.loc.column],
  vite8: (error) => {
    const [, file, line, column] = /\] (\S+):(\d+):(\d+)\n/.exec(error.message);
    return [file, Number(line), Number(column)];
  },
  rollup: (error) => [error.loc.file, error.loc.line, error.loc.column],
  webpack: (error) => [error.file, ...error.loc.split(':').map(Number)],
  esbuild: (error) => [error.location.file, error.location.line, error.location.column],
};
located.rspack = located.webpack;

function expectedPosition(name, dir) {
  const absolute = path.join(dir, 'src/bad.js');
  if (name === 'webpack' || name === 'rspack')
    return ['src/bad.js', finding.line, finding.column16];
  if (name === 'esbuild') return ['src/bad.js', finding.line, finding.column - 1];
  return [absolute, finding.line, finding.column16];
}

for (const name of bundlers) {
  describe(name, () => {
    test('the keys reach the bundle and the emitted asset', async () => {
      const { dir, result, exit } = await buildOnce(name, app, {
        patterns,
        keys: { asset: 'translation-keys.json' },
      });
      assert.deepEqual(result.errors, []);
      assert.deepEqual(result.keys, ['Hello']);
      assert.equal(result.asset, keysJson);
      assert.equal(exit.code, 0);
      removeApp(dir);
    });

    test('the keys file is written, and left alone while the keys stay the same', async () => {
      const options = { patterns, keys: { file: 'keys.txt' } };
      const { dir, result } = await buildOnce(name, app, options);
      assert.equal(result.file, 'Hello\n');
      const file = path.join(dir, 'keys.txt');
      const long = new Date(2000, 0, 1);
      fs.utimesSync(file, long, long);
      await buildOnce(name, null, options, dir);
      assert.equal(fs.statSync(file).mtimeMs, long.getTime());
      write(dir, 'src/greeting.js', greeting('Hi'));
      assert.equal((await buildOnce(name, null, options, dir)).result.file, 'Hi\n');
      assert.notEqual(fs.statSync(file).mtimeMs, long.getTime());
      removeApp(dir);
    });

    test('a finding fails the build with its file, line and column', async () => {
      const { dir, result, output } = await buildOnce(
        name,
        { ...app, 'src/bad.js': finding.source },
        {
          patterns,
        },
      );
      assert.equal(result.errors.length, 1, output);
      const [error] = result.errors;
      assert.deepEqual(located[name](error), expectedPosition(name, dir));
      assert.match(error.message ?? error.text, new RegExp(finding.message));
      assert.doesNotMatch(output, /:null/);
      removeApp(dir);
    });

    test('a finding about a whole file names the file, with no position', async () => {
      const files = { ...app, 'src/binary.js': Buffer.from([0x2f, 0x2f, 0xff, 0x0a]) };
      const { dir, result, output } = await buildOnce(name, files, { patterns, findings: 'warn' });
      assert.deepEqual(result.errors, []);
      const messages = (result.warnings ?? []).map((warning) => warning.text ?? warning.message);
      const text = [output, ...messages].join('\n');
      assert.match(text, /src\/binary\.js/);
      assert.match(text, /stream did not contain valid UTF-8/);
      assert.doesNotMatch(text, /:null|null:/);
      removeApp(dir);
    });
  });
}
