#!/bin/bash
# Builds the WebAssembly module and runs the whole node suite against it (VORN_TRANSLATE_WASM=1).
# Cases that WASI cannot hold skip themselves in that mode, with the reason.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
bash "$core/tools/wasm32/build.sh" > /dev/null
cd "$core"
VORN_TRANSLATE_WASM=1 node --test test/*.test.mjs
