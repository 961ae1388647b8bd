#!/bin/bash
# budget: 300
# The bundler plugin (packages/plugin): its own tests, then the real bundlers (Vite 7 and 8,
# Rollup 4, webpack 5, Rspack, esbuild), pinned in packages/plugin/test/bundlers/package.json and
# installed into its .cache with the packed tarballs of the plugin and the core: builds, watch
# mode, Vite's dev server, the guide's examples and the types under tsc --strict.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash packages/plugin/test/bundlers/install.sh > /dev/null
node --test --test-concurrency="$(nproc)" packages/plugin/test/*.test.mjs \
  packages/plugin/test/bundlers/*.test.mjs
