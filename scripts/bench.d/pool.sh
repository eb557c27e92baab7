# Audio brought into the pool (sourced by scripts/bench.sh), each against the tool doing the
# same work on the same input in this run:
# - pool-add of a 1-hour stereo 48 kHz WAV from outside the project, copied in, against sox
#   copying it (the import reads and writes every sample);
# - pool-copy-audio of that clip on its outside file against cp on the same disk;
# - pool-add of a 44.1 kHz file into a 48 kHz project against sox converting it, and against
#   the converter library's own tool at the same quality;
# - pool-merge of a 10-minute clip against real time (the ratio is the share of real time).
# BENCH_POOL_SECONDS shortens the long input for a quick look.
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

ours=$(wall bash -c "rm -rf '$work'; cp -r '$empty' '$work'; '$RMTOOL' arrctl '$work' pool-add '$long' --set audioInProjectDir=1")
ref=$(wall bash -c "rm -f '$pdir/sox.wav'; sox '$long' '$pdir/sox.wav'")
report "pool_add_${secs}s_vs_sox_copy" "$ours" "$ref"

ours=$(wall bash -c "rm -rf '$work'; cp -r '$outside' '$work'; '$RMTOOL' arrctl '$work' pool-copy-audio 0")
ref=$(wall bash -c "rm -f '$pdir/cp.wav'; cp '$long' '$pdir/cp.wav'")
report "pool_copy_audio_${secs}s_vs_cp" "$ours" "$ref"

ours=$(wall bash -c "rm -rf '$work'; cp -r '$empty' '$work'; '$RMTOOL' arrctl '$work' pool-add '$long44' --set audioInProjectDir=1")
ref=$(wall bash -c "rm -f '$pdir/sox48.wav'; sox '$long44' -r 48000 '$pdir/sox48.wav'")
report "pool_add_44k_to_48k_${secs}s_vs_sox_rate" "$ours" "$ref"
# The converter's own file tool at the quality the import uses (medium sinc).
ref=$(wall bash -c "rm -f '$pdir/sr48.wav'; sndfile-resample -to 48000 -c 1 '$long44' '$pdir/sr48.wav'")
report "pool_add_44k_to_48k_${secs}s_vs_sndfile_resample" "$ours" "$ref"

ours=$(wall bash -c "rm -rf '$work'; cp -r '$withten' '$work'; '$RMTOOL' arrctl '$work' pool-merge 0")
report pool_merge_10min_vs_real_time "$ours" 600
rm -rf "$work" "$pdir/sox.wav" "$pdir/cp.wav" "$pdir/sox48.wav" "$pdir/sr48.wav"
