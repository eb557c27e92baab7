# Arrangement load: 100 tracks of 100 clips read into documents (clips, regions, files
# opened through the factory) against xmllint's streaming parser on the same file.
track_dir="$BENCH_WORK/track_project"
"$BENCH_BIN/track_bench" --write "$track_dir"
ours=$(wall "$BENCH_BIN/track_bench" --load "$track_dir/arranger.xml")
ref=$(wall xmllint --noout --stream "$track_dir/arranger.xml")
report arrangement_100x100_load_vs_xmllint "$ours" "$ref"
