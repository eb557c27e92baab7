#!/usr/bin/env bash
# Writes the README's list of the libraries and programs and what each links, from the link
# lists of a configured tree (the test layers.check compares the two), and reports any other
# break of the layers.
# Usage: scripts/layers.sh [BUILD]   (default: build-asan, else build)
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
tree="${1:-}"
if [ -z "$tree" ]; then
  for t in build-asan build; do
    if [ -f "$t/layers.cmake" ]; then tree=$t; break; fi
  done
fi
if [ -z "$tree" ] || [ ! -f "$tree/layers.cmake" ]; then
  echo "layers.sh: no configured tree with layers.cmake (configure one with cmake first)" >&2
  exit 1
fi
cmake -DLAYERS="$tree/layers.cmake" -DREADME=README.md -DWRITE_README=1 -P cmake/check-layers.cmake
