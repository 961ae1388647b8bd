#!/bin/bash
# budget: 420
# The packed tarball installed into an empty project with no compiler on the PATH; its keys
# through every module it carries (qemu for arm64, wine for win32, the WebAssembly fallback).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash packages/core/tools/package-test.sh
