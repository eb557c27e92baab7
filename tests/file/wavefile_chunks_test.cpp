// The chunk walk of the "wavefile" plug-in on files other programs and broken writers
// make: every size field at its extremes, overlapping and cut chunks, odd header variants,
// cue points and labels that do not pair up, big-endian RIFX.

#include "PluginFixture.h"
#include "WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rmtest;
using namespace wavbytes;

namespace {

// Feeds the wave plug-in files put together byte by byte and checks which of them it opens, how
// many frames it finds and which markers it reports. Whole files come from riff() and rf64()
// around kFmt and kAudio or variants of them; withSize() then falsifies a size field without
// touching the content. The cue point tests go through markersBehindAudio(), which writes a file,
// opens it and lets markerNames() turn each marker into "position:name", so that a case compares
// with a plain list of strings.
const QByteArray kFmt = chunk("fmt ", fmt(1, 2, 44100, 16));
const QByteArray kAudio = samples16(100, 2);

// Overwrites the four bytes behind one occurrence of id, counted from 0 by which, and keeps the
// length of the data, so that size field and content can disagree. The search covers all bytes,
// not just chunk headers, and needs id to occur in b.
QByteArray withSize(QByteArray b, const char *id, uint32_t size, int which = 0)
{
    int at = -1;
    for (int i = 0; i <= which; ++i)
        at = b.indexOf(id, at + 1);
    QByteArray s;
    put32(s, size);
    b.replace(at + 4, 4, s);
    return b;
}

std::vector<std::string> markerNames(AudioFile &f)
{
    // At most 127 characters of a name fit beside the closing zero; the case with the overlong
    // label counts on this cut.
    char buf[128] = "";
    EXPECT_EQ(f.getParam("MarkerCount", buf, sizeof buf), 0);
    std::vector<std::string> names;
    // n is taken once at the start because buf is reused for the names inside the loop.
    for (int i = 0, n = std::atoi(buf); i < n; ++i) {
        const std::string key = "Marker[" + std::to_string(i) + "]";
        char pos[32] = "";
        EXPECT_EQ(f.getParam(key.c_str(), pos, sizeof pos), 0);
        EXPECT_EQ(f.getParam((key + ".name").c_str(), buf, sizeof buf), 0);
        names.push_back(std::string(pos) + ":" + buf);
    }
    return names;
}

// The markers ("position:name") of a file with the chunks behind its audio.
std::vector<std::string> markersBehindAudio(const QByteArray &behind)
{
    TempDir dir;
    if (!writeAll(dir.file("m.wav"), riff(kFmt + chunk("data", kAudio) + behind))) {
        // ASSERT macros return without a value and do not compile in a function with a result, so
        // the failure is recorded by hand.
        ADD_FAILURE() << "cannot write " << dir.file("m.wav").toStdString();
        return {};
    }
    int rc = 0;
    auto f = openWith(linearWave(), dir.file("m.wav"), rc);
    EXPECT_EQ(rc, 0);
    return f && rc == 0 ? markerNames(*f) : std::vector<std::string>{};
}

} // namespace

