#!/bin/bash
# Builds the linux-x64 module that the package ships: Release, with libstdc++ linked in and kept
# out of the export table (VORN_STATIC_CXX_RUNTIME), so that it needs glibc 2.34 and no C++
# runtime of the machine. Prints the module's path as the last line.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
build=$core/build-linux-x64
node_include=$(node -p "require('path').join(process.execPath, '..', '..', 'include', 'node')")
cmake -S "$core" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF \
  -DNODE_INCLUDE_DIR="$node_include" \
  -DVORN_STATIC_CXX_RUNTIME=ON >&2
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$build/vorn_translate_native.node"
