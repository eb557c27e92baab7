# rmtool record against sox: one hour of stereo 48 kHz fed as device input (--pace fast)
# into a 16-bit take with its display data, against sox writing the same file (sourced by
# scripts/bench.sh). Target ratio <= 1.5. A take that misses frames or differs from sox's
# file in a sample is reported, since its time would say nothing.
src="$BENCH_WORK/record-src.wav"
[ -f "$src" ] || sox -n -r 48000 -b 16 -c 2 "$src" synth 3600 sine 440 sine 660 vol 0.5
rm -rf "$BENCH_WORK/record-ours"
ours=$(wall "$RMTOOL" record "$BENCH_WORK/record-ours" Bench --source "file:$src" --seconds 3600 --pace fast)
ref=$(wall sox "$src" "$BENCH_WORK/record-sox.wav")
rm -rf "$BENCH_WORK/record-ours"
frames=$("$RMTOOL" record "$BENCH_WORK/record-ours" Bench --source "file:$src" --seconds 3600 --pace fast |
         sed -n 's/^frames: //p')
if [ "$frames" != 172800000 ] ||
   [ "$(sox "$BENCH_WORK/record-ours/Bench.wav" -t raw - | md5sum)" != "$(sox "$BENCH_WORK/record-sox.wav" -t raw - | md5sum)" ]; then
  echo "record: the take is not the source (frames: $frames)" >&2
fi
report record "$ours" "$ref"
rm -rf "$BENCH_WORK/record-ours" "$BENCH_WORK/record-sox.wav"
