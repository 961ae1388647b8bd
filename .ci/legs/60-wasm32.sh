#!/bin/bash
# budget: 240
# The WebAssembly module: built with Debian's wasm32 toolchain, then the whole node suite
# against it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
apt_need "${wasm32_packages[@]}"
bash packages/core/tools/wasm32/test.sh
