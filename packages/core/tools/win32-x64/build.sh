#!/bin/bash
# Cross-compiles the win32-x64 module (Release) with mingw-w64 into build-win32-x64/, against an
# import library of node.exe made with dlltool from the Node-API .def files, and with
# --tests also the GoogleTest programs (from Debian's googletest sources). Prints the module's
# path as the last line.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
build=$core/build-win32-x64
tools=$(bash "$core/tools/win32-x64/install.sh")
headers=$tools/node_modules/node-api-headers
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON

mkdir -p "$build"
# One .def for both halves of the API, under the name of the program that exports them.
{
  echo "NAME NODE.EXE"
  echo "EXPORTS"
  grep -hv -e '^NAME' -e '^EXPORTS' "$headers/def/js_native_api.def" "$headers/def/node_api.def"
} > "$build/node.def"
# A delay-load library: the module binds these imports to its host on first use (see
# src/platform/windows/delay_load_hook.cpp), whatever the host's file name.
x86_64-w64-mingw32-dlltool -d "$build/node.def" -D node.exe -y "$build/libnode.a"

cmake -S "$core" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$core/cmake/mingw-w64-x86_64.cmake" \
  -DNODE_INCLUDE_DIR="$headers/include" -DNODE_IMPORT_LIBRARY="$build/libnode.a" \
  -DVORN_BUILD_TESTS=$tests -DVORN_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DCMAKE_MODULE_LINKER_FLAGS="-static -s" >&2
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$build/vorn_translate_native.node"
