#!/bin/bash
# Runs the linux-arm64 build under qemu-user: builds it with its suites (build.sh --tests), runs
# the GoogleTest suites, then the node suites in the arm64 Node.js of package.json with the arm64
# module. Needs what build.sh needs, and qemu-user and libc6-arm64-cross.
#   test.sh [node --test options...]   e.g. --test-concurrency=2
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
core=$(cd "$here/../.." && pwd)
module=$(bash "$here/build.sh" --tests | tail -n 1)

# Each suite binary once (CMake registers no tests of a cross build with ctest).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
build=$(dirname "$module")
for suite in "$build"/test_*; do
  [[ -x $suite && ! -d $suite && $suite != *.cmake ]] || continue
  (cd "$build" && qemu-aarch64 -L /usr/aarch64-linux-gnu "$suite" --gtest_brief=1 > "$log" 2>&1) ||
    { cat "$log"; echo "$(basename "$suite") failed under qemu" >&2; exit 1; }
  echo "$(basename "$suite"): $(tail -n 1 "$log")"
done

cd "$core"
export VORN_TRANSLATE_NATIVE=$module
"$here/qemu-node.sh" -e 'if (process.arch !== "arm64") throw new Error(process.arch)'
"$here/qemu-node.sh" --test "$@" test/*.test.mjs
