#!/bin/bash
# budget: 240
# The WebAssembly module: built with Debian's wasm32 toolchain, then the whole node suite
# against it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
# llvm for llvm-ar, whose archives carry the symbol index that wasm-ld reads.
apt_need clang lld llvm wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32
bash packages/core/tools/wasm32/test.sh
