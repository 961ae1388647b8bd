#!/bin/bash
# Builds the WebAssembly module (wasm32-wasi, Release) with Debian's clang, lld, wasi-libc and
# libc++ and emnapi's Node-API (pinned in package.json here, installed into .cache). Prints the
# module's path as the last line.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
tools=$core/tools/wasm32
build=$core/build-wasm32
cache=$(bash "$core/tools/npm-pinned.sh" "$tools" node_modules/emnapi --legacy-peer-deps)
emnapi=$cache/node_modules/emnapi
cmake -S "$core" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$core/cmake/wasm32-wasi.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF -DNODE_INCLUDE_DIR="$emnapi/include/node" \
  -DVORN_EMNAPI_LIB_DIR="$emnapi/lib/wasm32-wasi" >&2
cmake --build "$build" --parallel "$(nproc)" >&2
module=$build/vorn_translate_native.wasm
# The linker turns every symbol it cannot find into an import: the module may import only what
# wasm.js provides.
node -e '
  const module = new WebAssembly.Module(require("fs").readFileSync(process.argv[1]));
  const provided = new Set(["napi", "emnapi", "wasi_snapshot_preview1", "vorn"]);
  const stray = WebAssembly.Module.imports(module).filter((entry) => !provided.has(entry.module));
  if (stray.length > 0) {
    console.error("unresolved symbols: " + stray.map((entry) => entry.module + "." + entry.name).join(", "));
    process.exit(1);
  }' "$module"
echo "$module"
