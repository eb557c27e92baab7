# The editor's start and end offscreen with an empty plug-in folder (target: under 1 s with
# hyperfine's 10 runs, under 150 MB peak memory), the UI dump against that plain start
# (target ratio <= 1.2), and a language switch de -> en -> de with the frame's
# retranslation against its 50 ms target.
editor="$(dirname "$RMTOOL")/reelmonarch"
home="$BENCH_WORK/startup_home"
mkdir -p "$home/config" "$home/data" "$home/run" "$home/vst" "$home/share"
chmod 700 "$home/run"
run_env=(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
         XDG_RUNTIME_DIR="$home/run" XDG_DATA_DIRS="$home/share" VST_PATH="$home/vst")
mean_of() { # hyperfine's mean seconds of 10 runs of a command
  hyperfine --runs 10 --warmup 1 --export-json "$BENCH_WORK/startup.json" "$*" >/dev/null 2>&1
  sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' "$BENCH_WORK/startup.json" | head -1
}
plain=$(mean_of "${run_env[*]} $editor -locale de --quit-after-load")
dump=$(mean_of "${run_env[*]} $editor -locale de --dump-ui")
report editor_start_quit "$plain" 1.0
report editor_dump_ui_vs_start "$dump" "$plain"
rss_kb=$(/usr/bin/time -f %M "${run_env[@]}" "$editor" -locale de --quit-after-load 2>&1 >/dev/null | tail -1)
report editor_start_peak_mb "$(echo "scale=1; $rss_kb / 1024" | bc -l)" 150
switch_ms=$("${run_env[@]}" "$RMTOOL" lang-switch 20 | sed -n 's/^switch_ms: //p')
report language_switch_ms "$switch_ms" 50
