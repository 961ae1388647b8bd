#!/bin/bash
# CI smoke run of every fuzz target: replays the kept regression inputs and fuzzes each target
# for a short while (VORN_FUZZ_SMOKE_SECONDS, default 20). Fails on the first finding.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
seconds=${VORN_FUZZ_SMOKE_SECONDS:-20}
for source in "$tools"/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  target=${target#fuzz_}
  echo "== fuzz $target for ${seconds}s"
  "$tools/fuzz.sh" "$target" "$seconds" >"/tmp/vorn-fuzz-smoke-$target.log" 2>&1 || {
    tail -n 60 "/tmp/vorn-fuzz-smoke-$target.log" >&2
    echo "fuzz target $target found a problem; the input is in build/fuzz/artifacts/$target" >&2
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "/tmp/vorn-fuzz-smoke-$target.log"
done
