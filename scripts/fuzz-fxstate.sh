#!/usr/bin/env bash
# Fuzzes the effect state readers (slot state chunks, their compressed form, ".fxp" and
# ".fxb" files) with libFuzzer (clang), from a few seeds made here.
# Usage: scripts/fuzz-fxstate.sh [seconds]  (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
out="${FUZZ_WORK:-$(mktemp -d /tmp/rmfuzz-fx-XXXXXX)}"
mkdir -p "$out/corpus"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -Isrc $(pkg-config --cflags Qt6Core zlib) \
  fuzz/fxstate_fuzz.cpp src/VST/FXStateChunk.cpp src/VST/host/CFxBank.cpp \
  $(pkg-config --libs Qt6Core zlib) -o "$out/fxstate_fuzz"
# Seeds: a bank state of two programs with three values, and the header of an ".fxp".
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00%048d%024d' 0 0 \
  > "$out/corpus/bank-state"
printf 'CcnK\x00\x00\x00\x40FxCk\x00\x00\x00\x01RmGn\x00\x00\x04\x4c\x00\x00\x00\x01%028d\x3f\x00\x00\x00' 0 \
  > "$out/corpus/program.fxp"
"$out/fxstate_fuzz" -max_total_time="$secs" -max_len=4096 "$out/corpus"
