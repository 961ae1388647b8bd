// The fenced blocks of the user's guide (README.md) and the kind of each, for the test that runs
// them (guide.test.mjs) and the type check of its TypeScript API examples (tools/types).
//   source    a ts/tsx/js/jsx example of code that uses the library; "```tsx src/x.tsx" also
//             makes it a file of the guide's example project. Its `→ …` comments give the keys
//             of their line ("→ nothing": none), `finding: …` a finding on its line.
//   api       a js example that uses @vorn-translate/core; `// prints: …` gives a line it prints
//   types     a ts example that uses @vorn-translate/core, checked by tsc --strict
//   console   "$ command" lines, each followed by what it prints ("…" stands for any text)
//   sh        commands to run
//   yaml      a CI step, whose `run:` lines are commands to run
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const guideFile = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'README.md');

function kindOf(lang, text) {
  const usesCore = text.includes("'@vorn-translate/core'");
  if (['ts', 'tsx', 'js', 'jsx'].includes(lang) && !usesCore) return 'source';
  if (lang === 'js') return 'api';
  if (lang === 'ts') return 'types';
  if (['console', 'sh', 'yaml'].includes(lang)) return lang;
  return null;
}

// [{ kind, lang, file (the path after the language, or null), text, line }], in order.
export function guideBlocks(markdown = readFileSync(guideFile, 'utf8')) {
  const blocks = [];
  const lines = markdown.split('\n');
  for (let i = 0; i < lines.length; i += 1) {
    const open = /^```(\S+)(?: (\S+))?$/.exec(lines[i]);
    if (!open) {
      if (/^```/.test(lines[i])) throw new Error(`README.md:${i + 1}: a block without a language`);
      continue;
    }
    const end = lines.indexOf('```', i + 1);
    if (end < 0) throw new Error(`README.md:${i + 1}: a block that is never closed`);
    const text = `${lines.slice(i + 1, end).join('\n')}\n`;
    const [, lang, file = null] = open;
    blocks.push({ kind: kindOf(lang, text), lang, file, text, line: i + 1 });
    i = end;
  }
  return blocks;
}
