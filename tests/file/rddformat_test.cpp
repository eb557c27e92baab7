// The display-data file as bytes: header, level 0 and the coarser levels, written by
// DataExtremaStream / DisplayFileWriter and compared with hand-computed goldens and with an
// independent whole-array model.

#include "file/RddModel.h"
#include "support/TestUtil.h"

#include "file/DataExtremaStream.h"
#include "file/DisplayFileWriter.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

using Channels = std::vector<std::vector<float>>;

// Feeds the channels in chunks of the given size through a writer on a file.
QByteArray writeRdd(const QString &path, const Channels &ch, int chunk)
{
    DisplayFileWriter w;
    EXPECT_EQ(w.create(path, int(ch.size()), 64), 0);
    const int frames = ch.empty() ? 0 : int(ch[0].size());
    std::vector<const float *> ptrs;
    for (const auto &c : ch)
        ptrs.push_back(c.data());
    for (int f = 0; f < frames; f += chunk)
        EXPECT_EQ(w.addData(std::min(chunk, frames - f), ptrs.data(), f), 0);
    EXPECT_EQ(w.close(), 0);
    return rmtest::readAll(path);
}

QByteArray le16(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) {
        char t[2];
        qToLittleEndian<int16_t>(int16_t(v), t);
        b.append(t, 2);
    }
    return b;
}

QByteArray header(int channels, int valueCount)
{
    QByteArray b;
    rddmodel::put32(b, 24);
    b.append("FDDR", 4);   // 0x52444446 little-endian
    rddmodel::put32(b, 0x00010001);
    rddmodel::put32(b, 64);
    rddmodel::put32(b, channels);
    rddmodel::put32(b, valueCount);
    return b;
}

TEST(RddFormat, HandComputedGoldens)
{
    rmtest::TempDir dir;
    // Given: no audio. Then: the bare header with value count 0.
    EXPECT_EQ(writeRdd(dir.file("empty.rdd"), Channels{{}}, 64), header(1, 0));

    // Given 64 frames of 0.5 in one channel: one level-0 pair and one level-1 pair.
    Channels half{std::vector<float>(64, 0.5f)};
    EXPECT_EQ(writeRdd(dir.file("half.rdd"), half, 64),
              header(1, 2) + le16({16384, 16384}) + le16({16384, 16384}));

    // Given 65 frames in two channels (ramp up on 0, ramp down on 1): two groups on level 0,
    // the second covering frame 64 alone; level 1 folds both.
    Channels two(2);
    for (int i = 0; i < 65; ++i) {
        two[0].push_back(i / 128.0f);     // 256 * i in 16 bits
        two[1].push_back(-i / 128.0f);
    }
    QByteArray expected = header(2, 8)
        + le16({0, 63 * 256, -63 * 256, 0})        // frames 0..63, channel 0 then 1
        + le16({64 * 256, 64 * 256, -64 * 256, -64 * 256}) // frame 64
        + le16({0, 64 * 256, -64 * 256, 0});        // level 1
    EXPECT_EQ(writeRdd(dir.file("two.rdd"), two, 7), expected);
}

TEST(RddFormat, SampleToSixteenBits)
{
    struct Case { float x; int16_t v; } cases[] = {
        {1.0f, 32767}, {-1.0f, -32768}, {1.5f, 32767}, {-1.5f, -32768}, {-0.99999f, -32767},
        {0.5f, 16384}, {1.0f / 32768 * 0.9f, 0}, {-1.0f / 32768 * 0.9f, 0}, {0.0f, 0},
        {std::nanf(""), 0}, {1e30f, 32767}, {-1e30f, -32768},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rdd::toDisplayValue(c.x), c.v) << c.x;
}

TEST(RddFormat, MatchesWholeArrayModelForAnyFeedChunking)
{
    // Enough frames for four levels and a level-0 write buffer that flushes several times,
    // three channels so that flushes split groups.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.2f, 1.2f);
    rmtest::TempDir dir;
    for (int frames : {63, 64, 4097, 200000}) {
        Channels ch(3, std::vector<float>(frames));
        for (auto &c : ch)
            for (float &s : c)
                s = d(rng);
        const QByteArray model = rddmodel::fileBytes(ch);
        for (int chunk : {1, 37, 64, 64000}) {
            SCOPED_TRACE(testing::Message() << frames << " frames, chunk " << chunk);
            EXPECT_EQ(writeRdd(dir.file("r.rdd"), ch, chunk), model);
        }
    }
}

