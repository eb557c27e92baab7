# Audio brought into the pool (sourced by scripts/bench.sh), each against the tool doing the
# same work on the same input in this run:
# - pool-add of a 1-hour stereo 48 kHz WAV from outside the project, copied in, against sox
#   copying it (the import reads and writes every sample);
# - pool-copy-audio of that clip on its outside file against cp on the same disk;
# - pool-add of a 44.1 kHz file into a 48 kHz project against sox converting it, and against
#   libsamplerate's file tool at the quality the import used before;
# - pool-merge of a 10-minute clip against real time (the ratio is the share of real time).
# BENCH_POOL_SECONDS shortens the long input for a quick look.
# On a loaded machine the wall-clock ratios follow the load more than the work: each
# comparison also prints a "_cpu" line, user plus system seconds of one run of each side.
# cpu <command...>: user + system seconds of one run (empty without /usr/bin/time).
cpu() {
  [ -x /usr/bin/time ] || return 0
  local f="$BENCH_WORK/pool-cpu.txt"
  /usr/bin/time -o "$f" -f '%U %S' "$@" >/dev/null 2>&1
  awk '{ printf "%.4f", $1 + $2 }' "$f"
}
# report_cpu <name> <our command> <reference command>
report_cpu() {
  local o r
  o=$(cpu bash -c "$2"); r=$(cpu bash -c "$3")
  [ -n "$o" ] && [ -n "$r" ] && report "$1_cpu" "$o" "$r"
  return 0
}

pdir="$BENCH_WORK/pool"
mkdir -p "$pdir"
secs="${BENCH_POOL_SECONDS:-3600}"
long="$pdir/long-$secs.wav"
[ -f "$long" ] || sox -n -r 48000 -b 16 -c 2 "$long" synth "$secs" sine 440 vol 0.3
long44="$pdir/long44-$secs.wav"
[ -f "$long44" ] || sox -n -r 44100 -b 16 -c 2 "$long44" synth "$secs" sine 440 vol 0.3
ten="$pdir/ten.wav"
[ -f "$ten" ] || sox -n -r 48000 -b 16 -c 2 "$ten" synth 600 sine 330 vol 0.3

# An empty 48 kHz project to start each run from, and one whose pool holds the long file
# where it lies.
empty="$pdir/empty"
[ -d "$empty" ] || "$RMTOOL" project new "$empty" --tracks 1 >/dev/null
outside="$pdir/outside"
if [ ! -d "$outside" ]; then
  cp -r "$empty" "$outside"
  "$RMTOOL" arrctl "$outside" pool-add "$long" --set audioInProjectDir=0 >/dev/null
fi
withten="$pdir/withten"
if [ ! -d "$withten" ]; then
  cp -r "$empty" "$withten"
  "$RMTOOL" arrctl "$withten" pool-add "$ten" --set audioInProjectDir=1 >/dev/null
fi
work="$pdir/work"

add="rm -rf '$work'; cp -r '$empty' '$work'; '$RMTOOL' arrctl '$work' pool-add '$long' --set audioInProjectDir=1"
sox_copy="rm -f '$pdir/sox.wav'; sox '$long' '$pdir/sox.wav'"
ours=$(wall bash -c "$add")
ref=$(wall bash -c "$sox_copy")
report "pool_add_${secs}s_vs_sox_copy" "$ours" "$ref"
report_cpu "pool_add_${secs}s_vs_sox_copy" "$add" "$sox_copy"

copy="rm -rf '$work'; cp -r '$outside' '$work'; '$RMTOOL' arrctl '$work' pool-copy-audio 0"
cp_copy="rm -f '$pdir/cp.wav'; cp '$long' '$pdir/cp.wav'"
ours=$(wall bash -c "$copy")
ref=$(wall bash -c "$cp_copy")
report "pool_copy_audio_${secs}s_vs_cp" "$ours" "$ref"
report_cpu "pool_copy_audio_${secs}s_vs_cp" "$copy" "$cp_copy"
# The copy into the project is synced before its rename (a power cut leaves the project on
# the outside file or on a whole copy); cp does not wait for the disk. cp with a sync of its
# copy is what an equally durable copy costs.
cp_sync="rm -f '$pdir/cp.wav'; cp '$long' '$pdir/cp.wav' && sync -d '$pdir/cp.wav'"
report "pool_copy_audio_${secs}s_vs_cp_and_sync" "$ours" "$(wall bash -c "$cp_sync")"
# What every run above pays before and after its work: start, project open and save.
report "rmtool_arrctl_without_work_vs_cp" "$(wall bash -c "rm -rf '$work'; cp -r '$empty' '$work'; '$RMTOOL' arrctl '$work' pool-takes-from-dir")" "$ref"
# Of that, what no work of ours can remove: starting the program with its libraries.
report "rmtool_start_vs_cp" "$(wall "$RMTOOL" text gain 0)" "$ref"

convert="rm -rf '$work'; cp -r '$empty' '$work'; '$RMTOOL' arrctl '$work' pool-add '$long44' --set audioInProjectDir=1"
sox_rate="rm -f '$pdir/sox48.wav'; sox '$long44' -r 48000 '$pdir/sox48.wav'"
ours=$(wall bash -c "$convert")
ref=$(wall bash -c "$sox_rate")
report "pool_add_44k_to_48k_${secs}s_vs_sox_rate" "$ours" "$ref"
report_cpu "pool_add_44k_to_48k_${secs}s_vs_sox_rate" "$convert" "$sox_rate"
# libsamplerate's file tool at its medium sinc filter, the converter the import used before.
ref=$(wall bash -c "rm -f '$pdir/sr48.wav'; sndfile-resample -to 48000 -c 1 '$long44' '$pdir/sr48.wav'")
report "pool_add_44k_to_48k_${secs}s_vs_sndfile_resample" "$ours" "$ref"

ours=$(wall bash -c "rm -rf '$work'; cp -r '$withten' '$work'; '$RMTOOL' arrctl '$work' pool-merge 0")
report pool_merge_10min_vs_real_time "$ours" 600
rm -rf "$work" "$BENCH_WORK/pool-cpu.txt" "$pdir/sox.wav" "$pdir/cp.wav" "$pdir/sox48.wav" "$pdir/sr48.wav"
