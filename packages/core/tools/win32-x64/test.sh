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
# One wine server for the whole run: a server that lingers after one program and quits as the
# next one connects would cut that one off.
server=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
"$server" -p 2> /dev/null || true
trap '"$server" -k 2> /dev/null || true' EXIT

failed=0
for program in "$build"/test_*.exe; do
  log=$build/$(basename "$program" .exe).log
  status=0
  "$wine" "$program" > "$log" 2>&1 || status=$?
  # A program that printed nothing never reached its main: wine, in a prefix it has just made,
  # now and then fails to start one (seen on two cores). Such a start is tried once more.
  if [ "$status" != 0 ] && [ ! -s "$log" ]; then
    echo "win32 $(basename "$program"): no output (exit code $status), started again" >&2
    status=0
    "$wine" "$program" > "$log" 2>&1 || status=$?
  fi
  if [ "$status" = 0 ]; then
    echo "win32 $(basename "$program"): $(grep -E '^\[  PASSED  \]' "$log" | tr -d '\r')"
  else
    echo "win32 $(basename "$program") FAILED (exit code $status):" >&2
    { grep -E 'Failure|FAILED|Which is|Expected|Unhandled' "$log" || true; tail -n 3 "$log"; } |
      tr -d '\r' | head -40 >&2
    failed=1
  fi
done

# Runs node suites (paths below $core) into the TAP report $1; false when one fails.
run_node_suites() {
  local report=$1
  shift
  (cd "$core" && NODE_SKIP_PLATFORM_CHECK=1 VORN_TRANSLATE_NATIVE="Z:${module//\//\\}" \
    "$wine" "$node_exe" --test --test-reporter=tap --test-reporter-destination="$report" \
    "$@" > "${report%.tap}.log" 2>&1) &&
    ! tr -d '\r' < "$report" | grep -qE '^# fail [1-9]'
}

# The suite files of the report's failed top-level tests.
failed_suites() {
  tr -d '\r' < "$1" | awk '/^not ok/ { f = 1; next } f && /location:/ { print; f = 0 }' |
    sed -n 's/.*[\\/]test[\\/]*\([A-Za-z0-9_.-]*\.test\.mjs\):.*/\1/p' | sort -u
}

# Every node suite; VORN_WIN32_NODE_SUITES="api discovery" runs only those.
report=$build/node-tests.tap
suites=()
for suite in ${VORN_WIN32_NODE_SUITES:-$(cd "$core/test" && ls -- *.test.mjs | sed 's/\.test\.mjs$//')}; do
  suites+=("test/$suite.test.mjs")
done
node_ok=1
run_node_suites "$report" "${suites[@]}" || node_ok=0
tr -d '\r' < "$report" | grep -E '^# (tests|pass|fail|skipped)' | paste -sd ' ' | sed 's/^/win32 node suites: /'
if [ "$node_ok" = 0 ]; then
  tr -d '\r' < "$report" | grep -E '^\s*not ok' | head -40 >&2
  # On a loaded machine wine now and then fails to start a child process, which then exits with
  # 0xC0000142 (a DLL that failed to initialise) before its first line: the suites that failed
  # run once more, and pass only if they pass then.
  again=()
  for file in $(failed_suites "$report"); do again+=("test/$file"); done
  if [ "${#again[@]}" -gt 0 ]; then
    echo "win32 node suites: running ${again[*]} again" >&2
    retry=$build/node-tests-again.tap
    if run_node_suites "$retry" "${again[@]}"; then
      echo "win32 node suites: ${again[*]} passed when run again"
      node_ok=1
    else
      tr -d '\r' < "$retry" | grep -E '^\s*not ok' | head -40 >&2
    fi
  fi
fi
[ "$node_ok" = 1 ] || failed=1
exit "$failed"
