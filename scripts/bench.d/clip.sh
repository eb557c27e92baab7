# rmtool render of a 5-minute stereo clip (10 regions of 30 s with 128-frame crossfades,
# 100 envelope nodes, fades, gain) against sox copying 5 minutes of the same source: both
# read and write the same number of 16-bit frames. Target ratio <= 3.
clip_src="$BENCH_WORK/clip_src.wav"
[ -f "$clip_src" ] || sox -n -r 48000 -c 2 -b 16 "$clip_src" synth 600 pinknoise synth 600 sine mix 440 vol 0.5 >/dev/null 2>&1
clip_xml="$BENCH_WORK/clip_bench.xml"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<Clip><Title>Bench</Title><Gain>0.8</Gain><FadeinLength>48000</FadeinLength><FadeoutLength>96000</FadeoutLength>'
  for i in 0 1 2 3 4 5 6 7 8 9; do
    first=$(( (10 + ((i * 7) % 10) * 55) * 48000 ))
    echo "<Region><Filename>clip_src.wav</Filename><Firstsample>$first</Firstsample><Length>1440000</Length>"
    echo "<XFade_rightLength>128</XFade_rightLength><XFade_leftLength>128</XFade_leftLength><XFade_EqualPower>$(( i % 2 ))</XFade_EqualPower></Region>"
  done
  echo '<VolumeMarkerList>'
  for n in $(seq 0 99); do
    echo "<VolumeMarker><Locator>$(( 14400000 * (n + 1) / 102 ))</Locator><Gain>$([ $((n % 2)) = 1 ] && echo 0.5 || echo 1)</Gain><Type>0</Type></VolumeMarker>"
  done
  echo '</VolumeMarkerList></Clip>'
} > "$clip_xml"
sox "$clip_src" -n >/dev/null 2>&1   # warm the page cache for both sides
ours=$(wall "$RMTOOL" render "$clip_xml" "$BENCH_WORK/clip_render.wav")
ref=$(wall sox "$clip_src" "$BENCH_WORK/clip_sox.wav" trim 10 300)
report clip_render_5min_stereo "$ours" "$ref"
