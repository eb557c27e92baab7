# One block of a float low-pass whose state decayed into the subnormal range while its
# input is silence (engine_bench's BM_DecayingIirInSilence), computed as the processor does
# by default against flush-to-zero and denormals-are-zero, which every audio callback and
# render block sets. The ratio is what a quiet passage costs without them (many times the
# work on x86); with them the block costs what a loud one does.
csv=$("$BENCH_BIN/engine_bench" --benchmark_filter='BM_DecayingIirInSilence' --benchmark_format=csv \
      --benchmark_min_time=0.2 2>/dev/null)
# real_time of each row, in ns (the default unit), as seconds.
plain=$(echo "$csv" | awk -F, '/BM_DecayingIirInSilence\/0"?,/ { printf "%.9f", $3 / 1e9 }')
ftz=$(echo "$csv" | awk -F, '/BM_DecayingIirInSilence\/1"?,/ { printf "%.9f", $3 / 1e9 }')
if [ -n "$plain" ] && [ -n "$ftz" ]; then
  report iir_silence_block_without_vs_with_ftz "$plain" "$ftz"
else
  echo "denormals skipped: engine_bench gave no BM_DecayingIirInSilence rows" >&2
fi
