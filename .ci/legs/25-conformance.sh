#!/bin/bash
# budget: 300
# The parser against the language's parser test suite (test262-parser-tests) judged by its own
# verdicts and three oracles (TypeScript, Babel, acorn), and the table of invalid snippets: any
# false rejection or acceptance fails. The whole corpus of real packages takes some five minutes
# more on two cores and is left to `node packages/core/tools/conformance/run.mjs`.
set -euo pipefail
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
node packages/core/tools/conformance/run.mjs --package test262-parser-tests --jobs "$(nproc)" \
  > "$log" 2>&1 || { cat "$log"; exit 1; }
grep -E '^\| (test262|\*\*total)' packages/core/tools/conformance/.cache/report.md | head -n 5
