# Streaming a 10-minute stereo file through the engine's rings (refill thread, ring reads,
# meters) into a 32-bit file, against sox converting the same file to 32 bits.
stream_in="$BENCH_WORK/stream_in.wav"
[ -e "$stream_in" ] || sox -n -r 48000 -b 16 -c 2 "$stream_in" synth 600 sine 100-3000 sine 300-5000 vol 0.7
ours=$(wall "$RMTOOL" stream "$stream_in" "$BENCH_WORK/stream_out.wav" --block 256)
ref=$(wall sox "$stream_in" -b 32 "$BENCH_WORK/stream_sox.wav")
report stream_10min_stereo_vs_sox "$ours" "$ref"
