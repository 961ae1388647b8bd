// Which imports of the library are recognised, seen through the translators and T elements they
// make possible.
import { IMPORTS, runTable } from './analysis-helpers.mjs';

const LIB = '"@vorn-translate/react"';

runTable('imports under any local name', [
  [`import { useTranslations as useT, T as Trans } from ${LIB};\nconst t = useT();\nt("a");\n<Trans text="b" />;`, ['a', 'b']],
  [`import { "fromTranslations" as make } from ${LIB};\nconst t = make(m);\nt("a");`, ['a']],
  [`import { useTranslations } from "@vorn-translate\\u002freact";\nconst t = useTranslations();\nt("a");`, ['a']],
  [`import { useTranslations } from ${LIB} with { type: "js" };\nconst t = useTranslations();\nt("a");`, ['a']],
  [`import { useTranslations as useT } from ${LIB};\nconst t = useTranslations();\nt("a");`, []],
]);

runTable('namespace imports', [
  [`import * as i18n from ${LIB};\nconst a = i18n.useTranslations(), b = i18n["useTranslations"](), c = (i18n as any).useTranslations();\nconst d = i18n.fromTranslations(m), e = i18n[\`fromTranslations\`](m);\na("a"); b("b"); c("c"); d("d"); e("e");\n<i18n.T text="f" />;`, ['a', 'b', 'c', 'd', 'e', 'f']],
  [`import * as i18n from ${LIB};\nconst a = i18n.other(), b = i18n?.useTranslations(), c = i18n.T(), d = i18n();\na("a"); b("b"); c("c"); d("d");`, []],
  [`import * as i18n from ${LIB};\nconst x = { i18n };\nconst a = x.i18n.useTranslations();\na("a");\n<x.i18n.T text="b" />;`, []],
]);

runTable('imports that record nothing', [
  [`import type { useTranslations } from ${LIB};\nconst t = useTranslations();\nt("a");`, []],
  [`import { type useTranslations } from ${LIB};\nconst t = useTranslations();\nt("a");`, []],
  [`import type * as i18n from ${LIB};\nconst t = i18n.useTranslations();\nt("a");`, []],
  [`import useTranslations from ${LIB};\nconst t = useTranslations();\nt("a");`, []],
  [`import { default as useT } from ${LIB};\nconst t = useT();\nt("a");`, []],
  [`import { useTranslations } from "@vorn-translate";\nconst t = useTranslations();\nt("a");`, []],
  [`import { useTranslations } from "@vorn-translate/react/client";\nconst t = useTranslations();\nt("a");`, []],
  [`const { useTranslations } = require(${LIB});\nconst t = useTranslations();\nt("a");`, []],
  [`const { useTranslations } = await import(${LIB});\nconst t = useTranslations();\nt("a");`, [], [], 'a.mts'],
  [`export { useTranslations } from ${LIB};\nconst t = useTranslations();\nt("a");`, []],
  [`import ${LIB};\nconst t = useTranslations();\nt("a");`, []],
]);

runTable('imports go through symbols', [
  [IMPORTS + 'function f(useTranslations) {\n  const t = useTranslations();\n  t("a");\n}', []],
  [IMPORTS + 'function f() {\n  const T = () => null;\n  return <T text="a" />;\n}', []],
  ['const t = useTranslations();\nt("a");\n' + IMPORTS + 'const u = useTranslations();\nu("b");', ['b']],
]);
