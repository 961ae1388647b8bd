#!/bin/bash
# Builds GoogleTest from Debian's sources (/usr/src/googletest, package libgtest-dev) with a CMake
# toolchain file, for builds whose compiler or C++ library cannot use the system's libgtest: a
# cross compiler, or clang with libc++. Skipped when PREFIX already holds it.
#   build-googletest.sh TOOLCHAIN_FILE PREFIX   then -DGTest_DIR=PREFIX/lib/cmake/GTest
set -euo pipefail
toolchain=$1
prefix=$2
[ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && exit 0
cmake -S /usr/src/googletest -B "$prefix-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$prefix" \
  >&2
cmake --build "$prefix-build" --parallel "$(nproc)" >&2
cmake --install "$prefix-build" >&2
