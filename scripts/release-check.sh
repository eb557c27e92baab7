#!/usr/bin/env bash
# Checks the Release program of build/ (scripts/build-release.sh) as a user meets it:
#  1. the command-line tool tests (tests/tools, the programs of build-asan) run against
#     build/bin/rmtool instead of the sanitizer tree's rmtool (RMTOOL);
#  2. the editor starts offscreen in a fresh home under the C locale (English), loads its
#     first project and quits (--quit-after-load); it must end normally and report what a
#     first start reports;
#  3. the production through the window (tests/production/run.sh): the editor under Xvfb on a
#     JACK dummy server, in German, driven as a user drives it from the first start to the
#     second start of a saved production (its screenshots stay in build/production/shots).
# Writes build/ctest-tools.log and build/first-start.log and prints one line per check
# ("release-check: NAME passed|failed"). Exits non-zero when a check failed.
# Usage: scripts/release-check.sh [JOBS]
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${1:-$(nproc)}
status=0
result() { echo "release-check: $1 $2"; [ "$2" = passed ] || status=1; }

for f in build/bin/rmtool build/bin/rmtool-window build/bin/reelmonarch build-asan/bin/tools_tests; do
  if [ ! -x "$f" ]; then
    echo "release-check: $f is missing (scripts/build-release.sh, and the build-asan tree of ./test.sh)"
    exit 2
  fi
done

export QT_QPA_PLATFORM=offscreen
RMTOOL="$top/build/bin/rmtool" ctest --test-dir build-asan -L '^tools$' -j "$jobs" --output-on-failure \
  --no-tests=error >build/ctest-tools.log 2>&1
rc=$?
tail -n 4 build/ctest-tools.log
[ $rc = 0 ] && result tools passed || { grep -E '\*\*\*|Failed|Not Run' build/ctest-tools.log | head -20; result tools failed; }

# The first start: a fresh home, no settings, the plug-ins installed on the machine.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u LANG -u LANGUAGE -u LC_MESSAGES \
  HOME="$home" LC_ALL=C timeout 600 build/bin/reelmonarch --quit-after-load \
  >build/first-start.log 2>build/first-start.err
rc=$?
# The free space varies; the rest is what every first start reports.
got=$(sed -e "s|$home|HOME|g" -e 's/ [0-9.]* \([kMG]B\) free / N \1 free /' build/first-start.log)
expected=$(cat <<'TEXT'
project: HOME/Documents/reelMonarch/New Project/
load: 0
modified: 0
logging: 1
tracks: 4
rate: 48000
caption: reelMonarch
pool: 0
TEXT
)
labels='^labels: \[ N [kMG]B free \]\[ 48 kHz \]\[ unchanged \]\[ v[^]]* \]$'
if [ $rc = 0 ] && [ "$(grep -v '^labels: ' <<<"$got")" = "$expected" ] && grep -qE "$labels" <<<"$got"; then
  result first-start passed
else
  echo "reelmonarch --quit-after-load ended with $rc; it printed:"
  cat build/first-start.log
  tail -n 20 build/first-start.err
  result first-start failed
fi

# The production through the window; its own deadlines stop it well within this one.
if [ -e build/production/production_user.so ]; then
  timeout -k 10 480 tests/production/run.sh build >build/production.log 2>&1
  rc=$?
  grep -E '^production: [0-9]+ s$' build/production.log
  if [ $rc = 0 ]; then
    result production passed
  else
    grep '^production: ' build/production.log | grep -v '^production: step "[^"]*"$' | tail -n 6
    result production failed
  fi
else
  echo "release-check: build/production/production_user.so is missing (scripts/build-release.sh)"
  result production failed
fi
exit $status
