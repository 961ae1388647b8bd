#!/bin/bash
# budget: 240
# The WebAssembly module: built with Debian's wasm32 toolchain, then the whole node suite
# against it, with one thread and with a pool of four instances.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
apt_need "${wasm32_packages[@]}"
bash packages/core/tools/wasm32/test.sh 1 4
