# Offline mixdowns through the bounce engine (rmtool bounce), each against a reference tool
# on the same files:
# - 8 stereo tracks of 10 minutes (16-bit sources) into a 16-bit file against sox's mix of
#   the same files; target ratio <= 1.0;
# - the same arrangement through the test gain plug-in against the plain bounce (the cost
#   of the effect path); target ratio <= 1.10;
# - a 10-minute stereo clip at tempo 1.25 against soundstretch -tempo=+25; target <= 1.2;
# - the peak RSS of the 10-minute mixdown against the 1-minute one (memory must not grow
#   with the length); target within 10 %.
bdir="$BENCH_WORK/bounce"
mkdir -p "$bdir"
srcs=()
for i in 1 2 3 4 5 6 7 8; do
  f="$bdir/t$i.wav"
  [ -s "$f" ] || sox -n -r 48000 -c 2 -b 16 "$f" synth 600 sine $((200 + 90 * i)) sine $((300 + 70 * i)) vol 0.1
  srcs+=("$f")
done
"$RMTOOL" arrange "$bdir/arr10.xml" "${srcs[@]}" >/dev/null
mix_args=()
for f in "${srcs[@]}"; do mix_args+=(-v 1 "$f"); done
sox "${srcs[@]}" -m -n >/dev/null 2>&1 || true   # warm the page cache for both sides
ours=$(wall "$RMTOOL" bounce "$bdir/arr10.xml" "$bdir/ours.wav")
ref=$(wall sox -m "${mix_args[@]}" -b 16 "$bdir/ref.wav")
report bounce_8x10min_stereo_vs_sox_mix "$ours" "$ref"

if [ -f "$BENCH_BIN/vst/gain.so" ]; then
  export VST_PATH="$BENCH_BIN/vst"
  export XDG_CONFIG_HOME="$BENCH_WORK/bounce-config"
  fx=$(wall "$RMTOOL" bounce "$bdir/arr10.xml" "$bdir/fx.wav" --fx gain)
  report bounce_8x10min_gain_plugin_vs_plain "$fx" "$ours"
else
  echo "bounce fx skipped: the test gain plug-in was not built in $BENCH_BIN/vst" >&2
fi

"$RMTOOL" arrange "$bdir/one.xml" "$bdir/t1.wav" >/dev/null
st=$(wall "$RMTOOL" bounce "$bdir/one.xml" "$bdir/st.wav" --tempo 1.25)
sref=$(wall soundstretch "$bdir/t1.wav" "$bdir/st_ref.wav" -tempo=25)
report bounce_tempo_1.25_10min_vs_soundstretch "$st" "$sref"

# Peak RSS in KiB of one run (GNU time's %M is the child's ru_maxrss).
maxrss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
for i in 1 2 3 4 5 6 7 8; do
  [ -s "$bdir/m$i.wav" ] || sox "$bdir/t$i.wav" "$bdir/m$i.wav" trim 0 60
done
"$RMTOOL" arrange "$bdir/arr1.xml" "$bdir"/m[1-8].wav >/dev/null
rss10=$(maxrss "$RMTOOL" bounce "$bdir/arr10.xml" "$bdir/ours.wav")
rss1=$(maxrss "$RMTOOL" bounce "$bdir/arr1.xml" "$bdir/ours1.wav")
report bounce_peak_rss_kib_10min_vs_1min "$rss10" "$rss1"
rm -f "$bdir"/ours*.wav "$bdir/ref.wav" "$bdir/fx.wav" "$bdir"/st*.wav
