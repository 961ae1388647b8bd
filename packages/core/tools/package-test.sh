#!/bin/bash
# The package as a user gets it: npm pack, then the tarball installed into an empty project on a
# PATH with no compiler and no cmake, once with npm 11 and once with pnpm 10 (pinned in
# tools/package-managers), each of which must print no warning. The fixture app's keys must come
# out of the command line and of compileSync and compile there, through each module the tarball
# carries (the arm64 one under qemu, the win32 one under wine), through the explicit source build
# of the shipped sources, and through the WebAssembly module once the native ones are gone. Each
# must equal the keys of the workspace's own build, which the node suites check. The file each
# run loaded is checked too, and the whole node suite runs against the packed linux-x64 module.
set -euo pipefail
core=$(cd "$(dirname "$0")/.." && pwd)
reference_module=$core/build/vorn_translate_native.node
[ -f "$reference_module" ] || { echo "no $reference_module: run npm install first" >&2; exit 1; }

work=$(mktemp -d /tmp/vorn-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
project=$work/project
installed=$project/node_modules/@vorn-translate/core
pattern='src/**/*.{ts,tsx,jsx}'
managers=$(bash "$core/tools/npm-pinned.sh" "$core/tools/package-managers" \
  node_modules/pnpm/bin/pnpm.cjs --ignore-scripts)/node_modules
# A user's machine has no npmrc of this one's.
export NPM_CONFIG_USERCONFIG=$work/npmrc
: > "$NPM_CONFIG_USERCONFIG"

fail() { echo "package test: $*" >&2; exit 1; }

# A PATH of node, the pinned npm, npx and pnpm and a few basic tools, with no compiler and no
# cmake.
bare_path() {
  local bin=$work/bin tool
  mkdir -p "$bin"
  for tool in node sh bash env cat cp mkdir rm ls sed grep tr head tail uname dirname; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  shim npm "$managers/npm/bin/npm-cli.js"
  shim npx "$managers/npm/bin/npx-cli.js"
  shim pnpm "$managers/pnpm/bin/pnpm.cjs"
  for tool in cc c++ gcc g++ clang clang++ cmake make; do
    if PATH=$bin command -v "$tool" > /dev/null; then fail "$tool is on the bare PATH"; fi
  done
  echo "$bin"
}

shim() { printf '#!/bin/sh\nexec node "%s" "$@"\n' "$2" > "$work/bin/$1"; chmod +x "$work/bin/$1"; }

# keys.js prints the keys of the fixture app and the module file that the loader picked; the
# keys of compile, on a worker thread of its own, must be the same.
write_project() {
  mkdir -p "$1"
  cp -r "$core/test/fixtures/app/." "$1/"
  echo '{ "name": "package-test-app", "private": true }' > "$1/package.json"
  cat > "$1/keys.js" <<'EOF'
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

# check NAME EXPECTED-MODULE COMMAND...: COMMAND runs keys.js in $in_project (the npm project
# unless set), which must print nothing on stderr (no warning reaches a user's console). Output
# goes to files: the Windows node.exe under wine writes nothing into a pipe.
check() {
  local name=$1 module=$2 output
  shift 2
  (cd "${in_project:-$project}" && "$@" keys.js "$pattern" > "$work/stdout" 2> "$work/stderr") ||
    { cat "$work/stdout" "$work/stderr" >&2; fail "$name: keys.js failed"; }
  output=$(tr -d '\r' < "$work/stdout")
  [ ! -s "$work/stderr" ] || { cat "$work/stderr" >&2; fail "$name: keys.js wrote to stderr"; }
  [ "$(head -n 1 <<< "$output")" = "$expected" ] || fail "$name: keys $(head -n 1 <<< "$output")"
  [ "$(tail -n 1 <<< "$output")" = "$module" ] ||
    fail "$name: loaded $(tail -n 1 <<< "$output"), not $module"
  echo "package test: $name: $(jq_count "$expected") keys through $module"
}
jq_count() { node -p "JSON.parse(process.argv[1]).length" "$1"; }

# install NAME DIR COMMAND...: the install of the tarball in DIR on the bare PATH, which must
# succeed and print no warning (npm warns on stderr, pnpm in a box on stdout).
install() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && PATH=$bare "$@" > "$work/install.out" 2> "$work/install.err") ||
    { cat "$work/install.out" "$work/install.err" >&2; fail "$name: the install failed"; }
  if [ -s "$work/install.err" ] || grep -qiE 'warn|ignored build scripts|approve-builds' \
    "$work/install.out"; then
    cat "$work/install.out" "$work/install.err" >&2
    fail "$name: the install printed a warning"
  fi
  echo "package test: $name: installed, with nothing on stderr and no warning"
}

