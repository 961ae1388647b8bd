#!/bin/bash
# Runs the Windows build's suites under wine: each GoogleTest program, then the node:test suites
# with the Windows node.exe and the win32 module (VORN_TRANSLATE_NATIVE, as a Windows path).
# Node refuses wine's platform unless NODE_SKIP_PLATFORM_CHECK=1, and its output must go to a
# file, not a pipe. Builds first (tools/win32-x64/build.sh --tests). WINEPREFIX defaults to a
# folder of build-win32-x64.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
build=$core/build-win32-x64
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix} WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$build"
module=$(bash "$core/tools/win32-x64/build.sh" --tests 2> "$build/build.log" | tail -n 1) ||
  { tail -n 40 "$build/build.log" >&2; exit 1; }
node_exe=$(bash "$core/tools/win32-x64/node.sh")
[ -d "$WINEPREFIX" ] || "$wine" wineboot --init > /dev/null 2>&1 || true

failed=0
for program in "$build"/test_*.exe; do
  log=$build/$(basename "$program" .exe).log
  if "$wine" "$program" > "$log" 2>&1; then
    echo "win32 $(basename "$program"): $(grep -E '^\[  PASSED  \]' "$log" | tr -d '\r')"
  else
    echo "win32 $(basename "$program") FAILED:" >&2
    grep -E 'Failure|FAILED|Which is|Expected|Unhandled' "$log" | tr -d '\r' | head -40 >&2
    failed=1
  fi
done

# The node suites that hold on Windows (VORN_WIN32_NODE_SUITES="a b" names others): those not
# listed yet spell their fixtures' paths and patterns the POSIX way.
report=$build/node-tests.tap
suites=()
for suite in ${VORN_WIN32_NODE_SUITES:-analysis-app analysis-calls analysis-elements analysis-imports \
  analysis-keys analysis-translators analysis-traversal api discovery hostile loader pipeline}; do
  suites+=("test/$suite.test.mjs")
done
(cd "$core" && NODE_SKIP_PLATFORM_CHECK=1 VORN_TRANSLATE_NATIVE="Z:${module//\//\\}" \
  "$wine" "$node_exe" --test --test-reporter=tap --test-reporter-destination="$report" \
  "${suites[@]}" > "$build/node-tests.log" 2>&1) || failed=1
tr -d '\r' < "$report" | grep -E '^# (tests|pass|fail|skipped)' | paste -sd ' ' | sed 's/^/win32 node suites: /'
if tr -d '\r' < "$report" | grep -qE '^# fail [1-9]'; then
  tr -d '\r' < "$report" | grep -E '^\s*not ok' | head -40 >&2
  failed=1
fi
exit "$failed"
