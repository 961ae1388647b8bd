#!/bin/bash
# Type-checks index.d.ts with tsc --strict against usage.ts, which uses every export as a
# build tool would and marks the misuses that must not compile. TypeScript is pinned in
# package.json and installed into .cache on first use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$here/.cache
if ! cmp -s "$here/package.json" "$cache/package.json" || [ ! -d "$cache/node_modules" ]; then
  mkdir -p "$cache"
  cp "$here/package.json" "$cache/package.json"
  (cd "$cache" && npm install --no-audit --no-fund --ignore-scripts --no-package-lock >&2)
fi
node "$cache/node_modules/typescript/bin/tsc" -p "$here/tsconfig.json"
echo "index.d.ts: tsc --strict passed"
