# rmtool record against sox: one hour of stereo 48 kHz fed as device input (--pace fast)
# into a 16-bit take with its display data, against sox writing the same file (sourced by
# scripts/bench.sh).
src="$BENCH_WORK/record-src.wav"
[ -f "$src" ] || sox -n -r 48000 -b 16 -c 2 "$src" synth 3600 sine 440 sine 660 vol 0.5
rm -rf "$BENCH_WORK/record-ours"
ours=$(wall "$RMTOOL" record "$BENCH_WORK/record-ours" Bench --source "file:$src" --seconds 3600 --pace fast)
ref=$(wall sox "$src" "$BENCH_WORK/record-sox.wav")
report record "$ours" "$ref"
rm -rf "$BENCH_WORK/record-ours" "$BENCH_WORK/record-sox.wav"
