# Local conversations and the older editor's imports:
# - a poke and a request to the fake DIGAS program, each its own conversation, against a
#   bare local socket that opens, sends and reads twice; target: median below 5 ms;
# - a generated 10 MB ".arr" imported and saved (rmtool spooledit) against xmllint --noout
#   of the same file; target below 2 s.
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
rm -rf "$ddir/out"
