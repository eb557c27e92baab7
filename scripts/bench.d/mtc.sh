# MIDI time code on a JACK server with the dummy driver (48000 Hz, 256 frames), ticked by
# PortTime's real 1 ms timer for 60 s at 25 frames per second: each quarter frame's send
# time against the moment the stream sounds its position (limits: mean 0.5 ms, largest
# 1.5 ms; sourced by scripts/bench.sh). The timing figures come from rmtool's last line, the
# server's own steadiness (lost cycles, DAC-time jumps) from its "stream:" line.
tdir="$BENCH_WORK/mtc"
mkdir -p "$tdir"
[ -f "$tdir/one.wav" ] || sox -n -r 48000 -b 16 -c 2 "$tdir/one.wav" synth 1 sine 440 vol 0.1
"$RMTOOL" arrange "$tdir/arr.xml" "$tdir/one.wav" >/dev/null
out=$("$RMTOOL" mtc "$tdir/arr.xml" --mode 2 --seconds 60 --jack 2>/dev/null)
echo "mtc_jack_25fps_60s $(sed -n 's/^timing: //p' <<<"$out") limits mean 0.5 max 1.5"
echo "mtc_jack_stream_60s $(sed -n 's/^stream: //p' <<<"$out")"
