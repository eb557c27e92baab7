# The project directory: a project of 64 tracks x 50 clips loaded against xmllint --stream
# reading the same six files (target ratio <= 5, and under 1 s), saved against xmllint
# --format writing the six files (target ratio <= 2); a load that replays a 10,000-command
# arrangement journal (target under 2 s); settings load + validate + save (under 20 ms).
proj="$BENCH_WORK/project64"
wav="$BENCH_WORK/project_clip.wav"
[ -f "$wav" ] || sox -n -r 48000 -c 2 -b 16 "$wav" synth 0.5 sine 440 >/dev/null 2>&1
rm -rf "$proj" "$proj-saved"
"$RMTOOL" project new "$proj" --tracks 64 --rate 48000 --clips 50 --audio "$wav" >/dev/null
files=("$proj/project.xml" "$proj/arranger.xml" "$proj/clipboard.xml" "$proj/masterfx.xml" "$proj/Cutter1FX.xml" "$proj/Cutter2FX.xml")
ours=$(wall "$RMTOOL" project open "$proj")
ref=$(wall xmllint --noout --stream "${files[@]}")
report project_load_64x50 "$ours" "$ref"
ours=$(wall "$RMTOOL" project save "$proj" --to "$proj-saved")
ref=$(wall sh -c 'for f in "$@"; do xmllint --format "$f" >/dev/null; done' sh "${files[@]}")
report project_save_64x50 "$ours" "$ref"

journal="$BENCH_WORK/project_journal"
rm -rf "$journal"
"$RMTOOL" project new "$journal" --tracks 8 >/dev/null
"$RMTOOL" project edit "$journal" --add-track Bench --steps 10000 >/dev/null || true
ours=$(wall "$RMTOOL" project open "$journal")
report project_replay_10000 "$ours" 2.0

settings_in="$BENCH_WORK/settings_in.pjxset"
"$RMTOOL" settings "$BENCH_WORK/no_settings.pjxset" "$settings_in" >/dev/null 2>&1 || true
ours=$(wall "$RMTOOL" settings "$settings_in" "$BENCH_WORK/settings_out.pjxset")
report settings_load_validate_save "$ours" 0.020
# The same work in the process, the program's start apart (Google Benchmark, milliseconds).
# The "_cpu" line takes the CPU time, which the machine's load leaves alone.
times=$("$BENCH_BIN/options_bench" --benchmark_filter=BM_SettingsLoadValidateSave --benchmark_min_time=0.2 \
  --benchmark_format=csv 2>/dev/null | awk -F, '/^"?BM_SettingsLoadValidateSave/ { printf "%.4f %.4f", $3 / 1000, $4 / 1000 }')
if [ -n "$times" ]; then
  report settings_load_validate_save_in_process "${times% *}" 0.020
  report settings_load_validate_save_in_process_cpu "${times#* }" 0.020
fi
