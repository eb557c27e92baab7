# Project maintenance: the clean-up scan of a directory of 10,000 files (2,000 audio files
# that regions play, 2,000 display-data files, 6,000 snapshots and others; target under 2 s,
# the whole command with the project's load), and the database export's save and pack of a
# 1 GB project against cp -r of the same directory on the same disk (target: at least 80 %
# of cp's throughput, ratio <= 1.25).
clean="$BENCH_WORK/cleanup10000"
if [ ! -f "$clean/project.xml" ]; then
  rm -rf "$clean"
  mkdir -p "$clean"
  sox -n -r 48000 -c 1 -b 16 "$clean/a0000.wav" synth 0.05 sine 440 >/dev/null 2>&1
  for i in $(seq 1 1999); do cp "$clean/a0000.wav" "$clean/a$(printf %04d "$i").wav"; done
  "$RMTOOL" project new "$clean" --tracks 2 --audio "$clean"/a*.wav >/dev/null
  for i in $(seq 0 1999); do : > "$clean/a$(printf %04d "$i").wav.rdd"; done
  for i in $(seq 0 2999); do : > "$clean/arranger-2020-01-01T10_$(printf %05d "$i").xml"; done
  for i in $(seq 0 2999); do : > "$clean/notiz$i.txt"; done
fi
ours=$(wall "$RMTOOL" project cleanup "$clean")
report cleanup_scan_10000 "$ours" 2.0

big="$BENCH_WORK/todb1g"
if [ ! -f "$big/project.xml" ]; then
  rm -rf "$big"
  mkdir -p "$big"
  # 10 files of about 100 MB (stereo, 48 kHz, 16 bit, 546 s)
  sox -n -r 48000 -c 2 -b 16 "$big/t0.wav" synth 546 sine 440 >/dev/null 2>&1
  for i in 1 2 3 4 5 6 7 8 9; do cp "$big/t0.wav" "$big/t$i.wav"; done
  "$RMTOOL" project new "$big" --tracks 2 --audio "$big"/t*.wav >/dev/null
fi
packs="$BENCH_WORK/todb1g-packs"
copy="$BENCH_WORK/todb1g-copy"
ours=$(wall sh -c 'rm -rf "$1"; "$RMTOOL" project todb "$2" "$1"' sh "$packs" "$big")
ref=$(wall sh -c 'rm -rf "$1"; cp -r "$2" "$1"' sh "$copy" "$big")
report todb_1g_vs_cp "$ours" "$ref"
rm -rf "$packs" "$copy"
