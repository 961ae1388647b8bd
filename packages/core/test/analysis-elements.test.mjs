// T elements: how they are recognised, their text and note attributes, and what is inside them.
import { WITH_T, runTable } from './analysis-helpers.mjs';

const LIB = '"@vorn-translate/react"';
const WITH_LIB = `import { T } from ${LIB};\nimport * as lib from ${LIB};\n`;
const TEXT = 'translation text must be a static string';
const NOTE = 'translation note must be a static string';
const KEY = 'translation key must be a static string';

runTable('recognising T elements', [
  [WITH_LIB + '<T text="Save" />;\n<lib.T text="Keep" />;', ['Keep', 'Save']],
  [`import { T as Trans } from ${LIB};\n<Trans text="Save" />;`, ['Save']],
  [WITH_LIB + 'function f(T) {\n  return <T text="Save" />;\n}\n<lib.T.T text="a" />;\n<lib.X text="b" />;', []],
  ['// @vorn-translate\nconst T = () => null;\nconst e = <T text="Save" />;', []],
  ['const e = (\n  <div>\n    {/* @vorn-translate */}\n    <Button text="Save" />\n  </div>\n);', ['Save']],
  ['const e = <div>{/* @vorn-translate */}<Button text="Save" /></div>;', ['Save']],
  ['const e = <div>{/* @vorn-translate */} text <Button text="Save" /></div>;', []],
  ['const e = <div>{/* @vorn-translate */}<Label text="a" /><Button text="Save" /></div>;', ['a']],
  ['const e = /* @vorn-translate */ <Button text="Save" />;', ['Save']],
  ['const e = <div>{/* @vorn-translate/react */}<Button text="Save" /></div>;', []],
]);

runTable('text and note attributes', [
  [WITH_LIB + '<T text={"a"} />;\n<T text={`b`} />;\n<T text={("c")} />;\n<T text="" />;', ['', 'a', 'b', 'c']],
  [WITH_LIB + '<T text="Save" note="button" />;\n<T text={c ? "A" : "B"} note={c ? "x" : "y"} />;', ['A(x)', 'A(y)', 'B(x)', 'B(y)', 'Save(button)']],
  [WITH_LIB + '<T text="a" note={"n"} />;\n<T text="b" text="c" note="m" note="o" />;', ['a(n)', 'b(m)']],
  [WITH_LIB + '<T text="a &amp; b" />;', ['a & b']],
  [WITH_LIB + '<T text={label} />;', [], [['label', KEY]]],
  [WITH_LIB + '<T note="n" />;', [], [['<T', 'translation component requires a static text prop']]],
  [WITH_LIB + '<T x:text="a" />;', [], [['<T', 'translation component requires a static text prop']]],
  [WITH_LIB + '<T text="a" {...p} {...q} />;', [], [['{...p', 'translation component cannot use spread attributes']]],
  [WITH_LIB + '<T text />;', [], [['text', TEXT]]],
  [WITH_LIB + '<T text={} />;', [], [['{}', TEXT]]],
  [WITH_LIB + '<T text={/* empty */} />;', [], [['{/*', TEXT]]],
  [WITH_LIB + '<T text=<b /> />;', [], [['<b', TEXT]]],
  [WITH_LIB + '<T text="a" note />;', [], [['note', NOTE]]],
  [WITH_LIB + '<T text="a" note={} />;', [], [['{}', NOTE]]],
  [WITH_LIB + '<T text="a" note=<></> />;', [], [['<>', NOTE]]],
  [WITH_LIB + '<T text="a" note={n} />;', [], [['n}', KEY]]],
  [WITH_LIB + '<T text={c ? x : "a"} note={n} />;', [], [['x :', KEY]]],
]);

runTable('inside T elements', [
  [WITH_T + '<T text="a">{t("b")}</T>;', ['a', 'b']],
  [WITH_T + '<T text={t("a")} note={t("b")} />;', [], [['t("a")', KEY]]],
  [WITH_T + '<T note="n"><T text="a" /></T>;', [], [['<T', 'translation component requires a static text prop']]],
]);
