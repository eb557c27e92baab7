// Record streams: frames written into a real writable clip (WAV files through the real
// plug-in), directly and through the record ring, read back sample by sample.

#include "doc/ClipTestFiles.h"

#include "basic/Observer.h"
#include "doc/clip/WritableClipDoc.h"
#include "engine/stream/AudioDestStream.h"
#include "file/AudioFactory.h"

#include <gtest/gtest.h>

namespace {

// A 16-bit ramp that stays below full scale: the position modulo 30000.
float wrappedRamp(int64_t frame, int channel = 0)
{
    // The wrap matters once a test passes 30000 frames: frame 48000 compares as 18000. A block
    // displaced by an exact multiple of 30000 frames would therefore still match.
    return cliptest::rampValue(frame % 30000, channel);
}

class RecordStream : public cliptest::ClipFixture {
protected:
    ref_ptr<WritableClipDoc> clip(const QString &name, int channels = 2)
    {
        AudioFormat f(*fab.formatByName("Linear Wave"));
        f.sampleRate = 48000;
        f.channels = channels;
        f.sampleFormat = SampleFormatCode::Int16;
        f.byteOrder = 0;
        ref_ptr<WritableClipDoc> c(new WritableClipDoc(f, dir.file(name)));
        c->setUseFilegen(false);
        c->setCreateDisplayData(false);
        return c;
    }
    // The start position is the frame's place in the clip, not in the buffer, so buffers made for
    // 0, 900 and 1200 join into one unbroken ramp.
    static SampleBuffer rampBuffer(int first, int frames, int channels = 2)
    {
        SampleBuffer b(channels, frames);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                b.channel(c)[i] = wrappedRamp(first + i, c);
        return b;
    }
    // The clip's frames [0, frames) equal the ramp.
    static void expectRamp(const ref_ptr<WritableClipDoc> &c, int frames)
    {
        // Closing comes before the read-back, so this check belongs at the end of a test. A fatal
        // assertion here leaves only this helper, and the calling test runs on.
        ASSERT_EQ(c->close(false), 0);
        ASSERT_EQ(c->Length(), frames);
        SampleBuffer back(2, frames);
        ASSERT_EQ(c->readEx(0, frames, back, 0, ClipReadOptions(0, -1, 0)), frames);
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ(back.channel(ch)[i], wrappedRamp(i, ch)) << i << " " << ch;
    }
};

} // namespace

TEST_F(RecordStream, DirectWrites)
{
    FileRecordStream s(nullptr);
    const SampleBuffer src = rampBuffer(0, 1000);
    EXPECT_EQ(s.Channels(), 0);
    EXPECT_EQ(s.write(src, 0, 0, 1000), -989);
    s.setFile(clip("direct.wav"));
    EXPECT_EQ(s.Channels(), 2);
    // A mono buffer is refused for a stereo clip. The length of 1000 checked at the end shows that
    // neither this call nor the refused buffered one added frames.
    EXPECT_EQ(s.write(rampBuffer(0, 10, 1), 0, 0, 10), -993);
    ASSERT_EQ(s.write(src, 0, 0, 600), 0);
    ASSERT_EQ(s.write(src, 600, 600, 400), 0);
    EXPECT_EQ(s.writeBuffered(src, 10), -992);
    expectRamp(s.File(), 1000);
}

TEST_F(RecordStream, RingFullAndAFlushInTwoParts)
{
    BufferedFileRecordStream s(nullptr, 1000, clip("ring.wav"));
    ASSERT_TRUE(s.hasRing());
    // The requested 1000 frames become a ring of 1024, and the wrap positions below follow from
    // that size.
    EXPECT_EQ(s.ring()->size, 1024);
    ASSERT_EQ(s.writeBuffered(rampBuffer(0, 900), 900), 0);
    ASSERT_EQ(s.flushBuffer(), 0);
    ASSERT_EQ(s.writeBuffered(rampBuffer(900, 300), 300), 0); // wraps at 1024
    ASSERT_EQ(s.writeBuffered(rampBuffer(1200, 700), 700), 0); // holds 1000 unflushed
    // With 1900 written and 900 flushed, 1000 frames are pending and only 24 slots are free. The
    // block of 100 is refused whole, so the write count stays at 1900.
    EXPECT_EQ(s.writeBuffered(rampBuffer(0, 100), 100), -995);
    // Both counters are running totals that go on past the ring size; the slot is the total modulo
    // 1024, here 876.
    EXPECT_EQ(s.ring()->writeCount.load(), 1900);
    ASSERT_EQ(s.flushBuffer(), 0); // [900, 1024) then [0, 876) of the ring
    EXPECT_EQ(s.ring()->flushCount.load(), 1900);
    // Flushing with nothing pending succeeds and adds no frames.
    EXPECT_EQ(s.flushBuffer(), 0);
    expectRamp(s.File(), 1900);
}

TEST_F(RecordStream, ANewTargetIsAppendedTo)
{
    auto c = clip("append.wav");
    SampleBuffer first = rampBuffer(0, 48000);
    // The clip's own write returns the number of frames, whereas the stream's write returns 0 on
    // success.
    ASSERT_EQ(c->write(0, 48000, first, 0), 48000);
    BufferedFileRecordStream s(nullptr, -1, nullptr);
    EXPECT_EQ(s.ring()->size, 65536);
    s.setFile(c);
    // Both counters start at the clip's length, so nothing counts as pending and the next 500
    // frames land at 48000 instead of over the existing ones.
    EXPECT_EQ(s.ring()->writeCount.load(), 48000);
    EXPECT_EQ(s.ring()->flushCount.load(), 48000);
    ASSERT_EQ(s.writeBuffered(rampBuffer(48000, 500), 500), 0);
    ASSERT_EQ(s.flushBuffer(), 0);
    expectRamp(c, 48500);
}

TEST_F(RecordStream, ATargetThatGoesAwayIsReleased)
{
    FileRecordStream s(nullptr);
    auto c = clip("gone.wav");
    s.setFile(c);
    // One reference is the test's, the other the stream's.
    EXPECT_EQ(c->refCount(), 2);
    c->notify(new RemoveObservedSubjectEvent);
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_FALSE(c->isAttached(&s));
    // After the release the stream answers as it does before any target is set.
    EXPECT_EQ(s.write(rampBuffer(0, 10), 0, 0, 10), -989);
}
