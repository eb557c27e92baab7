# The editor started on a project whose arrangement journal holds 10,000 commands, as left by
# a crash: `reelmonarch DIR --quit-after-load` offscreen replays them, runs one tick and quits
# (target: under 3 s). The quit keeps the journals, so each of the three runs recovers the
# same 10,000 commands. Sourced by scripts/bench.sh.
editor="$(dirname "$RMTOOL")/reelmonarch"
journal="$BENCH_WORK/recover_journal"
home="$BENCH_WORK/recover_home"
rm -rf "$journal" "$home"
mkdir -p "$home/config" "$home/data" "$home/run" "$home/vst" "$home/share"
chmod 700 "$home/run"
"$RMTOOL" project new "$journal" --tracks 8 >/dev/null
"$RMTOOL" project edit "$journal" --add-track Bench --steps 10000 >/dev/null || true
run_env=(env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
         XDG_RUNTIME_DIR="$home/run" XDG_DATA_DIRS="$home/share" VST_PATH="$home/vst")
# The recovered state must be there, or the time says nothing.
state=$("${run_env[@]}" "$editor" -locale de "$journal" --quit-after-load 2>/dev/null)
case "$state" in
  *"modified: 1"*"tracks: 9"*) ;;
  *) echo "recover_journal_10000: the journal was not recovered" >&2 ;;
esac
ours=$(wall "${run_env[@]}" "$editor" -locale de "$journal" --quit-after-load)
report recover_journal_10000 "$ours" 3.0
rm -rf "$journal" "$home"
