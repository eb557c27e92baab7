# Tempo change 1.25 without pitch change of ten minutes of stereo audio: our SoundTouch
# adapter (rmtool stretch) against soundstretch at the same tempo (-tempo=25 is +25 %),
# both with SoundTouch's default sequence settings and quick seek off. Target: ratio <= 1.2.
in="$BENCH_WORK/stretch_10min.wav"
[ -s "$in" ] || sox -n -r 44100 -c 2 -b 16 "$in" synth 600 sine 440 vol 0.5
ours=$(wall "$RMTOOL" stretch "$in" "$BENCH_WORK/stretch_ours.wav" --tempo 1.25)
ref=$(wall soundstretch "$in" "$BENCH_WORK/stretch_ref.wav" -tempo=25)
report "stretch_tempo_1.25_10min" "$ours" "$ref"
rm -f "$BENCH_WORK/stretch_ours.wav" "$BENCH_WORK/stretch_ref.wav"
