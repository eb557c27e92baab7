#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, float-cast-overflow included) into build-fuzz/ and runs one of
# them for SECONDS, starting from its seed corpus tests/data/fuzz/NAME/.
#
# Usage: scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
#        scripts/fuzz.sh --list
#
# New inputs collect in a work corpus outside the tree ($FUZZ_WORK, default
# /tmp/rmfuzz-NAME); a crash or hang is written there as crash-*/timeout-*. Every harness gets
# the dictionary fuzz/dicts/numbers.dict (values that are no number, the 32-bit limits) and
# fuzz/dicts/NAME.dict when there is one. Once it is mended,
# copy the file into tests/data/fuzz/NAME/: ./test.sh replays every file there (the harness
# built without libFuzzer, "fuzz_replay.NAME" in CTest). The last line reads
# "NAME: N executions in S s, C crashes".
# FUZZ_JOBS sets the build jobs (default 3); RM_FUZZ_WAV_WRITABLE=1 adds the writable
# open-and-close check to the "wav" harness.
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

names=$(sed -n 's/^rm_add_fuzzer(\([a-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
if [ "${1:-}" = "--list" ]; then
  echo "$names"
  exit 0
fi
if [ $# -lt 2 ] || ! grep -qx "$1" <<<"$names"; then
  echo "usage: scripts/fuzz.sh NAME SECONDS [libFuzzer options...]; NAME one of:" $names >&2
  exit 2
fi
name=$1
secs=$2
shift 2

# clang and libFuzzer's runtime (libclang_rt.fuzzer) come from Debian; the tests need neither.
scripts/install-deps.sh clang libclang-rt-14-dev

export CCACHE_BASEDIR="$top"
gen=(-G Ninja)
command -v ninja >/dev/null || gen=()
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
    -DRM_SANITIZE="address;undefined;fuzzer-no-link" -DRM_FUZZ=ON -DRM_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz -j "${FUZZ_JOBS:-3}" --target "fuzz_$name"

work="${FUZZ_WORK:-/tmp/rmfuzz-$name}"
mkdir -p "$work/corpus"
# The numbers every parser meets (fuzz/dicts/numbers.dict), and the harness's own words.
dict="$work/words.dict"
cat fuzz/dicts/numbers.dict > "$dict"
if [ -f "fuzz/dicts/$name.dict" ]; then
  cat "fuzz/dicts/$name.dict" >> "$dict"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The third-party libraries' own leaks (fontconfig's cache in the harnesses with widgets) are
# the tests' too.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}"
log="$work/fuzz.log"
set +e
(cd "$work" && "$top/build-fuzz/bin/fuzz_$name" -max_total_time="$secs" -timeout=30 -rss_limit_mb=2560 \
  -max_len="${FUZZ_MAX_LEN:-16384}" -dict="$dict" -print_final_stats=1 "$@" "$work/corpus" "$top/tests/data/fuzz/$name") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
crashes=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l)
echo "$name: ${runs:-0} executions in ${took:-$secs} s, $crashes crashes"
exit "$status"
