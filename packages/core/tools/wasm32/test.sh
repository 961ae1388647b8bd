#!/bin/bash
# Builds the WebAssembly module and runs the whole node suite against it (VORN_TRANSLATE_WASM=1),
# once for each thread count given (default: the number of processors). Cases that WASI cannot
# hold skip themselves in that mode, with the reason.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
bash "$core/tools/wasm32/build.sh" > /dev/null
cd "$core"
for threads in "${@:-0}"; do
  echo "node suite against the WebAssembly module, VORN_TRANSLATE_NUM_THREADS=$threads"
  VORN_TRANSLATE_WASM=1 VORN_TRANSLATE_NUM_THREADS=$threads node --test test/*.test.mjs
done
