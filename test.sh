#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) and runs them all; then builds what ./run.sh builds (Release, build/), which must
# compile without warnings, runs the command-line tool tests against its rmtool, starts its
# editor offscreen in a fresh home and drives the production through its window; then builds
# the tests labelled "concurrency" with ThreadSanitizer (gcc) and runs those. Exits non-zero on
# any failure; the last lines give the time of each stage, and the very last counts every
# GoogleTest test and check of the three trees.
# Usage: ./test.sh   (no options)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

# Each stage's wall time and the processor time (user + system) of what it ran: on a shared
# machine the wall time says how loaded it was, the processor time what the stage costs.
stages=()
stage_wall=$EPOCHREALTIME
stage_cpu=0
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
# "times" in this shell (not in a subshell, whose children are others): the second line holds
# the user and system time of the commands run so far.
children_cpu() {
  times >"$times_file"
  children=$(awk 'NR == 2 { for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); c += t[1] * 60 + t[2] } }
                  END { printf "%.1f", c }' "$times_file")
}
stage_start() { stage_wall=$EPOCHREALTIME; children_cpu; stage_cpu=$children; }
stage_end() {
  children_cpu
  stages+=("$(awk -v n="$1" -v w0="$stage_wall" -v w1="$EPOCHREALTIME" -v c0="$stage_cpu" -v c1="$children" \
    'BEGIN { printf "%-16s %7.0f s wall %7.0f s cpu (user + system)", n, w1 - w0, c1 - c0 }')")
}

stage_start
scripts/install-deps.sh
stage_end "install"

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

stage_start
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
stage_end "build asan"
# The Release and ThreadSanitizer trees build beside the sanitizer tests, at the lowest
# priority: those tests wait on JACK servers, child programs and timers for a third of their
# time (two cores ran them at 70 %), and the compilers take only what the tests leave. The
# Release tree comes first, so that its checks (the production through the window waits on
# the editor most of its time) run while the ThreadSanitizer tree still builds. Their output
# goes to build/build.log and build-tsan/build.log and is shown when their turn comes.
bg=$(mktemp -d)
mkdir -p build-tsan build
(
  # In this subshell "times" counts what it ran itself: each build's processor time.
  set +e
  times_file=$bg/times
  built() {  # built NAME RC WALL0 CPU0
    children_cpu
    awk -v w0="$3" -v w1="$EPOCHREALTIME" -v c0="$4" -v c1="$children" \
      'BEGIN { printf "%.0f %.0f\n", w1 - w0, c1 - c0 }' >"$bg/$1.time"
    echo "$2" >"$bg/$1.rc"
  }
  w0=$EPOCHREALTIME; children_cpu; c0=$children
  nice -n 19 scripts/build-release.sh "$jobs" >build/build.log 2>&1
  built release $? "$w0" "$c0"
  w0=$EPOCHREALTIME; children_cpu; c0=$children
  {
    # Its tests look at their files with the sanitizer tree's rmtool, built by then.
    cmake -S . -B build-tsan "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DRM_SANITIZE=thread \
          -DRM_ONLY_CONCURRENCY_TESTS=ON -DRM_CHECK_RMTOOL="$top/build-asan/bin/rmtool" >/dev/null &&
    nice -n 19 cmake --build build-tsan -j "$jobs" --target concurrency_tests
  } >build-tsan/build.log 2>&1
  built tsan $? "$w0" "$c0"
  # Reaped, this subshell would add its processor time to the stage running then: it ends
  # when the last stage has been timed.
  while [ ! -e "$bg/end" ]; do sleep 1; done
) &
bg_pid=$!
trap 'touch "$bg/end"; kill "$bg_pid" 2>/dev/null; rm -f "$times_file"; rm -rf "$bg"' EXIT
# await NAME: waits for a build of the background, shows its output and adds its line to the
# stage times; returns its exit status.
await() {
  while [ ! -e "$bg/$1.rc" ]; do
    kill -0 "$bg_pid" 2>/dev/null || { echo "the $1 build ended without a result"; return 1; }
    sleep 1
  done
  local log=build-tsan/build.log
  [ "$1" = release ] && log=build/build.log
  cat "$log"
  local w c
  read -r w c <"$bg/$1.time"
  stages+=("$(printf '%-16s %7s s wall %7s s cpu (user + system), beside the tests' "build $1" "$w" "$c")")
  return "$(cat "$bg/$1.rc")"
}

stage_start
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
# A failing test does not stop the run: the trees after it still run, and the last line counts.
# Each test process writes a GoogleTest report; those older than the mark are not counted.
status=0
mkdir -p build-asan/gtest-results
touch build-asan/gtest-results/.asan-run
ctest --test-dir build-asan --output-on-failure -j "$jobs" --no-tests=error | tee build-asan/ctest.log || status=1
read -r p1 f1 s1 <<<"$(scripts/count-tests.sh build-asan build-asan/ctest.log build-asan/gtest-results/.asan-run)"
stage_end "tests asan"

stage_start
echo "== build (Release, what ./run.sh builds): build"
release_rc=0
await release || release_rc=$?
if [ "$release_rc" != 0 ]; then
  echo "the Release build failed"
  echo "release-check: release-build failed" | tee build/release-check.log
  status=1
# A warning of the product's compiler is a check of its own (ccache repeats the warnings of
# files it does not compile again).
elif grep 'warning:' build/build.log; then
  echo "release-check: no-warnings failed" | tee build/release-check.log
  status=1
else
  echo "release-check: no-warnings passed" | tee build/release-check.log
fi
stage_end "wait release"
stage_start
echo "== tests (Release: the tool tests against build/bin/rmtool, the editor's first start)"
touch build-asan/gtest-results/.release-run
if [ "$release_rc" = 0 ]; then
  scripts/release-check.sh "$jobs" | tee -a build/release-check.log || status=1
  read -r p3 f3 s3 <<<"$(scripts/count-tests.sh build-asan build/ctest-tools.log build-asan/gtest-results/.release-run)"
fi
stage_end "release checks"

stage_start
echo "== build (ThreadSanitizer, concurrency tests): build-tsan"
tsan_rc=0
await tsan || tsan_rc=$?
stage_end "wait tsan"
if [ "$tsan_rc" != 0 ]; then
  echo "the ThreadSanitizer build failed"
  status=1
else
  stage_start
  echo "== tests (ThreadSanitizer)"
  mkdir -p build-tsan/gtest-results
  touch build-tsan/gtest-results/.tsan-run
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L concurrency --no-tests=ignore | tee build-tsan/ctest.log \
    || status=1
  read -r p2 f2 s2 <<<"$(scripts/count-tests.sh build-tsan build-tsan/ctest.log build-tsan/gtest-results/.tsan-run)"
  stage_end "tests tsan"
fi

# The time of each stage, then one closing line over every run ("N passed, N failed"), which
# counts GoogleTest tests (not processes) and the release checks.
c_pass=$(grep -c '^release-check: .* passed$' build/release-check.log || true)
c_fail=$(grep -c '^release-check: .* failed$' build/release-check.log || true)
# The tool tests are counted by ctest; their summary line in the check log is not counted twice.
if grep -q '^release-check: tools passed$' build/release-check.log; then c_pass=$(( c_pass - 1 )); fi
if grep -q '^release-check: tools failed$' build/release-check.log; then c_fail=$(( c_fail - 1 )); fi
# What each failed test said, at the end of the output, where a log cut short still shows it.
if [ "$status" != 0 ]; then
  scripts/show-failures.sh build-asan/gtest-results build-asan/gtest-results/.asan-run
  scripts/show-failures.sh build-tsan/gtest-results build-tsan/gtest-results/.tsan-run
  # The checks of the Release program that are no GoogleTest tests say it in their logs.
  if grep -q '^release-check: production failed$' build/release-check.log 2>/dev/null; then
    echo "-- failed: production (build/production.log)"
    grep '^production: ' build/production.log | grep -v '^production: step "[^"]*"$' | tail -n 8
  fi
  if grep -q '^release-check: first-start failed$' build/release-check.log 2>/dev/null; then
    echo "-- failed: first-start (build/first-start.log, build/first-start.err)"
    tail -n 12 build/first-start.log build/first-start.err
  fi
fi
skipped=$(( ${s1:-0} + ${s2:-0} + ${s3:-0} ))
[ "$skipped" = 0 ] || echo "skipped: $skipped tests (their reasons are in the reports under build-*/gtest-results/)"
printf '%s\n' "${stages[@]}"
echo "tests: $(( ${p1:-0} + ${p2:-0} + ${p3:-0} + c_pass )) passed, $(( ${f1:-0} + ${f2:-0} + ${f3:-0} + c_fail )) failed"
exit $status
