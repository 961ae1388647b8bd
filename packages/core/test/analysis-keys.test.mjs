// Static values as keys and notes, key entries with their notes, and the key list of several
// files.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { IMPORTS, WITH_T, compileFiles, runTable } from './analysis-helpers.mjs';

runTable('static keys', [
  [WITH_T + 't("a" as const);\nt("b" satisfies string);\nt(<string>"c");\nt(`d`);\nt("\\u0065");\nt(("f"));', ['a', 'b', 'c', 'd', 'e', 'f']],
  [WITH_T + 't(c ? "a" : d ? "b" : "c");\nt(c ? "a" : "a");\nt("");', ['', 'a', 'b', 'c']],
  [WITH_T + 't(<string>label);', [], [['label', 'translation key must be a static string']]],
  [WITH_T + 't(`\\n${""}`);', [], [['`', 'translation key must be a static string']]],
], 'a.ts');

runTable('key entries with notes', [
  [WITH_T + 't("a");\nt("a");\nt("a", { note: "n" });\nt("a", { note: "" });', ['a', 'a()', 'a(n)']],
  [WITH_T + 't("a(n)");\nt("a", { note: "n" });', ['a(n)']],
  [WITH_T + 't("a", { "note": "n" });\nt("b", { ["note"]: "n" });\nt("c", { [note]: "n" });\nt("d", { other: f(), note: "n", note: "m" });', ['a(n)', 'b(n)', 'c', 'd(n)']],
  [WITH_T + 't("a", c ? { note: "x" } : {});\nt("b", { note: c ? "x" : "y" });', ['a', 'a(x)', 'b(x)', 'b(y)']],
  [IMPORTS + 'const t = useTranslations({ note: c ? "x" : "y" });\nt("a", c ? { note: "n" } : {});', ['a(x)', 'a(x)(n)', 'a(y)', 'a(y)(n)']],
]);

test('keys of all files are merged and sorted byte-wise', () => {
  const result = compileFiles({
    'a.tsx': WITH_T + 't("\u{1F600}");\nt("b");\nt("\uFF5E");',
    'sub/b.ts': WITH_T + 't("b");\nt("B");\nt("a");',
    'c.js': '// mentions nothing of the library\nt("z");',
  });
  assert.deepEqual(result, { keys: ['B', 'a', 'b', '\uFF5E', '\u{1F600}'], diagnostics: [] });
});

test('a file with findings and a clean file: every finding is listed with its path', () => {
  const result = compileFiles({
    'a.ts': WITH_T + 't();',
    'b.ts': WITH_T + 't("ok");',
  });
  assert.deepEqual(result.diagnostics, ['a.ts:3:1: translation call requires a static string argument']);
});
