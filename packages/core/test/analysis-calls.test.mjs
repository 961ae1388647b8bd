// Translation calls: translators, their jsx member, marker comments, and the argument rules.
import { IMPORTS, WITH_T, runTable } from './analysis-helpers.mjs';

const KEY = 'translation key must be a static string';
const OPTIONS = 'translation options must be a static object';

runTable('calls of a translator', [
  [WITH_T + 't("a");\nt?.("b");\n(t)("c");\n(t as Fn)("d");\nt!("e");\nt<string>("f");', ['a', 'b', 'c', 'd', 'e', 'f']],
  [WITH_T + 't.jsx("a");\nt["jsx"]("b");\n(t as Fn).jsx("c");\nt!.jsx("d");\nt[`jsx`]("e");', ['a', 'b', 'c', 'd', 'e']],
  [WITH_T + 't.raw("a");\nnew t("b");\nt`c`;\nt.jsx.jsx("d");\nt[jsx]("e");\nthis.t("f");', []],
  [WITH_T + 'function f(t) {\n  return t("a");\n}', []],
  [WITH_T + 't(flag ? "a" : "b");\nt("c", { note: "n" });\nt("c");', ['a', 'b', 'c', 'c(n)']],
  [IMPORTS + 'const t = useTranslations({ note: "menu" });\nt("open", { note: "verb" });\nt("open");', ['open(menu)', 'open(menu)(verb)']],
  [IMPORTS + 'const t = useTranslations({ note: "menu" });\n/* @vorn-translate */ t("open");', ['open(menu)']],
]);

runTable('marker comments', [
  ['/* @vorn-translate */ format("a");', ['a']],
  ['// @vorn-translate\nformat("a");', ['a']],
  ['/* @vorn-translate */ i18n.t("a");', ['a']],
  ['/*@vorn-translate keys*/ f("a");\n/* @vorn-translate-keys */ f("b");', ['a', 'b']],
  ['/* @vorn-translate */ f("a")("b");', ['a', 'b']],
  ['foo(); // @vorn-translate\nformat("a");', []],
  ['x = /* @vorn-translate */\nformat("a");', []],
  ['x = // @vorn-translate\nformat("a");', ['a']],
  ['/** @vorn-translate */ format("a");\n/* @vorn-translate/react */ format("b");', []],
  ['/* @vorn-translate */ ; format("a");', []],
  ['/* @vorn-translate */ /* other */ format("a");', []],
  ['/* @vorn-translate */\n\n  format("a");', ['a']],
  ['/* @vorn-translate */ new Format("a");\n/* @vorn-translate */ tag`a`;', []],
  ['/* @vorn-translate */ format(key);', [], [['key', KEY]]],
]);

runTable('argument rules', [
  [WITH_T + 't();', [], [['t()', 'translation call requires a static string argument']]],
  [WITH_T + 't("a", {}, 1);', [], [['t(', 'translation call accepts at most two arguments']]],
  [WITH_T + 't("a", { note: "n" }, x);', [], [['t(', 'translation call accepts at most two arguments']]],
  [WITH_T + 't(...keys);', [], [['...', KEY]]],
  [WITH_T + 't("a", ...rest);', [], [['...', OPTIONS]]],
  [WITH_T + 't(label);', [], [['label', KEY]]],
  [WITH_T + 'const é = "日本"; t(label);', [], [['label', KEY]]],
  [WITH_T + 'const a = 1;\r\nconst b = 2; t(label);', [], [['label', KEY]]],
  [WITH_T + 't(`a${x}`);', [], [['`', KEY]]],
  [WITH_T + 't("a" + "b");', [], [['"a"', KEY]]],
  [WITH_T + 't(c ? "a" : x);', [], [['x', KEY]]],
  [WITH_T + 't(c ? x : y);', [], [['x', KEY], ['y', KEY]]],
  [WITH_T + 't("a", opts);', [], [['opts', OPTIONS]]],
  [WITH_T + 't("a", { note });', [], [['note', 'translation note must be a static string']]],
  [WITH_T + 't("a", { note() {} });', [], [['note', 'translation note must be a static string']]],
  [WITH_T + 't("a", { get note() { return "n"; } });', [], [['get', 'translation note must be a static string']]],
  [WITH_T + 't(x, y);\nt("b", { ...o });', [], [['x', KEY], ['...', 'translation options cannot use spread properties']]],
]);
