# The editor's first start over the installed lsp VST plug-ins (a fresh home and settings
# folder, so that every plug-in is scanned) against a second start, whose catalogue comes
# from "plugins.cache". Each start ends offscreen after loading. Target: ratio <= 3.
vst_dir=/usr/lib/vst
if [ ! -d "$vst_dir/lsp-plugins" ]; then
  echo "firststart skipped: lsp-plugins-vst not installed" >&2
  return 0
fi
editor="$(dirname "$RMTOOL")/reelmonarch"
home="$BENCH_WORK/firststart_home"
run_env=(env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
         XDG_RUNTIME_DIR="$home/run" XDG_DATA_DIRS="$home/share" XDG_CACHE_HOME="$home/cache" VST_PATH="$vst_dir")
fresh_home() {
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/run" "$home/share" "$home/cache"
  chmod 700 "$home/run"
}
first_start() {
  fresh_home
  "${run_env[@]}" "$editor" -locale de --quit-after-load
}
second_start() {
  "${run_env[@]}" "$editor" -locale de --quit-after-load
}
first=$(wall first_start)
first_start >/dev/null 2>&1
if ! find "$home/config" -name plugins.cache -size +1k | grep -q .; then
  echo "firststart: the first start wrote no plug-in catalogue" >&2
fi
second=$(wall second_start)
report editor_first_start_lsp_vs_second_start "$first" "$second"
