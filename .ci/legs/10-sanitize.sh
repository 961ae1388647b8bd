#!/bin/bash
# budget: 900
# The native and node suites under AddressSanitizer + UBSan, the worker pool under
# ThreadSanitizer. VORN_CI_SANITIZE=0 skips them.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "${VORN_CI_SANITIZE:-1}" != 0 ] || exit 0
VORN_SANITIZE_JOBS=$(nproc) bash packages/core/tools/sanitize.sh
