# Ten minutes of recording through the recording window on the JACK dummy server (48 kHz,
# 1024 frames per period), its inputs fed by jack_simple_client's sine through jack_connect
# (sourced by scripts/bench.sh). Beside it in the same graph, jack_rec records the same sine
# for the same time: the reference for what the machine's scheduling allows. Prints the
# recorded frames against 600 s, the xruns the server logged (all, then those it blamed on
# our client, on jack_rec and on the sine client), whether the disk pass fell behind and
# lost blocks ("ring-full", -995), the longest disk pass against the 1365 ms the recorder's
# ring holds at 48 kHz, the window's error lines and the recording's peak (a silent file
# would mean nothing was fed). The server is started and stopped by its PID.
seconds="${RECWIN_JACK_SECONDS:-600}"
jdir="$BENCH_WORK/recwin-jack"
rm -rf "$jdir"
mkdir -p "$jdir/out"
jname="rmbench-$$"
jackd -n "$jname" -d dummy -r 48000 -p 1024 >"$jdir/jackd.log" 2>&1 &
jpid=$!
export JACK_DEFAULT_SERVER="$jname"
if jack_wait -w -t 10 >/dev/null 2>&1; then
  jack_simple_client >/dev/null 2>&1 &
  spid=$!
  jack_wait -w -t 5 >/dev/null 2>&1
  for _ in $(seq 1 50); do
    jack_lsp 2>/dev/null | grep -q '^jack_simple_client:output2$' && break
    sleep 0.1
  done
  jack_rec -f "$jdir/out/reference.wav" -d "$seconds" -b 32 \
    jack_simple_client:output1 jack_simple_client:output2 >/dev/null 2>&1 &
  rpid=$!
  # The window's PortAudio client comes up once the recording starts.
  (
    for _ in $(seq 1 200); do
      if jack_lsp 2>/dev/null | grep -q '^PortAudio:in_1$'; then
        jack_connect jack_simple_client:output1 PortAudio:in_0
        jack_connect jack_simple_client:output2 PortAudio:in_1
        break
      fi
      sleep 0.1
    done
  ) &
  cpid=$!
  s=$(date +%s.%N)
  "$RMTOOL" recwin "$jdir/out" --source "jack:$jname" --seconds "$seconds" >"$jdir/out.txt" 2>"$jdir/err.txt"
  e=$(date +%s.%N)
  wait "$cpid" 2>/dev/null || true
  wait "$rpid" 2>/dev/null || true
  kill "$spid" 2>/dev/null || true
  wait "$spid" 2>/dev/null || true
  frames=$(sed -n 's/^file: .*\t//p' "$jdir/out.txt" | paste -sd+ | bc)
  xruns=$(grep -ci xrun "$jdir/jackd.log" || true)
  ours=$(grep -c 'XRun: client = PortAudio ' "$jdir/jackd.log" || true)
  theirs=$(grep -c 'XRun: client = jackrec ' "$jdir/jackd.log" || true)
  sine=$(grep -c 'XRun: client = jack_simple_client ' "$jdir/jackd.log" || true)
  ring=$(sed -n 's/^ring-full: //p' "$jdir/out.txt")
  pass=$(sed -n 's/^disk-pass-max-ms: //p' "$jdir/out.txt")
  errors=$(grep -c '^log: error' "$jdir/out.txt" || true)
  first=$(sed -n 's/^file: \(.*\)\t.*/\1/p' "$jdir/out.txt" | head -1)
  peak=$(sox "$first" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
  printf 'recwin_jack_%ss frames %s of %s, xruns %s (ours %s, jack_rec %s, sine client %s), ring-full %s, longest disk pass %s ms of 1365 ms, errors %s, peak %s, wall %.1f s\n' \
    "$seconds" "$frames" "$((seconds * 48000))" "$xruns" "$ours" "$theirs" "$sine" "$ring" "$pass" "$errors" "$peak" "$(echo "$e - $s" | bc -l)"
else
  echo "recwin_jack_${seconds}s: the JACK server did not come up"
fi
kill "$jpid" 2>/dev/null || true
wait "$jpid" 2>/dev/null || true
unset JACK_DEFAULT_SERVER
rm -rf "$jdir/out"
