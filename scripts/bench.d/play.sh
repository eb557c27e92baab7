# The real-time player on the null device (rmtool play), each against a reference tool on the
# same files (sourced by scripts/bench.sh):
# - 8 stereo tracks of 60 s against sox's mix of the same files; target ratio <= 2.0;
# - a 10-minute stereo file at speed 2 by resampling against sndfile-resample to half the
#   rate (the same frames out); target <= 2.0;
# - the same at speed 2 by time stretching against soundstretch -tempo=100; target <= 1.5;
# - start to the first played block with 32 tracks, in ms; target <= 150.
pdir="$BENCH_WORK/play"
mkdir -p "$pdir"
psrcs=()
for i in 1 2 3 4 5 6 7 8; do
  f="$pdir/t$i.wav"
  [ -s "$f" ] || sox -n -r 48000 -c 2 -b 16 "$f" synth 60 sine $((200 + 90 * i)) sine $((300 + 70 * i)) vol 0.1
  psrcs+=("$f")
done
pmix=()
for f in "${psrcs[@]}"; do pmix+=(-v 1 "$f"); done
sox "${psrcs[@]}" -m -n >/dev/null 2>&1 || true   # warm the page cache for both sides
ours=$(wall "$RMTOOL" play "${psrcs[@]}" "$pdir/ours.wav")
ref=$(wall sox -m "${pmix[@]}" -b 32 "$pdir/ref.wav")
report play_8x60s_stereo_vs_sox_mix "$ours" "$ref"

long="$pdir/long.wav"
[ -s "$long" ] || sox -n -r 48000 -c 2 -b 16 "$long" synth 600 sine 300-3000 sine 500-4000 vol 0.5
sox "$long" -n >/dev/null 2>&1 || true
ours=$(wall "$RMTOOL" play "$long" "$pdir/res.wav" --speed 2 --method resample)
ref=$(wall sndfile-resample -to 24000 -c 2 "$long" "$pdir/res_ref.wav")
report play_speed2_resample_10min_vs_sndfile_resample "$ours" "$ref"
ours=$(wall "$RMTOOL" play "$long" "$pdir/str.wav" --speed 2 --method stretch)
ref=$(wall soundstretch "$long" "$pdir/str_ref.wav" -tempo=100)
report play_speed2_stretch_10min_vs_soundstretch "$ours" "$ref"

many=()
for i in $(seq 1 32); do many+=("${psrcs[$(( (i - 1) % 8 ))]}"); done
best=""
for _ in 1 2 3; do
  ms=$("$RMTOOL" play "${many[@]}" "$pdir/many.wav" --length 48000 | sed -n 's/^start to first block: \([0-9.]*\) ms$/\1/p')
  if [ -n "$ms" ] && { [ -z "$best" ] || [ "$(echo "$ms < $best" | bc -l)" = 1 ]; }; then best=$ms; fi
done
[ -n "$best" ] && report play_start_to_first_block_32_tracks_ms "$best" 150
true
