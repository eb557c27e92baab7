# Cached rescan of the installed lsp VST plug-ins: after one full scan the catalogue comes
# from "plugins.cache" and no library is loaded. The reference is a bare walk of the same
# tree with modification times (find), the least any rescan has to do. Target: under 0.5 s.
vst_dir=/usr/lib/vst
if [ ! -d "$vst_dir/lsp-plugins" ]; then
  echo "vstscan skipped: lsp-plugins-vst not installed" >&2
  return 0
fi
export XDG_CONFIG_HOME="$BENCH_WORK/vstscan-config"
rm -rf "$XDG_CONFIG_HOME"
"$RMTOOL" vst-scan "$vst_dir" >/dev/null 2>&1
loads=$("$RMTOOL" vst-scan "$vst_dir" 2>&1 >/dev/null | sed -n 's/^loads: //p')
if [ "$loads" != 0 ]; then
  echo "vstscan: the cached rescan loaded $loads plug-ins" >&2
fi
ours=$(wall "$RMTOOL" vst-scan "$vst_dir")
ref=$(wall find "$vst_dir" -name '*.so' -printf '%T@ %p\n')
report vstscan-cached "$ours" "$ref"
