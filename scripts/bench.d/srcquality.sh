# The rate converters side by side on the same signals (sourced by scripts/bench.sh): ours
# (rmtool copy --rate on a floating-point file, so no 16-bit step hides the filter), the
# medium sinc filter of libsamplerate (sndfile-resample -c 1) and sox rate at its default
# quality, each converting 44.1 -> 48 kHz and 48 -> 44.1 kHz. bench/srcmeasure reads their
# answers to an impulse and to a sweep up to half the input rate. Each line is
#   srcq_<from>_<to>_<figure> ours libsamplerate sox
# (dB, or % of the lower Nyquist), then the frames each gives for a given length and the
# processor seconds (user + system) of converting ten minutes of 16-bit stereo.
measure="$BENCH_BIN/srcmeasure"
qdir="$BENCH_WORK/srcq"
mkdir -p "$qdir"
# convert <tool> <to> <in> <out>
convert() {
  case "$1" in
    ours) "$RMTOOL" copy "$3" "$4" --rate "$2" ;;
    libsamplerate) sndfile-resample -c 1 -to "$2" "$3" "$4" ;;
    sox) sox -V1 "$3" "$4" rate "$2" ;;
  esac >/dev/null 2>&1
}
tools="ours libsamplerate sox"
echo "== rate converters: figure ours libsamplerate sox"
for pair in "44100 48000" "48000 44100"; do
  set -- $pair
  from=$1 to=$2
  "$measure" make impulse "$from" 2 "$qdir/imp$from.wav"
  "$measure" make sweep "$from" 20 "$qdir/sweep$from.wav"
  for t in $tools; do
    convert "$t" "$to" "$qdir/imp$from.wav" "$qdir/imp-$t.wav"
    convert "$t" "$to" "$qdir/sweep$from.wav" "$qdir/sweep-$t.wav"
    { "$measure" response "$from" "$qdir/imp-$t.wav"; "$measure" sweep "$from" 20 "$qdir/sweep-$t.wav"; } \
      >"$qdir/figures-$t.txt"
  done
  while read -r figure _; do
    line="srcq_${from}_${to}_$figure"
    for t in $tools; do line="$line $(awk -v f="$figure" '$1 == f { print $2 }' "$qdir/figures-$t.txt")"; done
    echo "$line"
  done <"$qdir/figures-ours.txt"
done

# Frames out for a length: one second, and a length that is no whole number at the new rate.
for frames in 44100 12345; do
  sox -r 44100 -n -e floating-point -b 32 -c 1 "$qdir/len.wav" synth "${frames}s" sine 1000 vol 0.5
  line="srcq_frames_out_of_${frames}_44100_48000"
  for t in $tools; do
    convert "$t" 48000 "$qdir/len.wav" "$qdir/len-$t.wav"
    line="$line $(soxi -s "$qdir/len-$t.wav" 2>/dev/null)"
  done
  echo "$line"
done

# Processor seconds of ten minutes of 16-bit stereo, 44.1 -> 48 kHz.
ten="$qdir/ten44.wav"
[ -s "$ten" ] || sox -n -r 44100 -b 16 -c 2 "$ten" synth 600 sine 440 vol 0.3
line="srcq_cpu_s_10min_stereo_44100_48000"
for t in $tools; do
  /usr/bin/time -o "$qdir/cpu.txt" -f '%U %S' bash -c "$(declare -f convert); convert $t 48000 '$ten' '$qdir/ten-$t.wav'"
  line="$line $(awk '{ printf "%.2f", $1 + $2 }' "$qdir/cpu.txt")"
done
echo "$line"
rm -f "$qdir"/*-*.wav "$qdir/len.wav" "$qdir/cpu.txt" "$qdir"/figures-*.txt
