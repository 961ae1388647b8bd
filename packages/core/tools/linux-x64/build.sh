#!/bin/bash
# Builds the linux-x64 module that the package ships: Release, with libstdc++ linked in and kept
# out of the export table, so that it loads beside any C++ runtime. libgcc_s stays shared: every
# Node.js binary loads it already, and the static unwinder of this toolchain would raise the
# glibc it needs from 2.34 to 2.35 (_dl_find_object). Unused sections are dropped, which also
# drops std::random_device's arc4random (2.36). Prints the module's path as the last line.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
build=$core/build-linux-x64
node_include=$(node -p "require('path').join(process.execPath, '..', '..', 'include', 'node')")
cmake -S "$core" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_TESTS=OFF \
  -DNODE_INCLUDE_DIR="$node_include" \
  -DCMAKE_MODULE_LINKER_FLAGS="-static-libstdc++ -Wl,--exclude-libs,ALL -Wl,--gc-sections -s" >&2
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$build/vorn_translate_native.node"
