# Two clips of one stereo file (five minutes each), each read whole on a thread of its own,
# against one of them read alone: the slowest reader's time over the lone reader's. Both
# share one file object; each must keep at least 90 % of its lone speed (ratio <= 1.11).
# Wall time first; then each reader's own processor time, the figure that holds when other
# work on the machine keeps the second thread waiting for a core. The "_vs_two_files" lines
# compare with two readers of two copies of the file, which share nothing in our code.
csv=$("$BENCH_BIN/clip_bench" --benchmark_filter='BM_ClipsOfOneFileOnThreads' --benchmark_min_time=1 \
      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
# Columns of Google Benchmark's CSV: name, iterations, real_time (ms here), ...; the user
# counters follow in the order of the header line.
field() { # field <row pattern> <column name>
  echo "$csv" | awk -F, -v pat="$1" -v col="$2" '
    /^name,/ { gsub(/"/, ""); for (i = 1; i <= NF; i++) idx[$i] = i; next }
    $0 ~ pat { printf "%.4f", $idx[col] / 1000; exit }'
}
for col in real_time reader_cpu_ms; do
  suffix=""
  [ "$col" = real_time ] || suffix=_cpu
  one=$(field 'OnThreads/1/1/manual_time_median' "$col")
  two=$(field 'OnThreads/2/1/manual_time_median' "$col")
  apart=$(field 'OnThreads/2/0/manual_time_median' "$col")
  [ -n "$one" ] && [ -n "$two" ] && report "clip_two_readers_one_file$suffix" "$two" "$one"
  # The same two readers on two copies of the file: what sharing the file object costs.
  [ -n "$apart" ] && [ -n "$two" ] && report "clip_two_readers_one_file_vs_two_files$suffix" "$two" "$apart"
done
true
