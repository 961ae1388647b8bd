// Translator variables: which declarators make one, with which notes, and how misuse of
// useTranslations and fromTranslations is reported.
import { IMPORTS, runTable } from './analysis-helpers.mjs';

const OPTIONS = 'translation options must be a static object';

runTable('translator declarations', [
  [IMPORTS + 'const t = useTranslations({ note: "menu" });\nt("a");', ['a(menu)']],
  [IMPORTS + 'let t = fromTranslations(messages);\nt("a");', ['a']],
  [IMPORTS + 'var t = fromTranslations(messages, { note: "menu" });\nt("a");', ['a(menu)']],
  [IMPORTS + 'const t = fromTranslations(...all);\nt("a");', ['a']],
  [IMPORTS + 'const t = useTranslations(flag ? { note: "x" } : { note: "y" });\nt("a");', ['a(x)', 'a(y)']],
  [IMPORTS + 'const t = useTranslations() as Translate;\nt("a");', ['a']],
  [IMPORTS + 'const t = (useTranslations())!;\nt("a");', ['a']],
  [IMPORTS + 'const t = (useTranslations satisfies unknown)<string>();\nt("a");', ['a']],
  [IMPORTS + 'const t = useTranslations?.();\nt("a");', []],
  [IMPORTS + 'async function f() {\n  const t = await useTranslations();\n  t("a");\n}', []],
  [IMPORTS + 'const t = new useTranslations();\nt("a");', []],
  [IMPORTS + 'const t = (0, useTranslations)();\nt("a");', []],
  [IMPORTS + 'const a = useTranslations(), b = 1, c = fromTranslations(m);\na("x"); b("y"); c("z");', ['x', 'z']],
  [IMPORTS + 'const { t } = useTranslations();\nt("a");\nconst [u] = useTranslations();\nu("b");', []],
  [IMPORTS + 'let t;\nt = useTranslations();\nt("a");', []],
  [IMPORTS + 'const t = useTranslations();\nconst u = t;\nu("a");', []],
  [IMPORTS + 'var t = useTranslations({ note: "a" });\nvar t = useTranslations({ note: "b" });\nt("k");', ['k(b)']],
  [IMPORTS + 'var t = useTranslations({ note: "a" });\nvar t = 1;\nt("k");', ['k(a)']],
  [IMPORTS + 'for (const t = useTranslations(); i < n; i++) t("a");', ['a']],
  [IMPORTS + 'for (const t of [useTranslations()]) t("a");', []],
  [IMPORTS + 'export const t = useTranslations({ note: "n" });\nt("a");', ['a(n)']],
  [IMPORTS + 'namespace N {\n  const t = useTranslations();\n  t("a");\n}', ['a'], [], 'a.ts'],
  ['function useTranslations() {}\nconst t = useTranslations();\nt("a");\n// @vorn-translate/react', []],
  ['const t = useTranslations();\nt("a");\n// @vorn-translate', []],
]);

runTable('misuse of the translator functions', [
  [IMPORTS + 'const t = useTranslations({}, {});\nt("a");', [], [['useTranslations({}', 'useTranslations accepts at most one options argument']]],
  [IMPORTS + 'const t = useTranslations(...opts);', [], [['...', 'useTranslations options must be a static object']]],
  [IMPORTS + 'const t = useTranslations(undefined);', [], [['undefined', OPTIONS]]],
  [IMPORTS + 'const t = useTranslations({ ...base });', [], [['...', 'translation options cannot use spread properties']]],
  [IMPORTS + 'const t = useTranslations({ note: label });', [], [['label', 'translation key must be a static string']]],
  [IMPORTS + 'const t = useTranslations(c ? a : b);', [], [['a :', OPTIONS], ['b)', OPTIONS]]],
  [IMPORTS + 'const { t } = useTranslations("x");', [], [['"x"', OPTIONS]]],
  [IMPORTS + 'const t = (fromTranslations)();', [], [['(fromTranslations', 'fromTranslations requires a translations object']]],
  [IMPORTS + 'const t = fromTranslations(m, ...rest);', [], [['...', 'fromTranslations options must be a static object']]],
  [IMPORTS + 'const t = fromTranslations(m, {}, x);', [], [['fromTranslations(m', 'fromTranslations accepts at most two arguments']]],
  [IMPORTS + 'const t = fromTranslations(m, options);', [], [['options', OPTIONS]]],
  [IMPORTS + 'const a = useTranslations(1), b = fromTranslations();', [], [['1', OPTIONS], ['fromTranslations()', 'fromTranslations requires a translations object']]],
]);
