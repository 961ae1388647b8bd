#!/bin/bash
# Installs the npm packages pinned in DIR/package.json into DIR/.cache (never the workspace)
# when the pins changed or PROBE (a path under .cache) is missing, and prints that folder.
#   npm-pinned.sh DIR PROBE [npm install options...]
set -euo pipefail
dir=$1
probe=$2
shift 2
cache=$dir/.cache
if ! cmp -s "$dir/package.json" "$cache/package.json" || [ ! -e "$cache/$probe" ]; then
  rm -rf "$cache"
  mkdir -p "$cache"
  cp "$dir/package.json" "$cache/package.json"
  (cd "$cache" && npm install --no-audit --no-fund --no-package-lock "$@" >&2)
fi
echo "$cache"
