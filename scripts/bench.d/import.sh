# Media import of a one-hour MP3 at the file's own rate (no rate conversion): our import
# (FFmpeg decoding on a streaming thread, written through the wave plug-in) against
# `ffmpeg -i in.mp3 out.wav`. Target: ratio <= 1.5.
in="$BENCH_WORK/import_1h.mp3"
[ -s "$in" ] || ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=3600 -ac 2 -c:a libmp3lame "$in"
ours=$(wall "$RMTOOL" import "$in" "$BENCH_WORK/import_ours.wav" --rate 44100)
ref=$(wall ffmpeg -v error -y -i "$in" "$BENCH_WORK/import_ref.wav")
report "mp3_import_1h_44k1" "$ours" "$ref"
rm -f "$BENCH_WORK/import_ours.wav" "$BENCH_WORK/import_ref.wav"
