#!/bin/bash
# budget: 420
# The packed tarball installed into an empty project with no compiler on the PATH, by npm 11 and
# by pnpm 10 without a warning; its keys through every module it carries (qemu for arm64, wine
# for win32, the explicit source build, the WebAssembly fallback).
# npm pack builds each target that has a tools/<target>/build.sh, with the tools installed here.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
tools=packages/core/tools
[ ! -f $tools/linux-arm64/build.sh ] || apt_need "${linux_arm64_packages[@]}"
[ ! -f $tools/win32-x64/build.sh ] || apt_need "${win32_x64_packages[@]}"
[ ! -f $tools/wasm32/build.sh ] || apt_need "${wasm32_packages[@]}"
bash $tools/package-test.sh
