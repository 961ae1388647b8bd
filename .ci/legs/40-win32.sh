#!/bin/bash
# budget: 720
# The win32-x64 module and the GoogleTest programs cross-compiled with mingw-w64, then run under
# wine: the native suites and the node suites with the Windows build of Node.js.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
apt_need "${win32_x64_packages[@]}" googletest
# A prefix of the leg's own, made afresh: wine's first start creates it.
export WINEPREFIX=$(mktemp -d /tmp/vorn-wine.XXXXXX)
# wineserver outlives the programs and writes into the prefix for a moment: stop it first.
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; /usr/lib/wine/wineserver -w 2>/dev/null || true; rm -rf "$WINEPREFIX" || true' EXIT
bash packages/core/tools/win32-x64/test.sh
