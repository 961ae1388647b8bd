#!/bin/bash
# Installs the pinned bundlers of package.json into .cache (through npm-pinned.sh, so only when
# the pins change), then over them the packed tarballs of @vorn-translate/core and
# @vorn-translate/plugin, as a user's project gets them, and prints the folder. The core's
# tarball is packed without its prebuilt modules (the package leg builds and checks those); the
# workspace's own build of the module goes where a source build at installation would put it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=$(cd "$here/../../.." && pwd)
module=$packages/core/build/vorn_translate_native.node
[ -f "$module" ] || { echo "no $module: run npm install first" >&2; exit 1; }
cache=$(bash "$packages/core/tools/npm-pinned.sh" "$here" node_modules/vite/package.json \
  --ignore-scripts)
rm -rf "$cache/runs"
packs=$cache/packs
rm -rf "$packs"
mkdir -p "$packs"
(cd "$packages/core" && npm pack --silent --ignore-scripts --pack-destination "$packs" > /dev/null)
(cd "$packages/plugin" && npm pack --silent --pack-destination "$packs" > /dev/null)
(cd "$cache" && npm install --no-save --no-package-lock --no-audit --no-fund --ignore-scripts \
  "$packs"/*.tgz > /dev/null)
mkdir -p "$cache/node_modules/@vorn-translate/core/build"
cp "$module" "$cache/node_modules/@vorn-translate/core/build/"
echo "$cache"
