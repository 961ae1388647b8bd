#!/bin/bash
# CI smoke run of every fuzz target: replays the kept regression inputs, then runs a fixed
# number of inputs from a fixed random seed, starting from the tree's own seeds, so the same
# tree always gets the same verdict. Fails on the first finding.
#
# Environment: VORN_FUZZ_SMOKE_RUNS overrides the number of inputs of every target.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)

# About ten seconds each on one core; the slow targets (large allocations, whole files) get fewer.
runs_for() {
  case "$1" in
    arena) echo 5000 ;;
    compile) echo 30000 ;;
    lexer | parse | semantic | analysis) echo 20000 ;;
    glob) echo 60000 ;;
    *) echo 200000 ;;
  esac
}

for source in "$tools"/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  target=${target#fuzz_}
  runs=${VORN_FUZZ_SMOKE_RUNS:-$(runs_for "$target")}
  log=$(mktemp)
  echo "== fuzz $target: $runs inputs"
  VORN_FUZZ_RUNS=$runs "$tools/fuzz.sh" "$target" 0 >"$log" 2>&1 || {
    tail -n 60 "$log" >&2
    echo "fuzz target $target found a problem; the input is in build/fuzz/artifacts/$target" >&2
    rm -f "$log"
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" || true
  rm -f "$log"
done
