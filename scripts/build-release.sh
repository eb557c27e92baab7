#!/usr/bin/env bash
# Builds what users run: reelMonarch, rmtool and the format plug-ins, Release, into build/.
# ./run.sh and ./test.sh both build through here, so the tests check the very same program.
# Usage: scripts/build-release.sh [JOBS]  (default: the number of cores)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
gen=(-G Ninja)
command -v ninja >/dev/null || gen=()
# clang compiles the product in two thirds of gcc's time, and its programs are as fast (the
# benchmarks' rows, both compilers, one run). A tree configured with another compiler is
# configured anew.
cc=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -S . -B build "${gen[@]}" "${cc[@]}" -DCMAKE_BUILD_TYPE=Release -DRM_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "${1:-$(nproc)}"
