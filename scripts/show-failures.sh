#!/usr/bin/env bash
# Prints what each failed GoogleTest test said, from the reports of a run: its name, then the
# first and last lines of its failure messages. The end of a run's output is often all that
# is kept of it (CI), and ctest's own output of a failed test may lie thousands of lines up.
# Only reports written after MARKER count. Prints nothing when no test failed.
# Usage: scripts/show-failures.sh RESULTS_DIR MARKER [LINES]
case "${1:-}" in -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac  # the comment above
set -uo pipefail
results=$1 marker=$2 lines=${3:-12}
[ -d "$results" ] && [ -e "$marker" ] || exit 0
for report in "$results"/*.xml; do
  [ -f "$report" ] && [ "$report" -nt "$marker" ] || continue
  n=$(xmllint --xpath 'count(//testcase[failure])' "$report" 2>/dev/null) || continue
  for ((i = 1; i <= ${n%.*}; i++)); do
    test="(//testcase[failure])[$i]"
    name=$(xmllint --xpath "concat(string($test/@classname), '.', string($test/@name))" "$report")
    echo "-- failed: $name ($(basename "$report"))"
    # Every failure of the test, each as GoogleTest wrote it (file:line, then the message).
    text=$(m=$(xmllint --xpath "count($test/failure)" "$report")
           for ((k = 1; k <= ${m%.*}; k++)); do xmllint --xpath "string($test/failure[$k])" "$report"; echo; done)
    total=$(wc -l <<<"$text")
    if [ "$total" -le $((2 * lines)) ]; then
      echo "$text"
    else
      head -n "$lines" <<<"$text"
      echo "   [... $((total - 2 * lines)) lines ...]"
      tail -n "$lines" <<<"$text"
    fi
  done
done
