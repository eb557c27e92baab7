#!/usr/bin/env bash
# Builds the benchmarks (Release), then runs every comparison of scripts/bench.d/*.sh, each
# timing our code and a reference tool on the same input in this one run. Each comparison
# prints one line: "name ours_s ref_s ratio". Google Benchmark programs run afterwards.
# Usage: scripts/bench.sh [filter]   (filter: a substring of the comparison file names)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh samplerate-programs soundstretch hyperfine bc time xorriso

export CCACHE_BASEDIR="$top"
gen=(-G Ninja)
command -v ninja >/dev/null || gen=()
# The compiler of the product (scripts/build-release.sh); a tree of another is configured anew.
if [ -f build-bench/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-bench/CMakeCache.txt; then
  rm -rf build-bench/CMakeCache.txt build-bench/CMakeFiles
fi
cmake -S . -B build-bench "${gen[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF -DRM_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"

export RMTOOL="$top/build-bench/bin/rmtool"
export BENCH_BIN="$top/build-bench/bench"
export BENCH_WORK="${BENCH_WORK:-$(mktemp -d /tmp/rmbench-XXXXXX)}"
filter="${1:-}"

# wall <command...>: seconds of the fastest of three runs of a command.
wall() {
  local best=""
  for _ in 1 2 3; do
    local s e t
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.4f' "$best"
}
# report <name> <ours_s> <ref_s>
report() {
  local ratio
  ratio=$(echo "scale=3; $2 / $3" | bc -l)
  printf '%s %s %s %s\n' "$1" "$2" "$3" "$ratio"
}
export -f wall report

echo "name ours_s ref_s ratio"
for f in scripts/bench.d/*.sh; do
  [ -e "$f" ] || continue
  case "$f" in *"$filter"*) ;; *) continue ;; esac
  # shellcheck source=/dev/null
  ( source "$f" )
done

if [ -z "$filter" ]; then
  for b in "$BENCH_BIN"/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
  done
fi
