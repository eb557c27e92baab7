#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) and runs them all; then builds the tests labelled "concurrency" with ThreadSanitizer
# (gcc) and runs those; then builds what ./run.sh builds (Release, build/), which must compile
# without warnings, runs the command-line tool tests against its rmtool and starts its editor
# offscreen in a fresh home. Exits non-zero on any failure; the last line counts every test and
# check of the three trees.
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
# A failing test does not stop the run: the trees after it still run, and the last line counts.
status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" --no-tests=error | tee build-asan/ctest.log || status=1

echo "== build (ThreadSanitizer, concurrency tests): build-tsan"
cmake -S . -B build-tsan "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DRM_SANITIZE=thread \
      -DRM_ONLY_CONCURRENCY_TESTS=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target concurrency_tests
echo "== tests (ThreadSanitizer)"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L concurrency --no-tests=ignore | tee build-tsan/ctest.log \
  || status=1

echo "== build (Release, what ./run.sh builds): build"
mkdir -p build
scripts/build-release.sh "$jobs" 2>&1 | tee build/build.log
# A warning of the product's compiler is a check of its own (ccache repeats the warnings of
# files it does not compile again).
if grep 'warning:' build/build.log; then
  echo "release-check: no-warnings failed" | tee build/release-check.log
  status=1
else
  echo "release-check: no-warnings passed" | tee build/release-check.log
fi
echo "== tests (Release: the tool tests against build/bin/rmtool, the editor's first start)"
scripts/release-check.sh "$jobs" | tee -a build/release-check.log || status=1

# One closing line over every run ("N passed, N failed").
count() { sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$1" 2>/dev/null | tail -n 1; }
read -r f1 t1 <<<"$(count build-asan/ctest.log)"
read -r f2 t2 <<<"$(count build-tsan/ctest.log)"
read -r f3 t3 <<<"$(count build/ctest-tools.log)"
c_pass=$(grep -c '^release-check: .* passed$' build/release-check.log || true)
c_fail=$(grep -c '^release-check: .* failed$' build/release-check.log || true)
# The tool tests are counted by ctest; their summary line in the check log is not counted twice.
if grep -q '^release-check: tools passed$' build/release-check.log; then c_pass=$(( c_pass - 1 )); fi
if grep -q '^release-check: tools failed$' build/release-check.log; then c_fail=$(( c_fail - 1 )); fi
f1=${f1:-0}; t1=${t1:-0}; f2=${f2:-0}; t2=${t2:-0}; f3=${f3:-0}; t3=${t3:-0}
echo "tests: $(( t1 - f1 + t2 - f2 + t3 - f3 + c_pass )) passed, $(( f1 + f2 + f3 + c_fail )) failed"
exit $status
