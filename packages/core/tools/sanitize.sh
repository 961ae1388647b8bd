#!/bin/bash
# The native tests and the node tests under AddressSanitizer + UndefinedBehaviorSanitizer, and
# the worker-pool tests under ThreadSanitizer.
#
#   tools/sanitize.sh            all three stages
#   tools/sanitize.sh asan|tsan  one of them
#
# The node tests run from a copy of the package whose build/ holds the sanitized module, in an
# ordinary node with the ASan runtime preloaded; leak checks are off there because node itself
# is not built for them. Environment: VORN_SANITIZE_JOBS
# (build parallelism, default 6).
set -euo pipefail
core=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VORN_SANITIZE_JOBS:-6}
stage=${1:-all}
node_include=$(node -p "require('path').join(require('path').dirname(process.execPath), '..', 'include', 'node')")

configure() {  # build-dir sanitizers
  cmake -S "$core" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_BUILD_TESTS=ON \
    -DVORN_SANITIZE="$2" -DNODE_INCLUDE_DIR="$node_include" >/dev/null
}

# Undefined behaviour aborts instead of printing and going on.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

asan() {
  local build=$core/build/sanitize
  configure "$build" address,undefined
  cmake --build "$build" -j "$jobs"
  echo "== native tests (address,undefined)"
  # Sanitized frames are several times larger; the tests that walk deep trees on the main
  # thread get the stack that the worker pool gives its threads.
  (cd "$build" && ulimit -s 65536 && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
  echo "== node tests against the sanitized module"
  local module
  module=$(find "$build" -name vorn_translate_native.node -print -quit)
  [ -n "$module" ] || { echo "no sanitized module was built" >&2; exit 1; }
  local package=$build/package
  rm -rf "$package"
  mkdir -p "$package/build"
  cp -r "$core"/*.js "$core/package.json" "$core/test" "$package"/
  local dir
  for dir in bin js scripts; do
    [ -d "$core/$dir" ] && cp -r "$core/$dir" "$package"/
  done
  cp "$module" "$package/build/"
  (cd "$package" && LD_PRELOAD="$(g++ -print-file-name=libasan.so)" \
    ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1 \
    node --test --test-concurrency="$(( jobs > 2 ? jobs - 1 : 2 ))" test/*.test.mjs)
}

tsan() {
  local build=$core/build/sanitize-thread
  configure "$build" thread
  cmake --build "$build" --target test_lib -j "$jobs"
  echo "== worker pool tests (thread)"
  # TSan needs the address layout that ASLR with large mmap randomisation breaks on new kernels.
  setarch "$(uname -m)" -R "$build/test_lib" --gtest_filter="${VORN_TSAN_FILTER:-*Pool*:*CompileAll*}"

  echo "== concurrent compile_all calls on real sources (thread)"
  local layers=()
  for layer in lib compiler expr semantic syntax support platform; do layers+=("$build/libvorn_$layer.a"); done
  g++ -std=c++20 -O1 -g -fsanitize=thread -I"$core/src" "$core/tools/sanitize/concurrent_compile.cpp" \
    "${layers[@]}" -pthread -o "$build/concurrent_compile"
  local tree
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' RETURN
  local header='import { useTranslations, fromTranslations, T } from "@vorn-translate/react";'
  for i in $(seq 0 59); do
    printf '%s\nconst t = useTranslations({ note: "n%d" });\nexport function F() { return t(c ? "a%d" : "b%d", { note: `x` }); }\n' \
      "$header" "$i" "$i" "$i" >"$tree/f$i.ts"
    printf '%s\nconst t = fromTranslations(m);\nexport const E = () => <T text="t%d" note="n" />;\nt.jsx("j%d");\n' \
      "$header" "$i" "$i" >"$tree/e$i.tsx"
    printf '// @vorn-translate\nvar x = /re/g, y = `${x}`; (function () { return x; })();\n' >"$tree/p$i.js"
  done
  setarch "$(uname -m)" -R "$build/concurrent_compile" "$tree"/*
}

case "$stage" in
  asan) asan ;;
  tsan) tsan ;;
  all) asan && tsan ;;
  *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
