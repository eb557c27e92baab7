// One audio file object under several readers and a writer: clips of the same path get the
// same file from the factory, and the engine, the display-data build and a recorder reach
// it from different threads. Every frame is checked against the value it must have.

#include "doc/ClipTestFiles.h"

#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/WritableClipDoc.h"
#include "file/AudioFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

// A value no other frame of the file shares (a multiplicative hash of the index), the
// second channel its complement: a block read from the wrong place or the wrong channel
// cannot pass.
int16_t patternSample(int64_t frame, int channel)
{
    const uint16_t h = uint16_t((uint32_t(frame) * 2654435761u) >> 16);
    return int16_t(channel == 0 ? h : uint16_t(~h));
}

float patternValue(int64_t frame, int channel)
{
    return float(patternSample(frame, channel)) * cliptest::kScale;
}

// Frames [first, first + count) of buf against the pattern at file frame fileFirst.
bool matches(const SampleBuffer &buf, int32_t count, int64_t fileFirst)
{
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < count; ++i)
            if (buf.channel(c)[i] != patternValue(fileFirst + i, c))
                return false;
    return true;
}

class SharedFileThreads : public cliptest::ClipFixture {
protected:
    QString patternWav(const QString &name, int frames)
    {
        QByteArray raw;
        raw.reserve(frames * 4);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                const int16_t v = patternSample(i, c);
                raw.append(reinterpret_cast<const char *>(&v), 2);
            }
        const QString path = dir.file(name);
        EXPECT_TRUE(rmtest::writeAll(path + ".raw", raw));
        const auto r = rmtest::run("sox", {"-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", "-L",
                                           path + ".raw", path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path;
    }

    AudioFormat stereoWave()
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = 48000;
        f.channels = 2;
        f.sampleFormat = SampleFormatCode::Int16;
        f.byteOrder = 0;
        return f;
    }
};

TEST_F(SharedFileThreads, TwoClipsOfOneFileReadOnTwoThreadsSampleExact)
{
    // Given two clips whose regions lie in different halves of one file, and a third
    // reader going through the file object directly, as the display-data build does
    constexpr int kHalf = 200000;
    const QString wav = patternWav("shared.wav", 2 * kHalf);
    ref_ptr<ClipDoc> a(new ClipDoc), b(new ClipDoc);
    ASSERT_EQ(a->_insertRegion(0, wav, 0, kHalf), 0);
    ASSERT_EQ(b->_insertRegion(0, wav, kHalf, kHalf), 0);
    AudioFile *file = a->Region(0)->File();
    ASSERT_EQ(file, b->Region(0)->File()) << "one object for one path";

    // When each reads its own stretch block by block on its own thread (block sizes that
    // do not divide the read-ahead, so reads start inside and across its windows)
    std::atomic<int> wrongBlocks{0};
    std::atomic<int> blocks{0};
    auto clipReader = [&](ClipDoc *clip, int64_t fileFirst, int32_t blockFrames) {
        SampleBuffer buf(2, blockFrames);
        for (int pass = 0; pass < 8; ++pass)
            for (int32_t pos = 0; pos + blockFrames <= kHalf; pos += blockFrames) {
                const int32_t got = clip->readSamples(pos, blockFrames, buf, 0);
                if (got != blockFrames || !matches(buf, blockFrames, fileFirst + pos))
                    wrongBlocks++;
                blocks++;
            }
    };
    auto directReader = [&] {
        SampleBuffer buf(2, 4096);
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t pos = 0; pos + 4096 <= 2 * kHalf; pos += 4096 * 3) {
                const int got = file->read(pos, 4096, buf.data(), 0);
                if (got != 4096 || !matches(buf, 4096, pos))
                    wrongBlocks++;
                blocks++;
            }
    };
    std::thread ta(clipReader, a.get(), 0, 1000);
    std::thread tb(clipReader, b.get(), kHalf, 1536);
    std::thread tc(directReader);
    ta.join();
    tb.join();
    tc.join();

    // Then every block holds exactly its own frames
    EXPECT_EQ(wrongBlocks.load(), 0) << "of " << blocks.load() << " blocks";
}

TEST_F(SharedFileThreads, TakeReadWhileWrittenKeepsEveryWrittenFrame)
{
    if (!rmtest::haveTool("soxi"))
        GTEST_SKIP() << "soxi is missing";
    // Given a recording writing a stereo take block by block on its own thread
    constexpr int32_t kBlock = 1024;
    constexpr int kBlocks = 300;
    constexpr int32_t kTotal = kBlock * kBlocks;
    const QString take = dir.file("take.wav");
    ref_ptr<WritableClipDoc> rec(new WritableClipDoc(stereoWave(), take));
    rec->setCreateDisplayData(false);
    SampleBuffer first(2, kBlock);
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kBlock; ++i)
            first.channel(c)[i] = patternValue(i, c);
    ASSERT_EQ(rec->write(0, kBlock, first, 0), kBlock);

    std::atomic<bool> written{false};
    std::atomic<int> writeFailures{0};
    std::thread writer([&] {
        SampleBuffer in(2, kBlock);
        for (int n = 1; n < kBlocks; ++n) {
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kBlock; ++i)
                    in.channel(c)[i] = patternValue(int64_t(n) * kBlock + i, c);
            if (rec->write(n * kBlock, kBlock, in, 0) != kBlock)
                writeFailures++;
        }
        if (rec->close(false) != 0)
            writeFailures++;
        written = true;
    });

    // When the take is read meanwhile, as a view or a monitor reads the growing clip, and
    // on after the take was closed and reopened for reading
    int wrongBlocks = 0;
    int blocks = 0;
    int afterClose = 0;
    SampleBuffer out(2, 700);
    int32_t pos = 0;
    while (afterClose < 200) {
        const bool done = written.load();
        const int32_t length = rec->Length();
        if (pos + 700 > length)
            pos = 0;
        if (pos + 700 <= length) {
            const int32_t got = rec->readSamples(pos, 700, out, 0);
            if (got != 700 || !matches(out, 700, pos))
                wrongBlocks++;
            blocks++;
            pos += 700;
        }
        if (done)
            afterClose++;
    }
    writer.join();

    // Then the reader saw the written frames, and the file holds exactly what was fed
    EXPECT_EQ(writeFailures.load(), 0);
    EXPECT_EQ(wrongBlocks, 0) << "of " << blocks << " blocks";
    const auto info = rmtest::run(rmtest::rmtool(), {"info", take});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("channels: 2\nframes: " + QByteArray::number(kTotal) + "\n")) << info.out.toStdString();
    const auto raw = rmtest::run("sox", {take, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
    ASSERT_EQ(raw.exitCode, 0);
    ASSERT_EQ(raw.out.size(), qsizetype(kTotal) * 4);
    const auto *s = reinterpret_cast<const int16_t *>(raw.out.constData());
    int wrongFrames = 0;
    for (int32_t i = 0; i < kTotal; ++i)
        wrongFrames += s[2 * i] != patternSample(i, 0) || s[2 * i + 1] != patternSample(i, 1);
    EXPECT_EQ(wrongFrames, 0) << "frames of the recorded file that differ from what was fed";
}

} // namespace
