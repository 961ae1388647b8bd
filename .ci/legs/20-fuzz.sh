#!/bin/bash
# budget: 900
# Short fuzzing of every target (installs clang when missing): the regressions are replayed,
# then a fixed number of inputs from a fixed seed, so the same tree always gets the same
# verdict. VORN_CI_FUZZ_STRICT=0 reports a finding without failing the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! bash packages/core/tools/ci-fuzz-smoke.sh; then
  echo "fuzz smoke run reported a problem (see above)" >&2
  [ "${VORN_CI_FUZZ_STRICT:-1}" = 0 ] || exit 1
fi
