# rmtool arrctl mixdown-file of a 10-minute arrangement of 8 stereo tracks (the arranger's
# mixdown of a range over the merge tools) against sox mixing the same 8 files; then the
# render's speed as a multiple of real time (at least 20; sourced by scripts/bench.sh).
xdir="$BENCH_WORK/mixdown"
mkdir -p "$xdir"
xsrcs=()
for i in 1 2 3 4 5 6 7 8; do
  f="$xdir/t$i.wav"
  [ -f "$f" ] || sox -n -r 48000 -b 16 -c 2 "$f" synth 600 sine $((150 * i)) vol 0.1
  xsrcs+=("$f")
done
rm -rf "$xdir/P"
"$RMTOOL" project new "$xdir/P" --tracks 8 --audio "${xsrcs[0]}" >/dev/null
xplace=(insert-clip "${xsrcs[1]}" 1 0)
for i in 3 4 5 6 7 8; do
  xplace+=(+ insert-clip "${xsrcs[$((i - 1))]}" $((i - 1)) 0)
done
QT_QPA_PLATFORM=offscreen "$RMTOOL" arrctl "$xdir/P" "${xplace[@]}" >/dev/null
ours=$(wall bash -c "rm -f '$xdir/mix.wav'; QT_QPA_PLATFORM=offscreen '$RMTOOL' arrctl '$xdir/P' mixdown-file 0 28800000 --file '$xdir/mix.wav' --no-save")
ref=$(wall sox -m "${xsrcs[@]}" "$xdir/sox.wav")
report mixdown_file_8x10min_vs_sox_mix "$ours" "$ref"
echo "mixdown_file_8x10min_realtime_factor $(echo "scale=1; 600 / $ours" | bc -l) limit 20"
rm -rf "$xdir/mix.wav" "$xdir/mix.wav.rdd" "$xdir/sox.wav"
