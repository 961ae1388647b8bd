#!/bin/bash
# Cross-builds the linux-arm64 module into build-linux-arm64/vorn_translate_native.node: Release,
# with libstdc++ linked in and kept out of the export table as in the linux-x64 module
# (VORN_STATIC_CXX_RUNTIME), the napi_* symbols left to the Node.js that loads it. With --tests
# also the GoogleTest suites beside it, GoogleTest itself cross-built from /usr/src/googletest.
# Needs g++-aarch64-linux-gnu and cmake; --tests also libgtest-dev and qemu-user (CMake lists
# the tests of a suite by running it).
#   build.sh [--tests]   prints the module's path as its last line
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
build=$core/build-linux-arm64
toolchain=$core/cmake/aarch64-linux-gnu.cmake
options=(-DVORN_BUILD_TESTS=OFF)
if [ "${1:-}" = --tests ]; then
  bash "$core/tools/build-googletest.sh" "$toolchain" "$build/googletest" >&2
  options=(-DVORN_BUILD_TESTS=ON -DGTest_DIR="$build/googletest/lib/cmake/GTest")
fi
node_include=$(node -p "require('path').join(process.execPath, '..', '..', 'include', 'node')")
cmake -S "$core" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DNODE_INCLUDE_DIR="$node_include" "${options[@]}" \
  -DVORN_STATIC_CXX_RUNTIME=ON >&2
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$build/vorn_translate_native.node"
