# Command system: a journalled command (written, flushed and, being a completed step,
# synced) against a plain write+flush and a plain write+fdatasync of the same bytes; the
# replay of a 10,000-command journal against xmllint's streaming parse of the same
# elements (the target is under 2 s); and the in-process figures of the drag (under
# 50 ms), group undo and redo (under 100 ms each) and one command with its sync.
cmd_journal="$BENCH_WORK/command_exec.xml.log"
ours=$(wall "$BENCH_BIN/command_bench" --execute "$cmd_journal" 5000)
plain=$(wall "$BENCH_BIN/command_bench" --plain "$BENCH_WORK/command_plain.log" 5000)
plain_sync=$(wall "$BENCH_BIN/command_bench" --plain-sync "$BENCH_WORK/command_plain_sync.log" 5000)
report command_execute_5000_vs_plain_write_flush "$ours" "$plain"
report command_execute_5000_vs_plain_write_fdatasync "$ours" "$plain_sync"

replay_journal="$BENCH_WORK/command_replay.xml.log"
"$BENCH_BIN/command_bench" --journal "$replay_journal" 10000
# xmllint needs one root around the journal's elements.
wrapped="$BENCH_WORK/command_replay_wrapped.xml"
{ echo "<journal>"; tail -n +2 "$replay_journal"; echo "</journal>"; } > "$wrapped"
ours=$(wall "$BENCH_BIN/command_bench" --replay "$replay_journal")
ref=$(wall xmllint --noout --stream "$wrapped")
report command_replay_10000_vs_xmllint "$ours" "$ref"

"$BENCH_BIN/command_bench" --report | sed 's/^/# /'
