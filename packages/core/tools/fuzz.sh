#!/bin/bash
# Build one libFuzzer target (clang, ASan + UBSan) and run it for a while.
#
#   tools/fuzz.sh TARGET SECONDS     e.g. tools/fuzz.sh parse 600
#
# TARGET is the part after fuzz_ of a tools/fuzz/fuzz_*.cpp file (arena, lexer, parse, semantic,
# analysis, compile, glob, diagnostic). The corpus lives in build/fuzz/corpus/TARGET and grows from run
# to run; it is seeded from tools/fuzz/seeds, the kept regressions, the test fixtures and the
# conformance cache. Regression inputs are replayed first. Crashes are written to
# build/fuzz/artifacts/TARGET/ and make the script fail.
#
# With VORN_FUZZ_RUNS=N the run is deterministic instead: SECONDS is ignored, a fixed random
# seed drives exactly N inputs, starting from the seeds of the tree alone (no corpus of earlier
# runs, no conformance cache), so the same tree always gives the same verdict.
#
# Environment: VORN_FUZZ_WORKERS (parallel fuzzing processes, default 1), VORN_FUZZ_SEED_DIRS
# (more source trees to seed from, separated by ":"),
# VORN_FUZZ_BUILD_JOBS (default 4), VORN_FUZZ_ARGS (extra libFuzzer flags).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
core=$(cd "$(dirname "$0")/.." && pwd)
fuzz_src=$core/tools/fuzz
build=$core/build/fuzz
if [ ! -f "$fuzz_src/fuzz_$target.cpp" ]; then
  echo "no fuzz target '$target' (have: $(cd "$fuzz_src" && ls fuzz_*.cpp | sed 's/fuzz_//; s/\.cpp//' | tr '\n' ' '))" >&2
  exit 2
fi

install_clang() {
  local sudo=
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  local packages="clang llvm libclang-rt-dev"
  $sudo apt-get install -y $packages || { $sudo apt-get update && $sudo apt-get install -y $packages; }
}

# clang alone is not enough: the fuzzer and sanitizer runtimes come in separate packages.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  install_clang
fi

# Several targets may be started at once; they share one build folder.
mkdir -p "$build"
(
  flock 9
  cmake -S "$fuzz_src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build" --target "fuzz_$target" -j "${VORN_FUZZ_BUILD_JOBS:-4}"
) 9>"$build/.build-lock"

corpus=$build/corpus/$target
seeds=$build/seeds/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
rm -rf "$seeds"
mkdir -p "$seeds"
[ -d "$fuzz_src/seeds/$target" ] && cp "$fuzz_src/seeds/$target"/* "$seeds"/ 2>/dev/null || true

# Source-text targets take one byte for the source kind before the text; the lexer takes its
# option bits (TypeScript 1, JSX 2) and the end of its control bytes.
lexer_prefix() {
  case "$1" in
    *.tsx) printf '\003\000' ;; *.jsx) printf '\002\000' ;;
    *.ts | *.mts | *.cts) printf '\001\000' ;; *) printf '\004\000' ;;
  esac
}
kind_byte() {
  case "$1" in
    *.d.ts) echo 12 ;; *.d.mts) echo 13 ;; *.d.cts) echo 14 ;;
    *.js) echo 0 ;; *.mjs) echo 1 ;; *.cjs) echo 2 ;; *.jsx) echo 3 ;;
    *.ts) echo 4 ;; *.mts) echo 5 ;; *.cts) echo 6 ;; *.tsx) echo 7 ;;
    *) echo "" ;;
  esac
}
seed_sources() {
  local n=0 file byte extra=()
  local dirs=("$core/test")
  if [ -z "${VORN_FUZZ_RUNS:-}" ]; then
    dirs+=("$core/tools/conformance/.cache")
    IFS=: read -r -a extra <<<"${VORN_FUZZ_SEED_DIRS:-}"
    dirs+=("${extra[@]}")
  fi
  while IFS= read -r -d '' file; do
    byte=$(kind_byte "$file")
    [ -z "$byte" ] && continue
    if [ "$target" = lexer ]; then
      { lexer_prefix "$file"; cat "$file"; } >"$seeds/src$n"
    else
      { printf "\\$(printf '%03o' "$byte")"; cat "$file"; } >"$seeds/src$n"
    fi
    n=$((n + 1))
    [ $n -ge 3000 ] && break
  done < <(find "${dirs[@]}" -type f -size -64k \
             \( -name '*.[cm]js' -o -name '*.js' -o -name '*.jsx' -o -name '*.ts' -o -name '*.[cm]ts' \
                -o -name '*.tsx' \) -print0 2>/dev/null | sort -z)
  echo "seeded $n source files"
}
case "$target" in
  lexer | parse | semantic | analysis | compile) seed_sources ;;
esac

dict=()
[ -f "$fuzz_src/$target.dict" ] && dict=(-dict="$fuzz_src/$target.dict")
max_len=4096
case "$target" in
  lexer | parse | semantic | analysis | compile)
    dict=(-dict="$fuzz_src/js.dict")
    max_len=16384
    ;;
esac

# The worker pool gives each parsing thread a large stack; so does the fuzzing main thread.
ulimit -s 65536

binary=$build/fuzz_$target
regressions=$fuzz_src/regressions/$target
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
  "$binary" -runs=1 -timeout=10 "$regressions"/* >/dev/null 2>"$build/regressions-$target.log" || {
    cat "$build/regressions-$target.log" >&2
    echo "a kept regression input of $target fails again" >&2
    exit 1
  }
fi

workers=${VORN_FUZZ_WORKERS:-1}
parallel=()
[ "$workers" -gt 1 ] && parallel=(-workers="$workers" -jobs="$workers")
length=(-max_total_time="$seconds")
if [ -n "${VORN_FUZZ_RUNS:-}" ]; then
  corpus=$(mktemp -d)
  trap 'rm -rf "$probe" "$corpus"' EXIT
  parallel=()
  length=(-runs="$VORN_FUZZ_RUNS" -seed=1)
fi
cd "$build"  # parallel jobs write their fuzz-N.log files here
# shellcheck disable=SC2086
"$binary" "$corpus" "$seeds" "${dict[@]}" "${parallel[@]}" "${length[@]}" \
  -max_len=$max_len -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" ${VORN_FUZZ_ARGS:-}
