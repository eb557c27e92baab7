#!/usr/bin/env bash
# Refreshes the English translations from the sources with Qt's lupdate, or (--check) tells
# whether they are complete: every text that goes through tr or translate has a finished
# English text, and lupdate can tell the context of every call. The libraries below the
# controllers go to vunolib_en.ts, the rest to language_en.ts (the program loads both).
# Usage: scripts/translations.sh [--check]
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
[ -x "$lupdate" ] || lupdate=$(command -v lupdate6 || command -v lupdate)

check=0
[ "${1:-}" = "--check" ] && check=1
out=translations
if [ $check = 1 ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  cp translations/*.ts "$out/"
fi

status=0
run() {
  local ts=$1
  shift
  local log
  log=$("$lupdate" -locations none -no-obsolete -I src -recursive "$@" -ts "$out/$ts" 2>&1)
  # A tr() lupdate cannot place in a context is a text no translation reaches.
  if grep -E "cannot be called without context|Qualifying with unknown" <<<"$log"; then
    status=1
  fi
  local unfinished
  unfinished=$(grep -c 'type="unfinished"' "$out/$ts" || true)
  if [ "$unfinished" != 0 ]; then
    echo "$ts: $unfinished unfinished translation(s):"
    grep -B2 'type="unfinished"' "$out/$ts" | grep '<source>' | head -20
    status=1
  fi
}
lower=(src/basic src/file src/doc src/VST src/engine)
# Every other folder of src/ sits above them, new subsystems included.
upper=()
for d in src/*/; do
  d=${d%/}
  case " ${lower[*]} " in *" $d "*) ;; *) upper+=("$d") ;; esac
done
run vunolib_en.ts "${lower[@]}" plugins
run language_en.ts "${upper[@]}" tools
if [ $check = 1 ] && [ $status = 0 ]; then
  echo "translations complete"
fi
exit $status
