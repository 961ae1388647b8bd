// The walk: every place a translation call or T element can stand, source order, and the order
// of diagnostics.
import { IMPORTS, WITH_T, runTable } from './analysis-helpers.mjs';

const KEY = 'translation key must be a static string';
const OPTIONS = 'translation options must be a static object';
const NO_ARGS = 'translation call requires a static string argument';

runTable('places the walk reaches', [
  [WITH_T + 'function f() {\n  return t("a");\n}', ['a']],
  [IMPORTS + 'function f() {\n  return t("a");\n}\nconst t = useTranslations();', []],
  [IMPORTS + 'const t = useTranslations(), label = t("a");', ['a']],
  [WITH_T + 'function f(x = t("a")) {}', ['a']],
  [WITH_T + '@deco(t("a"))\nclass A {\n  p = t("b");\n  static { t("c"); }\n  m() { return t("d"); }\n}', ['a', 'b', 'c', 'd'], [], 'a.ts'],
  [WITH_T + 'const s = `x${t("a")}`;\nalert(t("b"));\nnew Label(t("c"));\nnew (t("d"))();', ['a', 'b', 'c', 'd']],
  [WITH_T + 'enum E {\n  A = t("a").length,\n}\nnamespace N {\n  t("b");\n}\ndeclare module "m" {\n  const x: typeof t;\n}', ['a', 'b'], [], 'a.ts'],
  [WITH_T + 'const e = <div title={t("a")}>{t("b")}<>{t("c")}</></div>;', ['a', 'b', 'c']],
  [WITH_T + 'const e = <div icon=<T text="a" />><><T text="b" /></></div>;', ['a', 'b']],
  [WITH_T + 'const { [t("a")]: x = t("b") } = o;\nfor (const k in t("c")) {}\nswitch (t("d")) { case t("e"): }', ['a', 'b', 'c', 'd', 'e']],
  [WITH_T + 'try { t("a"); } catch { t("b"); } finally { t("c"); }\nlabel: while (t("d")) break label;', ['a', 'b', 'c', 'd']],
  [WITH_T + 'const x = a?.b(t("a"));\nconst y = import(t("b"));\nexport default t("c");', ['a', 'b', 'c']],
  [WITH_T + 'class A {\n  t = useTranslations();\n  m() { this.t("a"); }\n}\nconst o = { t: useTranslations() };\no.t("b");', []],
]);

runTable('order of diagnostics', [
  [WITH_T + 't(t(), t(x));', [], [['t()', KEY], ['t()', NO_ARGS], ['x', KEY]]],
  [WITH_T + 't(x, t());', [], [['x', KEY], ['t()', NO_ARGS]]],
  [IMPORTS + 'const a = useTranslations(1, 2), b = t();\nconst t = useTranslations(t2());', [], [['useTranslations(1', 'useTranslations accepts at most one options argument'], ['t2()', OPTIONS]]],
  [WITH_T + '<T text={t()} />;\nconst u = useTranslations(t());', [], [['t()', KEY], ['t()', NO_ARGS], ['t()', 1, OPTIONS], ['t()', 1, NO_ARGS]]],
]);
