#!/usr/bin/env bash
# Fuzzes the XML reader with libFuzzer (clang), starting from the documents in
# tests/data/xml-corpus when present. Usage: scripts/fuzz-xml.sh [seconds]  (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
out="${FUZZ_WORK:-$(mktemp -d /tmp/rmfuzz-XXXXXX)}"
mkdir -p "$out/corpus"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -Isrc $(pkg-config --cflags Qt6Core Qt6Gui expat) \
  fuzz/xml_input_fuzz.cpp src/basic/xml/*.cpp src/basic/XmlText.cpp src/basic/Uid.cpp \
  $(pkg-config --libs Qt6Core Qt6Gui expat) -o "$out/xml_input_fuzz"
seeds=()
[ -d tests/data/xml-corpus ] && seeds+=(tests/data/xml-corpus)
"$out/xml_input_fuzz" -max_total_time="$secs" -max_len=4096 "$out/corpus" "${seeds[@]}"
