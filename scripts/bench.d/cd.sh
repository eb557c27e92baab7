# The CD dialog's renders and images (rmtool cdr):
# - a gapless audio CD of CD_BENCH_MINUTES (default 74) minutes of 48 kHz stereo in 20
#   tracks, rendered at 44.1 kHz and laid out (--prepare-only), against sox converting the
#   same audio to 44.1 kHz; its real-time factor against the target of 30;
# - a data CD of the same tracks as WAV files imaged through libisofs into a file, against
#   rendering copies with sox and imaging them with xorriso -as mkisofs -J (target ratio
#   1.5); the peak RSS of our run in MB above a run that only loads the arrangement (the
#   image is streamed, never held: target below 100).
minutes=${CD_BENCH_MINUTES:-74}
# One folder per length: the audio and the arrangement are made once and kept for the next run.
cdir="$BENCH_WORK/cd-$minutes"
mkdir -p "$cdir"
src="$cdir/src.wav"
[ -s "$src" ] || sox -n -r 48000 -c 2 -b 16 "$src" synth "$((minutes * 60))" sine 300 vol 0.5
frames=$((minutes * 60 * 48000))
per=$((frames / 20))
arr="$cdir/arr.xml"
if [ ! -s "$arr" ]; then
  "$RMTOOL" arrange "$cdir/a0.xml" "$src" --rate 48000 >/dev/null
  in="$cdir/a0.xml"
  for t in $(seq 0 19); do
    out="$cdir/a$((t + 1)).xml"
    "$RMTOOL" edit "$in" "$out" cdtrack "$t" "$((t * per))" "$((per - 1))" "Titel $((t + 1))" --rate 48000 >/dev/null
    in="$out"
  done
  cp "$in" "$arr"
fi
ours=$(wall "$RMTOOL" cdr "$arr" --dest audio --pause 0 --drive "stdio:$cdir/never.iso" --prepare-only \
  --project "$cdir")
ref=$(wall sox "$src" -r 44100 "$cdir/ref44.wav")
rm -f "$cdir/ref44.wav"
report cd_gapless_render_20_tracks_vs_sox_rate "$ours" "$ref"
report cd_gapless_render_realtime_factor_vs_30 "$(echo "$minutes * 60 / $ours" | bc -l)" 30

rm -f "$cdir/d.iso"
ours=$(wall bash -c "rm -f '$cdir/d.iso'; '$RMTOOL' cdr '$arr' --dest data --drive 'stdio:$cdir/d.iso' --project '$cdir'")
refdir="$cdir/ref"
ref=$(wall bash -c "rm -rf '$refdir' '$cdir/ref.iso'; mkdir -p '$refdir'; \
  for t in \$(seq 0 19); do sox '$src' \"$refdir/Titel \$t.wav\" trim \$((t * $per))s ${per}s; done; \
  xorriso -as mkisofs -J -o '$cdir/ref.iso' '$refdir'")
report cd_data_image_vs_sox_and_xorriso "$ours" "$ref"
base=$(/usr/bin/time -f %M "$RMTOOL" cdr "$arr" --dest folder --project "$cdir" 2>&1 >/dev/null | tail -1)
peak=$(/usr/bin/time -f %M "$RMTOOL" cdr "$arr" --dest data --drive "stdio:$cdir/d2.iso" --project "$cdir" 2>&1 \
  >/dev/null | tail -1)
report cd_data_image_peak_rss_mb_over_base_vs_100 "$(echo "($peak - $base) / 1024" | bc -l)" 100
rm -rf "$refdir" "$cdir/ref.iso" "$cdir/d.iso" "$cdir/d2.iso"
