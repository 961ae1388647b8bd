#!/bin/bash
# Type-checks index.d.ts with tsc --strict against usage.ts, which uses every export as a
# build tool would and marks the misuses that must not compile. TypeScript is pinned in
# package.json and installed into .cache on first use (npm-pinned.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(bash "$here/../npm-pinned.sh" "$here" node_modules --ignore-scripts)
node "$cache/node_modules/typescript/bin/tsc" -p "$here/tsconfig.json"
echo "index.d.ts: tsc --strict passed"
