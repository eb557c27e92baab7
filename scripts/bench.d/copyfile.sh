# copyFile against cp: one 1 GiB file copied to a new name on the same disk (sourced by
# scripts/bench.sh). Each run copies to a fresh target: copyFile replaces an existing file
# only through a complete copy beside it, which is the safer and, under writeback pressure,
# slower path, and not what cp does.
src="$BENCH_WORK/copy-src.bin"
[ -f "$src" ] || head -c $((1024 * 1024 * 1024)) /dev/urandom > "$src"
ours_dst="$BENCH_WORK/copy-ours.bin"
cp_dst="$BENCH_WORK/copy-cp.bin"
ours=$(wall sh -c 'rm -f "$2"; exec "$0" copyfile "$1" "$2"' "$RMTOOL" "$src" "$ours_dst")
ref=$(wall sh -c 'rm -f "$1"; exec cp "$0" "$1"' "$src" "$cp_dst")
cmp -s "$src" "$ours_dst" || echo "copyfile: the copy differs from the source" >&2
report copyfile "$ours" "$ref"
# copyFile syncs the copy's data before the rename that gives it its name (a power cut must
# not leave the name on a file the disk never got); cp does not wait for the disk. cp with a
# sync of its copy is what an equally durable copy costs.
durable=$(wall sh -c 'rm -f "$1"; cp "$0" "$1" && sync -d "$1"' "$src" "$cp_dst")
report copyfile_vs_cp_and_sync "$ours" "$durable"
rm -f "$ours_dst" "$cp_dst"
