# XML layer: write a 10,000-clip arrangement, then read it through our handlers, through a
# plain QXmlStreamReader pass, and with xmllint's streaming parser as the reference.
xml_file="$BENCH_WORK/xml_arranger.xml"
"$BENCH_BIN/xml_bench" --write "$xml_file" 10000
ours=$(wall "$BENCH_BIN/xml_bench" --read "$xml_file")
plain=$(wall "$BENCH_BIN/xml_bench" --plain "$xml_file")
ref=$(wall xmllint --noout --stream "$xml_file")
report xml_read_vs_xmllint "$ours" "$ref"
# The layer's own cost over the bare reader; the target is below 2.
report xml_read_vs_plain_qxmlstreamreader "$ours" "$plain"
