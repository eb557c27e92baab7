# Local conversations and the older editor's imports:
# - a poke and a request to the fake DIGAS program, each its own conversation, against a
#   bare local socket that opens, sends and reads twice; target: median below 5 ms;
# - a generated 10 MB ".arr" imported and saved (rmtool spooledit) against xmllint --noout
#   of the same file; target below 2 s; on a loaded machine the wall clock follows the load,
#   so a "_cpu" line adds the median user plus system seconds of five runs of each side;
# - a generated ".arg" of 1000 samples over 100 clip files with raw audio imported and saved,
#   against its 2 s target;
# - 1000 DIGAS hand-overs worked off one per 40 ms tick (rmtool dde queue): the rate against
#   the tick's 25 per second, and the longest tick's work against its 50 ms budget;
# - a SPOOLdb hand-over of 10 min of stereo rendered into the file the database names
#   (rmtool spooldb-mix against the fake SPOOLdb) against sox copying the same file; target
#   ratio at most 2.
# cpu_median <runs> <command...>: the median user + system seconds of several runs (empty
# without /usr/bin/time).
cpu_median() {
  [ -x /usr/bin/time ] || return 0
  local n=$1 f="$BENCH_WORK/dde-cpu.txt"
  shift
  for _ in $(seq "$n"); do
    /usr/bin/time -o "$f" -f '%U %S' "$@" >/dev/null 2>&1
    awk '{ printf "%.4f\n", $1 + $2 }' "$f"
  done | sort -n | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] }'
}

ddir="$BENCH_WORK/dde"
mkdir -p "$ddir/run"
chmod 700 "$ddir/run"
export XDG_RUNTIME_DIR="$ddir/run"
peer="$(dirname "$RMTOOL")/rmpeer-digas"
"$peer" --service Bench --log "$ddir/peer.log" --seconds 120 >/dev/null &
ppid=$!
sleep 1
out=$("$RMTOOL" dde bench Bench 200)
kill "$ppid" 2>/dev/null || true
ours=$(echo "$out" | sed -n 's/^roundtrip-median-ms: //p')
ref=$(echo "$out" | sed -n 's/^echo-median-ms: //p')
report dde_poke_request_median_ms_vs_socket_echo "$ours" "$ref"

arr="$ddir/big/big.arr"
mkdir -p "$ddir/big"
[ -s "$ddir/big/a.wav" ] || sox -n -r 48000 -c 1 -b 16 "$ddir/big/a.wav" synth 10 sine 440
if [ ! -s "$arr" ]; then
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<Arrangement><Frequency>48000</Frequency>'
    for t in $(seq 0 15); do
      echo "<Track index=\"$t\"><Title>Spur $t</Title>"
      for c in $(seq 0 1999); do
        echo "<TrackObject><StartLocator>$((c * 1000))</StartLocator><Description>Clip $c</Description><Region index=\"0\"><FirstSample>0</FirstSample><LastSample>900</LastSample><BlendLength>0</BlendLength><Filename>a.wav</Filename></Region><Marker><Locator>10</Locator><Type>Name</Type><Param>Marke $c mit etwas Text, damit die Datei wächst</Param></Marker></TrackObject>"
      done
      echo '</Track>'
    done
    echo '</Arrangement>'
  } > "$arr"
fi
ours=$(wall "$RMTOOL" spooledit "$arr" "$ddir/out")
ref=$(wall xmllint --noout "$arr")
report spooledit_arr_import_vs_xmllint "$ours" "$ref"
ours=$(cpu_median 5 "$RMTOOL" spooledit "$arr" "$ddir/out")
ref=$(cpu_median 5 xmllint --noout "$arr")
[ -n "$ours" ] && [ -n "$ref" ] && report spooledit_arr_import_vs_xmllint_cpu "$ours" "$ref"
rm -rf "$ddir/out"

# The older editor's text arrangement: 100 clip files over raw stereo audio, 1000 samples.
argdir="$ddir/arg"
if [ ! -s "$argdir/big.arg" ]; then
  mkdir -p "$argdir"
  sox -n -r 44100 -c 2 -b 16 -e signed -t raw "$argdir/c0.tds" synth 10000s sine 400
  for c in $(seq 0 99); do
    [ "$c" = 0 ] || cp "$argdir/c0.tds" "$argdir/c$c.tds"
    printf 'file="c%d"\r\nname="Clip %d"\r\nstereo=1\r\nrate=44100\r\nlength=10000\r\n.def\r\n"Mitte"=5000\r\n.vol\r\nat=100 vol=32768 type=1\r\n.pan\r\n.seq\r\n[L ifloc=1000 setloc=5000\r\n.end\r\n' \
      "$c" "$c" > "$argdir/c$c.spf"
  done
  {
    printf '.globals\r\nmtname="Bench"\r\nmtfreq=44100\r\n.samples\r\n'
    for s in $(seq 0 999); do
      printf '.sample cutterfile="c%d.spf" startloc=%d tracknr=%d vol=4096 playmode="normal"\r\n' \
        $((s % 100)) $((s / 8 * 12000)) $((s % 8))
    done
    printf '.trackinfo\r\n'
    for t in $(seq 0 7); do printf 'nr:%d name:"Spur %d" playmode:"normal" solo:"no"\r\n' "$t" "$t"; done
  } > "$argdir/big.arg"
fi
ours=$(wall "$RMTOOL" spooledit "$argdir/big.arg" "$ddir/argout")
report spooledit_arg_1000_samples_vs_2s_target "$ours" 2
rm -rf "$ddir/argout"

# The queue of DIGAS hand-overs at the UI timer's pace.
[ -s "$ddir/q.wav" ] || sox -n -r 48000 -c 2 -b 16 "$ddir/q.wav" synth 1 sine 440
out=$("$RMTOOL" dde queue 1000 "$ddir/q.wav" --tick-ms 40)
[ "$(echo "$out" | sed -n 's/^handled: //p')" = 1000 ] || echo "dde_queue: not every hand-over was handled"
rate=$(echo "$out" | sed -n 's/^rate-per-s: //p')
longest=$(echo "$out" | sed -n 's/^longest-tick-ms: //p')
report dde_queue_handovers_per_s_vs_25 "$rate" 25
report dde_queue_longest_tick_ms_vs_50ms "$longest" 50

# A SPOOLdb render of 10 minutes of stereo beside sox copying it.
[ -s "$ddir/long.wav" ] || sox -n -r 48000 -c 2 -b 16 "$ddir/long.wav" synth 600 sine 440 sine 660 gain -3
speer="$(dirname "$RMTOOL")/rmpeer-spooldb"
"$speer" --log "$ddir/spooldb.log" --on-new "save:$ddir/rendered" --id 1 --seconds 300 >/dev/null &
spid=$!
sleep 1
# A hand-over that did not render would time nothing but its failure.
if "$RMTOOL" spooldb-mix "$ddir/long.wav" --title Bench --timeout 120 | grep -q '^answer: Ok 1,28800000$'; then
  ours=$(wall "$RMTOOL" spooldb-mix "$ddir/long.wav" --title Bench --timeout 120)
  ref=$(wall sox "$ddir/long.wav" "$ddir/copy.wav")
  report spooldb_render_10min_stereo_vs_sox "$ours" "$ref"
else
  echo "spooldb_render_10min_stereo_vs_sox failed"
fi
kill "$spid" 2>/dev/null || true
rm -f "$ddir/rendered.wav" "$ddir/copy.wav"
