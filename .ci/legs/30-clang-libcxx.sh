#!/bin/bash
# budget: 480
# The whole tree (module, native suites, tools) with clang and libc++, the stand-in for Apple's
# toolchain, and again with VORN_PORTABLE_POSIX=ON, the POSIX code that macOS runs; the native
# suites of both. GoogleTest is built with libc++ first: Debian's libgtest is built for libstdc++.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
apt_need clang libc++-dev libc++abi-dev cmake make libgtest-dev
core=$PWD/packages/core
toolchain=$core/cmake/clang-libcxx.cmake
gtest=$core/build-clang-libcxx/googletest
bash "$core/tools/build-googletest.sh" "$toolchain" "$gtest"
node_include=$(node -p "require('path').join(process.execPath, '..', '..', 'include', 'node')")
for portable in OFF ON; do
  build=$core/build-clang-libcxx/portable-$portable
  echo "== clang + libc++, VORN_PORTABLE_POSIX=$portable"
  cmake -S "$core" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DNODE_INCLUDE_DIR="$node_include" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_TOOLS=ON \
    -DVORN_PORTABLE_POSIX=$portable -DGTest_DIR="$gtest/lib/cmake/GTest" > /dev/null
  cmake --build "$build" --parallel "$(nproc)" > /dev/null
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" > "$build/ctest.log" ||
    { cat "$build/ctest.log"; exit 1; }
  tail -n 3 "$build/ctest.log"
done
