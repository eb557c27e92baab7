#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) and runs them all; then builds the tests labelled "concurrency" with ThreadSanitizer
# (gcc) and runs those. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export QT_QPA_PLATFORM=offscreen
# The test programs carry these defaults themselves; the environment hands them on to the
# programs the tests start (rmtool, child processes).
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$top/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
jobs=$(nproc)
gen=(-G Ninja)
command -v ninja >/dev/null || gen=()

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer): build-asan"
# clang builds this tree in under half of gcc's time, and its programs start in a third of
# the time (the sanitizers' runtime is linked in, and their data is far smaller), which is
# what a run of one process per test pays 1,300 times. The ThreadSanitizer tree stays with
# gcc: clang 14's ThreadSanitizer stops in a child started by a program with threads running
# (QProcess), which many thread tests do.
asan_cc=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
# A tree configured with another compiler is configured anew.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-asan/CMakeCache.txt; then
  rm -rf build-asan/CMakeCache.txt build-asan/CMakeFiles
fi
cmake -S . -B build-asan "${gen[@]}" "${asan_cc[@]}" -DCMAKE_BUILD_TYPE=Debug -DRM_SANITIZE="address;undefined" >/dev/null
cmake --build build-asan -j "$jobs"
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --no-tests=error | tee build-asan/ctest.log

echo "== build (ThreadSanitizer, concurrency tests): build-tsan"
cmake -S . -B build-tsan "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DRM_SANITIZE=thread \
      -DRM_ONLY_CONCURRENCY_TESTS=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target concurrency_tests
echo "== tests (ThreadSanitizer)"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L concurrency --no-tests=ignore | tee build-tsan/ctest.log

# One closing line over both runs ("N passed, N failed").
count() { sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n 1; }
read -r f1 t1 <<<"$(count build-asan/ctest.log)"
read -r f2 t2 <<<"$(count build-tsan/ctest.log || true)"
f1=${f1:-0}; t1=${t1:-0}; f2=${f2:-0}; t2=${t2:-0}
echo "tests: $(( t1 - f1 + t2 - f2 )) passed, $(( f1 + f2 )) failed"
