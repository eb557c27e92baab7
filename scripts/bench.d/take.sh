# Takes and levels on one 10-minute stereo 48 kHz file, each against sox on the same file in
# this run (sourced by scripts/bench.sh):
# - the plain take render (rmtool merge of a clip: mergeClip into a 16-bit WAV with its
#   display data) against "sox in out gain -1"; at least 50 times real time;
# - tempo 2.0 through the time stretcher of the effect merge (rmtool merge --tempo 2, as a
#   take squeezed to half its duration) against "sox in out tempo 2.0"; at least 20 times
#   real time;
# - the clip mixer's level measurement (rmtool clipmixer detect) against "sox in -n stats";
#   at least 50 times real time (the measurement polls every 100 ms, a floor);
# - the resident memory a 1-hour take render needs beyond a 1-second one; below 50 MB.
tdir="$BENCH_WORK/take"
mkdir -p "$tdir"
tsrc="$tdir/src.wav"
[ -s "$tsrc" ] || sox -n -r 48000 -c 2 -b 16 "$tsrc" synth 600 sine 440 sine 1000 vol 0.5
# take_clip <file> <regions> <frames per region>: a clip of regions over the source, one after
# the other, butted without crossfades.
take_clip() {
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<Clip><Title>Take</Title>'
    for _ in $(seq "$2"); do
      echo "<Region><Filename>src.wav</Filename><Firstsample>0</Firstsample><Length>$3</Length>"
      echo "<XFade_rightLength>0</XFade_rightLength><XFade_leftLength>0</XFade_leftLength></Region>"
    done
    echo '</Clip>'
  } > "$1"
}
take_clip "$tdir/clip10.xml" 1 28800000
take_clip "$tdir/clip1h.xml" 6 28800000
take_clip "$tdir/clip1s.xml" 1 48000
sox "$tsrc" -n >/dev/null 2>&1   # warm the page cache for both sides

# take_render <clip.xml> <out.wav> [merge options...]
take_render() {
  local clip=$1 out=$2
  shift 2
  rm -f "$out" "$out.rdd"
  "$RMTOOL" merge "$clip" "$out" "$@"
}
export -f take_render

ours=$(wall take_render "$tdir/clip10.xml" "$tdir/plain.wav")
ref=$(wall sox "$tsrc" "$tdir/sox_gain.wav" gain -1)
report take_plain_10min_vs_sox_gain "$ours" "$ref"
echo "take_plain_10min_realtime_factor $(echo "scale=1; 600 / $ours" | bc -l) limit 50"

ours=$(wall take_render "$tdir/clip10.xml" "$tdir/tempo.wav" --tempo 2)
ref=$(wall sox "$tsrc" "$tdir/sox_tempo.wav" tempo 2.0)
frames=$(soxi -s "$tdir/tempo.wav" 2>/dev/null || echo 0)
# Half the frames, within a stretcher block: a render that stopped early would say nothing.
if [ $((frames - 14400000)) -gt 48000 ] || [ $((14400000 - frames)) -gt 48000 ]; then
  echo "take tempo 2.0: $frames frames instead of about 14400000" >&2
fi
report take_tempo_2.0_10min_vs_sox_tempo "$ours" "$ref"
echo "take_tempo_2.0_10min_realtime_factor $(echo "scale=1; 600 / $ours" | bc -l) limit 20"

"$RMTOOL" arrange "$tdir/arr10.xml" "$tsrc" >/dev/null
ours=$(wall env QT_QPA_PLATFORM=offscreen "$RMTOOL" clipmixer "$tdir/arr10.xml" --clips 0:0 detect)
ref=$(wall sox "$tsrc" -n stats)
level=$(QT_QPA_PLATFORM=offscreen "$RMTOOL" clipmixer "$tdir/arr10.xml" --clips 0:0 detect 2>/dev/null | sed -n 's/^level: //p')
soxpk=$(sox "$tsrc" -n stats 2>&1 | sed -n 's/^Pk lev dB *//p' | awk '{print $1}')
echo "take_mixer_level $level sox_pk_lev_db $soxpk"
report take_mixer_detect_10min_vs_sox_stats "$ours" "$ref"
echo "take_mixer_detect_10min_realtime_factor $(echo "scale=1; 600 / $ours" | bc -l) limit 50"

# Peak RSS in KiB of one run (GNU time's %M is the child's ru_maxrss).
take_rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
rm -f "$tdir/long.wav" "$tdir/long.wav.rdd" "$tdir/short.wav" "$tdir/short.wav.rdd"
rss1h=$(take_rss "$RMTOOL" merge "$tdir/clip1h.xml" "$tdir/long.wav")
rss1s=$(take_rss "$RMTOOL" merge "$tdir/clip1s.xml" "$tdir/short.wav")
echo "take_1h_rss_growth_mib $(echo "scale=1; ($rss1h - $rss1s) / 1024" | bc -l) limit 50 (1 h: $rss1h KiB, 1 s: $rss1s KiB)"
rm -f "$tdir"/*.wav.rdd "$tdir/plain.wav" "$tdir/tempo.wav" "$tdir/long.wav" "$tdir/short.wav" "$tdir"/sox_*.wav
