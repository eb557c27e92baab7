#!/bin/sh
# Compiles the real-time probe into a small program the way a product build does (-O2,
# no sanitizer) and runs it: an optimised program with the probe must start.
# Usage: tests/support/rtprobe/optimised_start.sh   (no options)
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -e
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for cc in gcc clang; do
  command -v $cc >/dev/null || continue
  $cc -O2 -Wall -Werror -o "$out/start-$cc" "$here/optimised_start.c" "$here/RtProbeHooks.c" -ldl -lpthread
  "$out/start-$cc"
done
