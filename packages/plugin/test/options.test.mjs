// The options as a config gives them: each mistake fails at once with what to write instead.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { resolveOptions } from '../src/options.js';

const patterns = ['src/**/*.ts'];

test('the options that a config may give', () => {
  const cwd = path.resolve('/project');
  assert.deepEqual(resolveOptions({ patterns }, cwd, {}), {
    patterns,
    keys: null,
    findings: null,
    annotations: null,
    cwd,
  });
  assert.deepEqual(resolveOptions({ patterns, keys: { file: 'out/keys.json' } }, cwd).keys, {
    file: path.join(cwd, 'out/keys.json'),
    json: true,
  });
  assert.deepEqual(resolveOptions({ patterns, keys: { asset: 'i18n\\keys.txt' } }, cwd).keys, {
    asset: 'i18n/keys.txt',
    json: false,
  });
  assert.equal(resolveOptions({ patterns, keys: false, findings: 'warn' }, cwd).findings, 'warn');
});

test('a mistake in the options says what to write', () => {
  const cases = [
    [undefined, /takes an object of options: vornTranslate\(\{ patterns: \['src/],
    [{}, /"patterns" is required, a list of glob patterns/],
    [{ patterns: 'src/**/*.ts' }, /"patterns" is a list: write patterns: \["src\/\*\*\/\*\.ts"\]/],
    [{ patterns: [] }, /"patterns" is required/],
    [{ patterns: ['src/*.ts', 3] }, /every pattern is a non-empty string, not 3/],
    [{ patterns, keys: 'keys.json' }, /"keys" is an object: write keys: \{ asset: /],
    [{ patterns, keys: { path: 'keys.json' } }, /"keys" takes one of asset and file/],
    [{ patterns, keys: { asset: 'a', file: 'b' } }, /"keys" takes one of asset and file/],
    [{ patterns, keys: { file: '' } }, /"keys.file" is a file name/],
    [
      { patterns, keys: { asset: '../keys.json' } },
      /a name inside the build's output.*use keys: \{ file \}/,
    ],
    [{ patterns, keys: { asset: '/tmp/keys.json' } }, /a name inside the build's output/],
    [{ patterns, findings: 'fatal' }, /"findings" is 'error' .* or 'warn' .*, not "fatal"/],
    [{ patterns, watch: true }, /unknown option "watch": the options are patterns, keys, findings, annotations/],
  ];
  for (const [options, message] of cases) {
    assert.throws(
      () => resolveOptions(options),
      { name: 'OptionsError', message },
      JSON.stringify(options),
    );
  }
});

test('annotations are on in a GitHub Actions job unless the options say false', () => {
  const patterns = ['src/*.ts'];
  const github = { GITHUB_ACTIONS: 'true' };
  assert.equal(resolveOptions({ patterns }, '/', {}).annotations, null);
  assert.equal(resolveOptions({ patterns }, '/', github).annotations, 'github');
  assert.equal(resolveOptions({ patterns, annotations: false }, '/', github).annotations, null);
  assert.equal(resolveOptions({ patterns, annotations: 'github' }, '/', {}).annotations, 'github');
  assert.throws(() => resolveOptions({ patterns, annotations: true }), {
    message: /"annotations" is 'github' .* or false, not true/,
  });
});
