# Display-data build of a 1-hour stereo 48 kHz WAV against a bare read of the same file by
# sox. The build reads every sample once and writes the pyramid; target ratio <= 1.5.
rdd_wav="$BENCH_WORK/rdd_1h.wav"
[ -f "$rdd_wav" ] || sox -n -r 48000 -c 2 -b 16 "$rdd_wav" synth 3600 sine 440 sine 1000 >/dev/null 2>&1
sox "$rdd_wav" -n >/dev/null 2>&1   # warm the page cache for both sides
rdd_build() { rm -f "$rdd_wav.rdd"; "$RMTOOL" rdd "$rdd_wav"; }
export -f rdd_build
export rdd_wav
ours=$(wall bash -c rdd_build)
ref=$(wall sox "$rdd_wav" -n)
report rdd_build_1h_stereo "$ours" "$ref"
