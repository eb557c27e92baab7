# Composite edit actions. Rollback of a journalled 1,000-command group whose last command
# fails, against running the same group to its end (the target: under 100 ms). Other
# actions add their comparisons below.
ours=$(wall "$BENCH_BIN/edit_bench" --rollback 1000)
ref=$(wall "$BENCH_BIN/edit_bench" --forward 1000)
report edit_rollback_1000_group_vs_forward "$ours" "$ref"

"$BENCH_BIN/edit_bench" --report | sed 's/^/# /'