// Every case must end at once with 0 or -982; when it opens, the audio that is there reads
// right.
TEST(WaveChunkWalk, SurvivesSizesAndLayoutsOfBrokenWriters)
{
    const QByteArray plain = riff(kFmt + chunk("data", kAudio));
    const QByteArray marked = riff(kFmt + chunk("data", kAudio) + cue({{1, 5}}) + labels({{1, "a"}}));
    // The LIST chunk lies before the audio here but behind it in marked: a broken size in front
    // keeps the walk from reaching data and gives -982, while one behind the audio still opens
    // with 100 frames.
    const QByteArray list = riff(kFmt + info("x") + chunk("data", kAudio));
    const uint32_t max32 = 0xFFFFFFFFu;
    // Chunks start at even offsets, so a chunk of three bytes needs a pad byte; without it the
    // walk steps one byte too far and misses data. A fmt chunk of 14 bytes ends before the bits
    // per sample. ~0 - 67 is 2^64 - 68, which in 64-bit sums means 68 bytes backwards: from a data
    // start at 80 that is offset 12, the first chunk, and a walk that followed it would go in
    // circles.
    struct Case {
        const char *what;
        QByteArray bytes;
        int rc;
        int frames; // when rc is 0
    } cases[] = {
        {"RIFF size 0", withSize(plain, "RIFF", 0), 0, 100},
        {"RIFF size 2^32-1", withSize(plain, "RIFF", max32), 0, 100},
        {"data size 2^32-1", withSize(plain, "data", max32), 0, 100},
        {"fmt size 0", withSize(plain, "fmt ", 0), -982, 0},
        {"fmt size 2^32-1", withSize(plain, "fmt ", max32), -982, 0},
        {"cue size 0", withSize(marked, "cue ", 0), 0, 100},
        {"cue size 2^32-1", withSize(marked, "cue ", max32), 0, 100},
        {"LIST behind the audio 2^32-1", withSize(marked, "LIST", max32), 0, 100},
        {"LIST before the audio 0", withSize(list, "LIST", 0), -982, 0},
        {"LIST before the audio 2^32-1", withSize(list, "LIST", max32), -982, 0},
        {"chunk running past the end behind the audio", riff(kFmt + chunk("data", kAudio) + chunk("zzzz", "abc", 1000)),
         0, 100},
        // Behind a data chunk that ends the RIFF lies audio (a take cut off between two
        // header updates), never chunks: its 12 bytes are three more frames.
        {"bytes behind a RIFF that ends with the audio", plain + chunk("zzzz", "abc", 1000), 0, 103},
        {"odd chunk without its pad byte before the audio",
         riff(kFmt + chunk("odd ", "abc", -1, false) + chunk("data", kAudio)), -982, 0},
        {"odd chunk with its pad byte before the audio", riff(kFmt + chunk("odd ", "abc") + chunk("data", kAudio)), 0,
         100},
        {"fmt of 14 bytes", riff(chunk("fmt ", fmt(1, 2, 44100, 16, 14)) + chunk("data", kAudio)), -982, 0},
        {"fmt of 18 bytes", riff(chunk("fmt ", fmt(1, 2, 44100, 16, 18)) + chunk("data", kAudio)), 0, 100},
        {"fmt of 40 bytes", riff(chunk("fmt ", fmt(0xFFFE, 2, 44100, 16, 40)) + chunk("data", kAudio)), 0, 100},
        {"fmt of 100 bytes", riff(chunk("fmt ", fmt(1, 2, 44100, 16, 100)) + chunk("data", kAudio)), 0, 100},
        {"0 channels", riff(chunk("fmt ", fmt(1, 0, 44100, 16)) + chunk("data", kAudio)), -982, 0},
        {"0 rate", riff(chunk("fmt ", fmt(1, 2, 0, 16)) + chunk("data", kAudio)), -982, 0},
        {"RF64 data size 0 (a crashed recorder)", rf64(fmt(1, 2, 44100, 16), kAudio, 0), 0, 100},
        {"RF64 data size 2^32-1", rf64(fmt(1, 2, 44100, 16), kAudio, max32), 0, 100},
        {"RF64 data size 2^63", rf64(fmt(1, 2, 44100, 16), kAudio, uint64_t(1) << 63), -982, 0},
        {"RF64 data size 2^64-1", rf64(fmt(1, 2, 44100, 16), kAudio, ~uint64_t(0)), -982, 0},
        {"RF64 data size leading back to the first chunk", rf64(fmt(1, 2, 44100, 16), kAudio, ~uint64_t(0) - 67), -982, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(writeAll(dir.file("x.wav"), c.bytes));
        int rc = 0;
        auto f = openWith(linearWave(), dir.file("x.wav"), rc);
        ASSERT_EQ(rc, c.rc);
        if (rc != 0)
            continue;
        ASSERT_EQ(f->Length(), c.frames);
        const auto got = readAllFrames(*f);
        // Frame 99 is the last one kAudio holds, also in the case that finds 103 frames. Its
        // second channel is 99 * 2 - 1000 = -802, so a wrong start or frame size shows here.
        EXPECT_EQ(got[1][99], float(int16_t(99 * 2 - 1000)) / 32768.0f);
    }
}

// A zero block align leaves libsndfile to refuse or to read; either way the open ends.
TEST(WaveChunkWalk, ZeroBlockAlignEnds)
{
    QByteArray f = fmt(1, 2, 44100, 16);
    // Bytes 12 and 13 follow the format tag, channel count, rate and byte rate (2 + 2 + 4 + 4) and
    // hold the block align.
    f[12] = 0;
    f[13] = 0;
    TempDir dir;
    ASSERT_TRUE(writeAll(dir.file("x.wav"), riff(chunk("fmt ", f) + chunk("data", kAudio))));
    int rc = 0;
    auto file = openWith(linearWave(), dir.file("x.wav"), rc);
    EXPECT_TRUE(rc == 0 || rc == -982) << rc;
}

TEST(WaveChunkWalk, CuePointsAndLabelsPairByIdOnly)
{
    // cue() takes pairs of id and position, labels() pairs of id and name; the expected list is in
    // order of position. Of several labels for one id the last counts, cue points sharing an id
    // all get its label, and a cue point without a label has an empty name. With the false cue
    // count the chunk is still 28 bytes, 4 for the count and 24 for one entry, so one marker comes
    // out.
    struct Case {
        const char *what;
        QByteArray behind;
        std::vector<std::string> expect;
    } cases[] = {
        {"labels in another order", cue({{9, 30}, {4, 10}, {6, 20}}) + labels({{6, "b"}, {4, "a"}, {9, "c"}}),
         {"10:a", "20:b", "30:c"}},
        {"repeated cue id", cue({{1, 10}, {1, 20}}) + labels({{1, "x"}}), {"10:x", "20:x"}},
        {"label without cue, cue without label", cue({{1, 10}, {2, 20}}) + labels({{1, "eins"}, {5, "fünf"}}),
         {"10:eins", "20:"}},
        {"a later label of an id counts", cue({{1, 10}}) + labels({{1, "alt"}, {1, "neu"}}), {"10:neu"}},
        {"Latin-1 name", cue({{1, 10}}) + labels({{1, "\xC4nderung"}}), {"10:Änderung"}},
        {"name without terminating zero",
         cue({{1, 10}}) + chunk("LIST", QByteArray("adtl") + chunk("labl", QByteArray("\1\0\0\0Ende", 8))), {"10:Ende"}},
        {"cue count beyond its entries", withSize(cue({{1, 10}}), "cue ", 28).replace(8, 4, QByteArray("\xff\xff\xff\xff", 4)),
         {"10:"}},
        {"labels before their cue points", labels({{2, "b"}, {1, "a"}}) + cue({{1, 10}, {2, 20}}), {"10:a", "20:b"}},
        {"a second cue chunk behind the labels", cue({{1, 10}}) + labels({{1, "a"}, {2, "b"}}) + cue({{2, 5}}),
         {"5:b", "10:a"}},
        {"equal times keep the cue order", cue({{3, 20}, {1, 10}, {2, 20}, {4, 10}}) + labels({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}),
         {"10:a", "10:d", "20:c", "20:b"}},
        {"ids and times in different orders",
         cue({{5, 30}, {2, 10}, {9, 20}, {2, 40}}) + labels({{9, "neun"}, {2, "zwei"}, {5, "fünf"}}),
         {"10:zwei", "20:neun", "30:fünf", "40:zwei"}},
        {"a label longer than a read block", cue({{1, 10}, {2, 20}}) + labels({{1, std::string(70000, 'x')}, {2, "danach"}}),
         {"10:" + std::string(127, 'x'), "20:danach"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(markersBehindAudio(c.behind), c.expect);
    }
}

// Big-endian WAV as sox writes it reads as the same samples as the little-endian original.
TEST(WaveChunkWalk, ReadsBigEndianRifx)
{
    TempDir dir;
    const QByteArray le = riff(chunk("fmt ", fmt(1, 2, 22050, 16)) + chunk("data", samples16(300, 2)) + cue({{1, 42}})
                               + labels({{1, "Mitte"}}));
    // Chunk sizes, fmt fields, samples, cue points and labels all change their byte order, hence
    // the flag in each call.
    const QByteArray be = riff(chunk("fmt ", fmt(1, 2, 22050, 16, 16, 1, true), -1, true, true)
                                   + chunk("data", samples16(300, 2, true), -1, true, true) + cue({{1, 42}}, true)
                                   + labels({{1, "Mitte"}}, true),
                               "RIFX", true);
    ASSERT_TRUE(writeAll(dir.file("le.wav"), le));
    ASSERT_TRUE(writeAll(dir.file("be.wav"), be));
    std::vector<QString> files = {dir.file("be.wav")};
    if (haveTool("sox")) {
        ASSERT_EQ(run("sox", {dir.file("le.wav"), "-B", dir.file("sox-be.wav")}).exitCode, 0);
        // Makes sure sox really wrote RIFX; a little-endian file would pass the comparison below
        // without testing the byte order.
        ASSERT_EQ(readAll(dir.file("sox-be.wav")).left(4), "RIFX");
        files.push_back(dir.file("sox-be.wav"));
    }
    int rc = 0;
    auto ref = openWith(linearWave(), dir.file("le.wav"), rc);
    ASSERT_EQ(rc, 0);
    const auto want = readAllFrames(*ref);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        auto f = openWith(linearWave(), path, rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(f->SampleRate(), 22050);
        ASSERT_EQ(f->Length(), 300);
        EXPECT_EQ(readAllFrames(*f), want);
    }
    auto f = openWith(linearWave(), dir.file("be.wav"), rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(markerNames(*f), std::vector<std::string>{"42:Mitte"});
}

// Many cue points with labels in reverse id order: every name finds its cue point.
TEST(WaveChunkWalk, ManyMarkersPairUp)
{
    std::vector<std::pair<uint32_t, uint32_t>> cues;
    std::vector<std::pair<uint32_t, std::string>> names;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // Cue i has id i + 1 at frame i, while the labels run from id n down to 1, so the two
        // lists meet only through the id: marker 997 must read "997:M998". The positions go far
        // beyond the 100 frames of audio and are kept all the same.
        cues.emplace_back(uint32_t(i + 1), uint32_t(i));
        names.emplace_back(uint32_t(n - i), "M" + std::to_string(n - i));
    }
    const auto got = markersBehindAudio(cue(cues) + labels(names));
    ASSERT_EQ(got.size(), std::size_t(n));
    for (int i = 0; i < n; i += 997)
        EXPECT_EQ(got[std::size_t(i)], std::to_string(i) + ":M" + std::to_string(i + 1));
}

// Cue points at times spread over all 32 bits, some at the same time, numbered against
// their order in the file: the markers come in time order, those of one time in cue order,
// each with its own label.
TEST(WaveChunkWalk, ManyMarkersInTimeOrder)
{
    const uint32_t n = 30000;
    std::vector<std::pair<uint32_t, uint32_t>> cues;
    std::vector<std::pair<uint32_t, std::string>> names;
    for (uint32_t i = 0; i < n; ++i) {
        // Ids fall from 90000 to 3 in steps of 3, so neither their order nor their value serves as
        // an index into the cue list.
        const uint32_t id = 3 * (n - i);
        // The product modulo 2^32 scatters the positions: i = 1 gives 2654435761, above the signed
        // range, and i = 2 gives 1013904226. Every fifth cue repeats the position before it; i = 0
        // takes the other branch, so cues.back() has an element to return.
        const uint32_t pos = i % 5 == 4 ? cues.back().second : i * 2654435761u;
        cues.emplace_back(id, pos);
        names.emplace_back(id, "M" + std::to_string(id));
    }
    std::vector<std::pair<uint32_t, uint32_t>> want = cues;
    // The stable sort keeps the cue order at equal times: cues 3 and 4 share a position, and id
    // 89991 must come before 89988 although it is larger.
    std::stable_sort(want.begin(), want.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    const auto got = markersBehindAudio(cue(cues) + labels(names));
    ASSERT_EQ(got.size(), std::size_t(n));
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], std::to_string(want[i].second) + ":M" + std::to_string(want[i].first)) << i;
}
