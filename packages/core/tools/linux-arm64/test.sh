#!/bin/bash
# Runs the linux-arm64 build under qemu-user: builds it with its suites (build.sh --tests), runs
# the GoogleTest suites, then the node suites in the arm64 Node.js of package.json with the arm64
# module. Needs what build.sh needs, and qemu-user and libc6-arm64-cross.
#   test.sh [node --test options...]   e.g. --test-concurrency=2
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
core=$(cd "$here/../.." && pwd)
module=$(bash "$here/build.sh" --tests | tail -n 1)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$(dirname "$module")" --output-on-failure --parallel "$(nproc)" > "$log" ||
  { cat "$log"; exit 1; }
tail -n 3 "$log"

cd "$core"
export VORN_TRANSLATE_NATIVE=$module
"$here/qemu-node.sh" -e 'if (process.arch !== "arm64") throw new Error(process.arch)'
"$here/qemu-node.sh" --test "$@" test/*.test.mjs
