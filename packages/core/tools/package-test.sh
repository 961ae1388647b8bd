#!/bin/bash
# The package as a user gets it: npm pack, then the tarball installed into an empty project on a
# PATH with no compiler and no cmake. The fixture app's keys must come out of the command line
# and of compileSync and compile there, through each module the tarball carries (the arm64 one
# under qemu, the win32 one under wine), through a source build of the shipped sources, and
# through the WebAssembly module once the native ones are gone. Each must equal the keys of the
# workspace's own build, which the node suites check. The file each run loaded is checked too.
set -euo pipefail
core=$(cd "$(dirname "$0")/.." && pwd)
reference_module=$core/build/vorn_translate_native.node
[ -f "$reference_module" ] || { echo "no $reference_module: run npm install first" >&2; exit 1; }

work=$(mktemp -d /tmp/vorn-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
project=$work/project
installed=$project/node_modules/@vorn-translate/core
pattern='src/**/*.{ts,tsx,jsx}'

fail() { echo "package test: $*" >&2; exit 1; }

# A PATH of node, npm and a few basic tools, which has no compiler and no cmake.
bare_path() {
  local bin=$work/bin tool
  mkdir -p "$bin"
  for tool in node npm npx sh bash env cat cp mkdir rm ls sed grep tr head tail uname; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  for tool in cc c++ gcc g++ clang clang++ cmake make; do
    if PATH=$bin command -v "$tool" > /dev/null; then fail "$tool is on the bare PATH"; fi
  done
  echo "$bin"
}

# keys.js prints the keys of the fixture app and the module file that the loader picked; the
# keys of compile, on a worker thread of its own, must be the same.
write_project() {
  mkdir -p "$project"
  cp -r "$core/test/fixtures/app/." "$project/"
  echo '{ "name": "package-test-app", "private": true }' > "$project/package.json"
  cat > "$project/keys.js" <<'EOF'
const { compile, compileSync } = require('@vorn-translate/core');
const keys = JSON.stringify(compileSync([process.argv[2]]).translationKeys);
const loaded = Object.keys(require.cache).filter((file) => /(\.node|wasm\.js)$/.test(file));
const inPackage = /[\\/]node_modules[\\/]@vorn-translate[\\/]core[\\/]/;
compile([process.argv[2]]).then(({ translationKeys }) => {
  if (JSON.stringify(translationKeys) !== keys) throw new Error(`compile gave ${translationKeys}`);
  console.log(keys);
  console.log(loaded.map((file) => file.split(inPackage).pop().replace(/\\/g, '/')).join(' '));
});
EOF
}

# check NAME EXPECTED-MODULE COMMAND...: COMMAND runs keys.js in the project, which must print
# nothing on stderr (no warning reaches a user's console). Output goes to files: the Windows
# node.exe under wine writes nothing into a pipe.
check() {
  local name=$1 module=$2 output
  shift 2
  (cd "$project" && "$@" keys.js "$pattern" > "$work/stdout" 2> "$work/stderr") ||
    { cat "$work/stdout" "$work/stderr" >&2; fail "$name: keys.js failed"; }
  output=$(tr -d '\r' < "$work/stdout")
  [ ! -s "$work/stderr" ] || { cat "$work/stderr" >&2; fail "$name: keys.js wrote to stderr"; }
  [ "$(head -n 1 <<< "$output")" = "$expected" ] || fail "$name: keys $(head -n 1 <<< "$output")"
  [ "$(tail -n 1 <<< "$output")" = "$module" ] ||
    fail "$name: loaded $(tail -n 1 <<< "$output"), not $module"
  echo "package test: $name: $(jq_count "$expected") keys through $module"
}
jq_count() { node -p "JSON.parse(process.argv[1]).length" "$1"; }

expected=$(cd "$core/test/fixtures/app" &&
  VORN_TRANSLATE_NATIVE=$reference_module node "$core/bin/vorn-translate.js" --json "$pattern")

(cd "$core" && npm pack --pack-destination "$work" > "$work/pack.log" 2>&1) ||
  { cat "$work/pack.log" >&2; fail "npm pack failed"; }
grep -E '^(linux-|win32-|wasm32)[^:]*: ' "$work/pack.log" || true
tarball=$(ls "$work"/*.tgz)
tar tzf "$tarball" > "$work/contents"
echo "package test: $(basename "$tarball"): $(wc -c < "$tarball") bytes"

bare=$(bare_path)
write_project
(cd "$project" && PATH=$bare npm install --no-audit --no-fund "$tarball" \
  > "$work/install.log" 2>&1) ||
  { cat "$work/install.log" >&2; fail "npm install of the tarball failed"; }

[ -f "$installed/prebuilds/linux-x64/node.napi.glibc.node" ] || fail "no linux-x64 module packed"
[ ! -e "$installed/build" ] || fail "the install built from source although a prebuilt module fits"
cli=$(cd "$project" && PATH=$bare npx --no-install vorn-translate --json "$pattern")
[ "$cli" = "$expected" ] || fail "vorn-translate printed $cli"
echo "package test: vorn-translate --json: the fixture's keys"
PATH=$bare check linux-x64 prebuilds/linux-x64/node.napi.glibc.node node

if grep -q 'prebuilds/linux-arm64/' "$work/contents"; then
  arm64_node=$(bash "$core/tools/linux-arm64/node.sh")
  check linux-arm64 prebuilds/linux-arm64/node.napi.glibc.node \
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm64_node"
else
  echo "package test: linux-arm64: not in the tarball, skipped"
fi

if grep -q 'prebuilds/win32-x64/' "$work/contents"; then
  wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
  export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix} WINEDEBUG=-all
  [ -d "$WINEPREFIX" ] || "$wine" wineboot --init > /dev/null 2>&1 || true
  win32_node=$(bash "$core/tools/win32-x64/node.sh")
  NODE_SKIP_PLATFORM_CHECK=1 check win32-x64 prebuilds/win32-x64/node.napi.node \
    "$wine" "$win32_node"
else
  echo "package test: win32-x64: not in the tarball, skipped"
fi

# No prebuilt module fits: the install script, with no compiler, says so in one line; with a
# compiler it builds the shipped sources, which the loader takes next.
rm -rf "$installed"/prebuilds/{linux-x64,linux-arm64,win32-x64}
(cd "$installed" && PATH=$bare node scripts/build.mjs 2> "$work/no-compiler.log") ||
  fail "the install script failed without a compiler"
[ "$(wc -l < "$work/no-compiler.log")" = 1 ] || fail "not one line: $(cat "$work/no-compiler.log")"
echo "package test: install script without a compiler: $(cat "$work/no-compiler.log")"
(cd "$installed" && node scripts/build.mjs) || fail "the install script failed with a compiler"
check "source build" build/vorn_translate_native.node node

rm -rf "$installed/build"
if [ -f "$installed/wasm.js" ]; then
  check wasm32 wasm.js node
else
  echo "package test: wasm32: the tarball has no wasm.js, skipped"
fi
