# Composite edit actions. Rollback of a journalled 1,000-command group whose last command
# fails, against running the same group to its end (the target: under 100 ms). Other
# actions add their comparisons below.
ours=$(wall "$BENCH_BIN/edit_bench" --rollback 1000)
ref=$(wall "$BENCH_BIN/edit_bench" --forward 1000)
report edit_rollback_1000_group_vs_forward "$ours" "$ref"

"$BENCH_BIN/edit_bench" --report | sed 's/^/# /'

# Clearing a range over 500 one-second placements of one track (the target: under 100 ms),
# against sox cutting the same stretch out of the samples of a 500 s file.
clear_src="$BENCH_WORK/clear_src.wav"
[ -f "$clear_src" ] || sox -n -r 48000 -c 1 -b 16 "$clear_src" synth 500 sine 440 vol 0.5 >/dev/null 2>&1
ours=$("$BENCH_BIN/edit_bench" --clear 500)
ref=$(wall sox -D "$clear_src" "$BENCH_WORK/clear_cut.wav" trim 0 =0.5 =499.5)
report edit_clear_track_range_500_placements_vs_sox_cut "$ours" "$ref"
