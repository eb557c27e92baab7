# Open of a WAV file with 100,000 cue points, each with a label, against soxi reading the
# same file's header (sourced by scripts/bench.sh). Target: our open under 0.2 s.
mk_wav="$BENCH_WORK/markers_100k.wav"
if [ ! -f "$mk_wav" ]; then
  perl -e '
    my $n = 100000;
    my $data = "\0" x 96000;                              # 1 s of 48 kHz mono 16 bit
    my $cue = pack("V", $n);
    my $adtl = "adtl";
    for my $i (1 .. $n) {
      $cue .= pack("VVa4VVV", $i, $i - 1, "data", 0, 0, ($i * 7) % 48000);
      my $name = "Marke $i";
      my $body = pack("V", $i) . $name . "\0";
      $adtl .= "labl" . pack("V", length $body) . $body . (length($body) % 2 ? "\0" : "");
    }
    my $chunks = "fmt " . pack("VvvVVvv", 16, 1, 1, 48000, 96000, 2, 16)
               . "data" . pack("V", length $data) . $data
               . "cue " . pack("V", length $cue) . $cue
               . "LIST" . pack("V", length $adtl) . $adtl;
    print "RIFF" . pack("V", 4 + length $chunks) . "WAVE" . $chunks;
  ' > "$mk_wav"
fi
ours=$(wall "$RMTOOL" info "$mk_wav")
ref=$(wall soxi "$mk_wav")
report markers_open_100k "$ours" "$ref"
# The same samples without the cue and label chunks: what the markers add to the open.
plain_wav="$BENCH_WORK/markers_none.wav"
if [ ! -f "$plain_wav" ]; then
  perl -e '
    my $data = "\0" x 96000;
    my $chunks = "fmt " . pack("VvvVVvv", 16, 1, 1, 48000, 96000, 2, 16) . "data" . pack("V", length $data) . $data;
    print "RIFF" . pack("V", 4 + length $chunks) . "WAVE" . $chunks;
  ' > "$plain_wav"
fi
report markers_open_100k_vs_without "$ours" "$(wall "$RMTOOL" info "$plain_wav")"
if [ "$(echo "$ours >= 0.2" | bc -l)" = 1 ]; then
  echo "markers_open_100k: $ours s, over the 0.2 s target" >&2
fi