TEST(RddFormat, FeedingValueByValueEqualsBlockFeeding)
{
    Channels ch(2, std::vector<float>(5000));
    for (int i = 0; i < 5000; ++i) {
        ch[0][i] = float(std::sin(i * 0.01));
        ch[1][i] = float(std::cos(i * 0.003)) * 0.7f;
    }
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    DataExtremaStream s(2, 64);
    ASSERT_EQ(s.createOnStream(&buf), 0);
    for (int i = 0; i < 5000; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(s.setMinMax(c, ch[c][i]), 0);
    ASSERT_EQ(s.close(), 0);
    EXPECT_EQ(buf.data(), rddmodel::fileBytes(ch));
}

TEST(RddFormat, ReusedDeviceLosesOlderTail)
{
    // A display-data file reopened without truncation for a shorter recording.
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    buf.write(QByteArray(10000, 'x'));
    Channels ch{std::vector<float>(640, 0.25f)};
    DisplayFileWriter w;
    ASSERT_EQ(w.createOnStream(&buf, 1, 64), 0);
    std::vector<const float *> p{ch[0].data()};
    ASSERT_EQ(w.addData(640, p.data(), 0), 0);
    ASSERT_EQ(w.close(), 0);
    EXPECT_EQ(buf.data(), rddmodel::fileBytes(ch));
}

TEST(RddFormat, CheckHeaderRefusesForeignHeaders)
{
    QByteArray good = header(2, 8);
    struct Case { const char *name; QByteArray bytes; int rc; } cases[] = {
        {"valid", good, 0},
        {"header size 25", QByteArray(good).replace(0, 1, "\x19"), -949},
        {"foreign magic", QByteArray(good).replace(4, 4, "RIFF"), -949},
        {"other version", QByteArray(good).replace(8, 1, "\x02"), -949},
        {"short", good.left(23), -949},
        {"empty", QByteArray(), -949},
    };
    for (const auto &c : cases) {
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        DisplayDataHeader h;
        EXPECT_EQ(DataExtremaStream::checkHeader(&b, h), c.rc) << c.name;
        if (c.rc == 0) {
            EXPECT_EQ(h.channels, 2);
            EXPECT_EQ(h.valueCount, 8);
            EXPECT_EQ(h.framesPerPair, 64);
        }
    }
}

TEST(RddFormat, OpeningUnwritablePathFails)
{
    rmtest::TempDir dir;
    DisplayFileWriter w;
    EXPECT_EQ(w.create(dir.file("missing/dir/x.rdd"), 1, 64), -982);
    DataExtremaStream s(1, 64);
    QBuffer ro;
    ro.open(QIODevice::ReadOnly);
    EXPECT_EQ(s.createOnStream(&ro), -984);
    QBuffer rw;
    rw.open(QIODevice::ReadWrite);
    EXPECT_EQ(s.createOnStream(&rw), 0);
    EXPECT_EQ(s.createOnStream(&rw), -977);
    EXPECT_EQ(s.close(), 0);
}

// Reads every channel of a level through the writer.
std::vector<std::vector<int16_t>> readLevel(DisplayFileWriter &w, int level, int channels, int64_t firstByte, int count)
{
    std::vector<std::vector<int16_t>> out(channels, std::vector<int16_t>(count + 2, -1));
    std::vector<int16_t *> p;
    for (auto &c : out)
        p.push_back(c.data());
    int n = w.read(level, firstByte, count, p.data(), 0);
    for (auto &c : out)
        c.resize(std::max(n, 0));
    return out;
}

TEST(RddFormat, WriterIsReadableWhileGrowing)
{
    rmtest::TempDir dir;
    const int C = 2;
    const int frames = 64 * 3000;   // 6000 level-0 pairs: past one 4096-value flush
    Channels ch(C, std::vector<float>(frames));
    for (int i = 0; i < frames; ++i) {
        ch[0][i] = float(std::sin(i * 0.001));
        ch[1][i] = float(((i * 7919) % 2001) - 1000) / 1000.0f;
    }
    const auto model = rddmodel::pyramid(ch);

    DisplayFileWriter w;
    ASSERT_EQ(w.create(dir.file("grow.rdd"), C, 64), 0);
    std::vector<const float *> p{ch[0].data(), ch[1].data()};

    // Fewer than 64 frames: nothing complete yet, on any level.
    ASSERT_EQ(w.addData(63, p.data(), 0), 0);
    EXPECT_TRUE(readLevel(w, 1, C, 0, 10)[0].empty());
    EXPECT_TRUE(readLevel(w, 2, C, 0, 10)[0].empty());

    // Ten pairs, all still in the write buffer.
    ASSERT_EQ(w.addData(64 * 10 - 63, p.data(), 63), 0);
    auto l = readLevel(w, 1, C, 0, 100);
    ASSERT_EQ(l[0].size(), 20u);
    for (int c = 0; c < C; ++c)
        EXPECT_TRUE(std::equal(l[c].begin(), l[c].end(), model[0][c].begin())) << c;

    // Everything fed: the first pairs come from the file, the last from the buffer.
    ASSERT_EQ(w.addData(frames - 640, p.data(), 640), 0);
    const int firstPair = 1000;
    l = readLevel(w, 1, C, int64_t(firstPair) * C * 2 * 2, 2 * 1500);
    ASSERT_EQ(l[0].size(), size_t(2 * 1500));
    for (int c = 0; c < C; ++c)
        EXPECT_TRUE(std::equal(l[c].begin(), l[c].end(), model[0][c].begin() + 2 * firstPair)) << c;

    // Level 2 holds the complete pairs fed so far (3000 / 32 = 93 of them).
    l = readLevel(w, 2, C, 0, 1000);
    ASSERT_EQ(l[0].size(), size_t(2 * 93));
    for (int c = 0; c < C; ++c)
        EXPECT_TRUE(std::equal(l[c].begin(), l[c].end(), model[1][c].begin())) << c;

    ASSERT_EQ(w.close(), 0);
    EXPECT_EQ(rmtest::readAll(dir.file("grow.rdd")), rddmodel::fileBytes(ch));
    // A closed writer has no levels left to read.
    EXPECT_TRUE(readLevel(w, 1, C, 0, 10)[0].empty());
}

} // namespace
