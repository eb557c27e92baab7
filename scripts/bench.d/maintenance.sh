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
# Against the goal of 2 s: the whole command, with the load of the 2,000 clips.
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
# The two take turns, three rounds, each run after the writes of the one before are on disk
# and its output removed, so that neither pays for the other's write-back; the fastest of
# each counts. The whole run includes the tool's start (loading its libraries, about 0.1 s
# here) and the project's load; the second line compares only the save and the pack, as
# the tool times them, with the same cp runs.
maint_once() {
  local s e
  sync
  s=$(date +%s.%N); "$@" >"$BENCH_WORK/todb.out" 2>&1; e=$(date +%s.%N)
  echo "$e - $s" | bc -l
}
maint_min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
ours=""; pack=""; ref=""
for _ in 1 2 3; do
  rm -rf "$packs"
  ours=$(maint_min "$ours" "$(maint_once "$RMTOOL" project todb "$big" "$packs")")
  pack=$(maint_min "$pack" "$(sed -n 's/^pack-seconds: //p' "$BENCH_WORK/todb.out")")
  rm -rf "$copy"
  ref=$(maint_min "$ref" "$(maint_once cp -r "$big" "$copy")")
done
report todb_1g_vs_cp "$(printf '%.4f' "$ours")" "$(printf '%.4f' "$ref")"
report todb_1g_pack_vs_cp "$(printf '%.4f' "$pack")" "$(printf '%.4f' "$ref")"
# The export syncs its archive before the rename that gives it its name (a power cut must
# not leave the name on a file the disk never got); cp does not wait for the disk. The same
# copy with its sync (cp, then sync of the copy's files) is what an equally durable copy costs.
durable=""
for _ in 1 2 3; do
  rm -rf "$copy"
  durable=$(maint_min "$durable" "$(maint_once bash -c "cp -r '$big' '$copy' && sync -d '$copy'/*")")
done
report todb_1g_vs_cp_and_sync "$(printf '%.4f' "$ours")" "$(printf '%.4f' "$durable")"
# The same disk end to end: each run starts with nothing of the project in memory and ends
# when its output is on the disk. Needs the right to drop the page cache (root).
if [ -w /proc/sys/vm/drop_caches ]; then
  maint_disk() {
    local s e
    sync
    echo 3 >/proc/sys/vm/drop_caches
    s=$(date +%s.%N); "$@" >"$BENCH_WORK/todb.out" 2>&1; sync; e=$(date +%s.%N)
    echo "$e - $s" | bc -l
  }
  ours=""; ref=""
  for _ in 1 2 3; do
    rm -rf "$packs"
    ours=$(maint_min "$ours" "$(maint_disk "$RMTOOL" project todb "$big" "$packs")")
    rm -rf "$copy"
    ref=$(maint_min "$ref" "$(maint_disk cp -r "$big" "$copy")")
  done
  report todb_1g_disk_vs_cp "$(printf '%.4f' "$ours")" "$(printf '%.4f' "$ref")"
else
  echo "todb_1g_disk_vs_cp: skipped (the page cache cannot be dropped here)"
fi
rm -rf "$packs" "$copy" "$BENCH_WORK/todb.out"
