# The recording window driven by rmtool recwin against rmtool record: one hour of stereo
# 48 kHz fed as device input (--pace fast), split into 60-minute files, the window's poll
# once per 50 ms of audio (sourced by scripts/bench.sh). Target ratio <= 1.2. A recording
# whose frames differ from the source's is reported, since its time would say nothing.
src="$BENCH_WORK/recwin-src.wav"
[ -f "$src" ] || sox -n -r 48000 -b 16 -c 2 "$src" synth 3600 sine 440 sine 660 vol 0.5
rm -rf "$BENCH_WORK/recwin-win" "$BENCH_WORK/recwin-rec"
mkdir -p "$BENCH_WORK/recwin-win" "$BENCH_WORK/recwin-rec"
ours=$(wall "$RMTOOL" recwin "$BENCH_WORK/recwin-win" --source "file:$src" --seconds 3600 --max-min 60 --pace fast)
ref=$(wall "$RMTOOL" record "$BENCH_WORK/recwin-rec" Bench --source "file:$src" --seconds 3600 --pace fast)
rm -rf "$BENCH_WORK/recwin-win"
mkdir -p "$BENCH_WORK/recwin-win"
frames=$("$RMTOOL" recwin "$BENCH_WORK/recwin-win" --source "file:$src" --seconds 3600 --max-min 60 --pace fast |
         sed -n 's/^file: .*\t//p' | paste -sd+ | bc)
if [ "$frames" != 172800000 ]; then
  echo "recwin: the recording does not hold the source's frames (frames: $frames)" >&2
fi
report recwin "$ours" "$ref"
rm -rf "$BENCH_WORK/recwin-win" "$BENCH_WORK/recwin-rec"
