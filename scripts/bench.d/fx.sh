# A 10-minute stereo file through the test gain plug-in in an effect slot (rmtool fx, blocks
# of 1024 frames) against sox applying the same gain to the same file. Both read and write
# the whole file; the difference is the slot, the plug-in and our file layer.
fx_wav="$BENCH_WORK/fx_10min.wav"
[ -f "$fx_wav" ] || sox -n -r 48000 -c 2 -e floating-point -b 32 "$fx_wav" synth 600 sine 1000 vol 0.5 >/dev/null 2>&1
if [ ! -f "$BENCH_BIN/vst/gain.so" ]; then
  echo "fx skipped: the test gain plug-in was not built in $BENCH_BIN/vst" >&2
  return 0
fi
export VST_PATH="$BENCH_BIN/vst"
export XDG_CONFIG_HOME="$BENCH_WORK/fx-config"
sox "$fx_wav" -n >/dev/null 2>&1   # warm the page cache for both sides
ours=$(wall "$RMTOOL" fx "$fx_wav" "$BENCH_WORK/fx_out.wav" --plugin gain --program 1)
ref=$(wall sox "$fx_wav" "$BENCH_WORK/fx_ref.wav" vol 0.5)
report fx_gain_10min_stereo "$ours" "$ref"
