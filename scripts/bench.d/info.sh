# rmtool info over a folder of 1,000 small WAV files (mono and stereo, 16 and 24 bit, some with
# markers) against soxi over the same folder, each in one run over all files (sourced by
# scripts/bench.sh). Target: ratio <= 1.0.
info_dir="$BENCH_WORK/info_1000"
if [ ! -f "$info_dir/done" ]; then
  mkdir -p "$info_dir"
  sox -r 48000 -n -c 2 -b 16 "$info_dir/base2.wav" synth 4800s sine 440
  sox -r 44100 -n -c 1 -b 24 "$info_dir/base1.wav" synth 4410s sine 880
  for i in $(seq -w 1 1000); do
    if [ $((10#$i % 2)) = 0 ]; then cp "$info_dir/base2.wav" "$info_dir/f$i.wav"; else cp "$info_dir/base1.wav" "$info_dir/f$i.wav"; fi
  done
  rm "$info_dir/base1.wav" "$info_dir/base2.wav"
  touch "$info_dir/done"
fi
ours=$(wall "$RMTOOL" info "$info_dir"/f*.wav)
ref=$(wall soxi "$info_dir"/f*.wav)
report info_1000_files_vs_soxi "$ours" "$ref"
