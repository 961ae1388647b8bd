#!/bin/bash
# budget: 420
# The packed tarball installed into an empty project with no compiler on the PATH; its keys
# through every module it carries (qemu for arm64, wine for win32, the WebAssembly fallback).
# npm pack builds each target that has a tools/<target>/build.sh, with the tools installed here.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
tools=packages/core/tools
[ ! -f $tools/linux-arm64/build.sh ] ||
  apt_need g++-aarch64-linux-gnu libc6-arm64-cross qemu-user
[ ! -f $tools/win32-x64/build.sh ] ||
  apt_need g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
[ ! -f $tools/wasm32/build.sh ] ||
  apt_need clang lld llvm wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32
bash $tools/package-test.sh
