# Cutting a stretch out of a clip of 1,000 regions and 5,000 envelope nodes: a 1 s cut in
# the middle (the target is under 50 ms) and a cut of half the clip, each the median of 9
# runs timed in-process on a fresh clip. The reference is sox splicing one second out of
# 250 s of audio, the work of the same cut made on the samples instead of the document.
"$BENCH_BIN/cut_bench" --report | sed 's/^/# /'
cut_src="$BENCH_WORK/cut_src.wav"
[ -f "$cut_src" ] || sox -n -r 48000 -c 1 -b 16 "$cut_src" synth 250 pinknoise vol 0.5 >/dev/null 2>&1
ours=$("$BENCH_BIN/cut_bench" --report | awk '/^skip_1s_/{print $2}')
ref=$(wall sox -D "$cut_src" "$BENCH_WORK/cut_splice.wav" trim 0 =125 =126)
report cut_skip_1s_of_1000_regions_vs_sox_splice_250s "$ours" "$ref"
