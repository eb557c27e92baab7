# Rate conversion 44.1 -> 48 kHz of one hour of stereo audio: our copy into a project at
# another rate (AudioFactory::src, libsoxr at its high quality) against sndfile-resample
# with libsamplerate's medium sinc filter (-c 1), the converter the copy used before and a
# narrower band than ours (scripts/bench.d/srcquality.sh compares them). Target: ratio <= 1.1.
in="$BENCH_WORK/src_1h_44k.wav"
[ -s "$in" ] || sox -n -r 44100 -c 2 -b 16 "$in" synth 3600 sine 1000 vol 0.5
ours=$(wall "$RMTOOL" copy "$in" "$BENCH_WORK/src_ours.wav" --rate 48000)
ref=$(wall sndfile-resample -c 1 -to 48000 "$in" "$BENCH_WORK/src_ref.wav")
report "src_44k1_to_48k_1h_sinc_medium" "$ours" "$ref"
rm -f "$BENCH_WORK/src_ours.wav" "$BENCH_WORK/src_ref.wav"
