# rmtool merge of 8 tracks of 10 minutes into one take (the merge tools' offline render
# with their progress polling), against sox mixing the same 8 files; then the longest time
# the GUI thread's events stood still during the merge (limit 120 ms; sourced by
# scripts/bench.sh).
mdir="$BENCH_WORK/merge"
mkdir -p "$mdir"
msrcs=()
for i in 1 2 3 4 5 6 7 8; do
  f="$mdir/t$i.wav"
  [ -f "$f" ] || sox -n -r 48000 -b 16 -c 2 "$f" synth 600 sine $((200 * i)) vol 0.1
  msrcs+=("$f")
done
"$RMTOOL" arrange "$mdir/arr8.xml" "${msrcs[@]}" >/dev/null
rm -f "$mdir/take.wav"
ours=$(wall bash -c "rm -f '$mdir/take.wav'; '$RMTOOL' merge '$mdir/arr8.xml' '$mdir/take.wav'")
ref=$(wall sox -m "${msrcs[@]}" "$mdir/sox.wav")
report merge_8x10min_vs_sox_mix "$ours" "$ref"
rm -f "$mdir/take.wav"
gap=$(QT_QPA_PLATFORM=offscreen "$RMTOOL" merge "$mdir/arr8.xml" "$mdir/take.wav" --gui-gaps | sed -n 's/^gui-max-gap-ms: //p')
echo "merge_8x10min_gui_max_gap_ms $gap limit 120"
rm -rf "$mdir/take.wav" "$mdir/take.wav.rdd" "$mdir/sox.wav"