# cli DIR COMMAND...: the command line in DIR on the bare PATH, whose --json keys and --version
# must be the fixture's and name the linux-x64 module.
cli() {
  local dir=$1 keys version
  shift
  keys=$(cd "$dir" && PATH=$bare "$@" vorn-translate --json "$pattern")
  [ "$keys" = "$expected" ] || fail "$* vorn-translate printed $keys"
  version=$(cd "$dir" && PATH=$bare "$@" vorn-translate --version | tail -n 1)
  [[ "$version" == "module: prebuilt module for linux-x64, glibc, "*/node_modules/*/prebuilds/linux-x64/node.napi.glibc.node ]] ||
    fail "$* vorn-translate --version: $version"
  echo "package test: $* vorn-translate: the fixture's keys; $version"
}

expected=$(cd "$core/test/fixtures/app" &&
  VORN_TRANSLATE_NATIVE=$reference_module node "$core/bin/vorn-translate.js" --json "$pattern")

(cd "$core" && npm pack --pack-destination "$work" > "$work/pack.log" 2>&1) ||
  { cat "$work/pack.log" >&2; fail "npm pack failed"; }
grep -E '^((linux-|win32-|wasm32)[^:]*|vorn-translate): ' "$work/pack.log" || true
tarball=$(ls "$work"/*.tgz)
tar tzf "$tarball" > "$work/contents"
grep -qx 'package/README.md' "$work/contents" || fail "the tarball has no README.md"
echo "package test: $(basename "$tarball"): $(wc -c < "$tarball") bytes, with its README.md"

bare=$(bare_path)
write_project "$project"
install "npm $(PATH=$bare npm --version)" "$project" npm install --no-audit --no-fund "$tarball"
[ -f "$installed/prebuilds/linux-x64/node.napi.glibc.node" ] || fail "no linux-x64 module packed"
[ ! -e "$installed/build" ] || fail "the install built from source although a prebuilt module fits"
cli "$project" npx --no-install
PATH=$bare check linux-x64 prebuilds/linux-x64/node.napi.glibc.node node
# The shipped linux-x64 module is built apart from the workspace's (tools/profile/build.mjs): the
# whole node suite runs against it too.
packed_module=$installed/prebuilds/linux-x64/node.napi.glibc.node
concurrency=$(node -p "Math.max(2, require('os').availableParallelism() - 1)")
(cd "$core" && VORN_TRANSLATE_NATIVE=$packed_module node --test --test-concurrency="$concurrency" \
  test/*.test.mjs > "$work/suite.log" 2>&1) ||
  { cat "$work/suite.log" >&2; fail "the node suite failed against the packed linux-x64 module"; }
echo "package test: the node suite against the packed linux-x64 module:" \
  "$(grep -E '^# (pass|fail|skipped) ' "$work/suite.log" | tr '\n' ' ')"

pnpm_project=$work/pnpm-project
write_project "$pnpm_project"
install "pnpm $(PATH=$bare pnpm --version)" "$pnpm_project" \
  pnpm add --store-dir "$work/pnpm-store" "$tarball"
cli "$pnpm_project" pnpm exec
PATH=$bare in_project=$pnpm_project check "pnpm, linux-x64" \
  prebuilds/linux-x64/node.napi.glibc.node node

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

# No prebuilt module fits: the explicit source build, with no compiler, says in one line what it
# needs and fails; with a compiler it builds the shipped sources, which the loader takes next.
rm -rf "$installed"/prebuilds/{linux-x64,linux-arm64,win32-x64}
if (cd "$project" && PATH=$bare npx --no-install vorn-translate --build-from-source \
  2> "$work/no-compiler.log"); then
  fail "the source build succeeded without a compiler"
fi
[ "$(wc -l < "$work/no-compiler.log")" = 1 ] || fail "not one line: $(cat "$work/no-compiler.log")"
grep -q 'needs cmake and a C++20 compiler' "$work/no-compiler.log" ||
  fail "the source build does not name what it needs: $(cat "$work/no-compiler.log")"
echo "package test: source build without a compiler: $(cat "$work/no-compiler.log")"
(cd "$project" && npx --no-install vorn-translate --build-from-source 2> "$work/build.log") ||
  { cat "$work/build.log" >&2; fail "the source build failed with a compiler"; }
check "source build" build/vorn_translate_native.node node

rm -rf "$installed/build"
if [ -f "$installed/wasm.js" ]; then
  check wasm32 wasm.js node
else
  echo "package test: wasm32: the tarball has no wasm.js, skipped"
fi
