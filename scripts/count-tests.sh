#!/usr/bin/env bash
# Counts the GoogleTest tests of a ctest run, not its processes: ctest runs a suite in one
# process (cmake/RmTestSuites.cmake), and each process writes a GoogleTest XML report.
# Prints "PASSED FAILED SKIPPED".
#   - a process that passed counts its report's tests, failures and skips;
#   - a process that failed with a report of failed tests counts that report;
#   - a process that failed without one (it crashed, hung, leaked or failed at its end)
#     counts every test it was to run as failed, and is named on stderr;
#   - a ctest test that is no GoogleTest program (a script) counts as one test.
# Only reports written after MARKER count: an older one belongs to another run.
# Usage: scripts/count-tests.sh BUILD_DIR CTEST_LOG MARKER
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -euo pipefail
build=$1 log=$2 marker=$3
results="$build/gtest-results"

# The report of each ctest test, by its number (names may repeat: two programs may each have
# a suite of one name), from the commands ctest knows.
declare -A report count
while read -r number file; do
  report[$number]=$file
done < <(ctest --test-dir "$build" -N -V 2>/dev/null |
           sed -nE 's/^([0-9]+): Test command: .*"--gtest_output=xml:([^"]+)".*/\1 \2/p')
for list in "$results"/*.list; do
  [ -f "$list" ] || continue
  while IFS=$'\t' read -r name file n; do
    count[$file]=$n
  done <"$list"
done

# ctest's lines "N/M Test #K: NAME ......   Passed   1.0 sec" ("***Failed", "***Timeout", ...).
sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#([0-9]+): (.+) \.+ *(\*\*\*)?(.*[^ ]) +[0-9.]+ sec$/\1\t\2\t\4/p' "$log" |
  while IFS=$'\t' read -r number name status; do
    if [ -z "${report[$number]+set}" ]; then
      case $status in
        Passed) echo "1 0 0" ;;
        Skipped) echo "0 0 1" ;;
        *) echo "0 1 0" ;;
      esac
      continue
    fi
    file=${report[$number]} n=${count[${report[$number]}]:-1}
    summary=""
    if [ -f "$file" ] && [ "$file" -nt "$marker" ]; then
      # <testsuites tests="N" failures="F" ...>, and one skipped="S" per <testsuite>.
      summary=$(awk '
        /<testsuites / { match($0, /tests="[0-9]+"/); t = substr($0, RSTART + 7, RLENGTH - 8)
                         match($0, /failures="[0-9]+"/); f = substr($0, RSTART + 10, RLENGTH - 11) }
        /<testsuite / { if (match($0, /skipped="[0-9]+"/)) s += substr($0, RSTART + 9, RLENGTH - 10) }
        END { if (t != "") print t, f, s + 0 }' "$file")
    fi
    read -r t f s <<<"${summary:-x x x}"
    if [ "$t" != x ] && { [ "$status" = Passed ] || [ "$status" = Skipped ] || [ "$f" -gt 0 ]; }; then
      echo "$(( t - f - s )) $f $s"
    else
      echo "$name: $status without a report of its failures; its $n tests count as failed" >&2
      echo "0 $n 0"
    fi
  done | awk '{ p += $1; f += $2; s += $3 } END { print p + 0, f + 0, s + 0 }'
