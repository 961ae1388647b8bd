#!/bin/bash
# Type-checks index.d.ts with tsc --strict against usage.ts, which uses every export as a
# build tool would and marks the misuses that must not compile, and against the TypeScript
# examples of the user's guide (README.md). TypeScript is pinned in package.json and installed
# into .cache on first use (npm-pinned.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(bash "$here/../npm-pinned.sh" "$here" node_modules --ignore-scripts)
guide=$cache/guide
rm -rf "$guide"
mkdir -p "$guide"
node --input-type=module - "$here/../../test/guide-blocks.mjs" "$guide" <<'JS'
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
const [blocksModule, dir] = process.argv.slice(2);
const { guideBlocks } = await import(pathToFileURL(blocksModule));
const files = guideBlocks()
  .filter((block) => block.kind === 'types')
  .map((block) => {
    const file = `${dir}/readme-line-${block.line}.ts`;
    writeFileSync(file, block.text);
    return file;
  });
if (files.length === 0) throw new Error('README.md has no TypeScript example of the API');
writeFileSync(`${dir}/tsconfig.json`, JSON.stringify({ extends: '../../tsconfig.json',
  files: ['../../usage.ts', ...files] }));
JS
node "$cache/node_modules/typescript/bin/tsc" -p "$guide/tsconfig.json"
echo "index.d.ts: tsc --strict passed, on usage.ts and the guide's TypeScript examples"
