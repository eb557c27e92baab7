// The playback ring between the disk and the audio callback: its sizes, when it is topped
// up, what it holds at the end of the play range, reads across the wrap, shortfalls, and
// how it follows a play range that changes while it holds frames.

#include "RampSource.h"

#include "engine/stream/SharedPlayRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

PlayRange outerRange(LocatorPos start, int32_t length)
{
    return PlayRange(start, length, 0, 0, PlayRange::Outer);
}

std::vector<float> channel(const SampleBuffer &b, int c, int from, int count)
{
    return std::vector<float>(b.channel(c) + from, b.channel(c) + from + count);
}

std::vector<float> ramp(LocatorPos from, int count, int c = 0)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back(RampSource::expected(from + i, c));
    return v;
}

int32_t held(const AudioSourceStream &s)
{
    return s.ring()->writeCount.load() - s.ring()->readCount.load();
}

} // namespace

TEST(PlaybackRing, Sizes)
{
    struct Case {
        int64_t requested;
        int32_t size;
    };
    for (const Case &c : {Case{1000, 1024}, Case{65536, 65536}, Case{100000, 131072}, Case{-1, 65536},
                          Case{INT_MAX, 1 << 30}, Case{int64_t(1) << 31, 1 << 30}, Case{1, 1}, Case{0, 0}})
        EXPECT_EQ(ringSizeFor(c.requested), c.size) << c.requested;

    SharedPlayRange range;
    for (const Case &c : {Case{1000, 1024}, Case{100000, 131072}, Case{-1, 65536}}) {
        RampSource s;
        ASSERT_EQ(s.setBuffer(&range, 2, c.requested), 0);
        EXPECT_EQ(s.ring()->size, c.size);
        EXPECT_EQ(s.ring()->mask, c.size - 1);
        EXPECT_EQ(s.ring()->half, c.size / 2);
        EXPECT_EQ(s.meters().count(), 2);
    }
    // A ring never shrinks; size 0 removes it and the meters with it.
    RampSource s;
    s.setBuffer(&range, 2, 4096);
    s.setBuffer(&range, 1, 1000);
    EXPECT_EQ(s.ring()->size, 4096);
    EXPECT_EQ(s.meters().count(), 1);
    s.setBuffer(&range, 2, 0);
    EXPECT_FALSE(s.hasRing());
    EXPECT_EQ(s.meters().count(), 0);
    SampleBuffer dst(2, 16);
    EXPECT_EQ(s.readBuffered(dst, 0, 0, 16), -992);
    EXPECT_EQ(s.fillBuffer(), 0);
}

TEST(PlaybackRing, ToppedUpOnlyWhenAtMostHalfFull)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(100);
    ASSERT_EQ(s.fillBuffer(), 0);
    EXPECT_EQ(held(s), 1024);
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 100, 511), 0);
    EXPECT_EQ(channel(dst, 1, 0, 511), ramp(100, 511, 1));
    s.fillBuffer(); // holds 513: left alone
    EXPECT_EQ(held(s), 513);
    ASSERT_EQ(s.readBuffered(dst, 0, 611, 1), 0);
    s.fillBuffer(); // holds exactly half: filled completely
    EXPECT_EQ(held(s), 1024);
    EXPECT_EQ(s.ring()->fillPosition.load(), 100 + 512 + 1024);
}

TEST(PlaybackRing, SilenceAfterTheRangeEnd)
{
    SharedPlayRange range(outerRange(0, 1000));
    RampSource s(1);
    s.setBuffer(&range, 1, 1024);
    s.setLocator(900);
    ASSERT_EQ(s.fillBuffer(), 0);
    EXPECT_EQ(held(s), 1024); // the counters advance by the full free space
    SampleBuffer dst(1, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 900, 1024), 0);
    EXPECT_EQ(channel(dst, 0, 0, 100), ramp(900, 100));
    EXPECT_EQ(channel(dst, 0, 100, 924), std::vector<float>(924, 0.0f));
}

TEST(PlaybackRing, ReadsAndFillsAcrossTheWrap)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.fillBuffer();
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 0, 1021), 0);
    s.fillBuffer(); // holds 3: refilled from index 0 on
    // The next read starts 3 frames before the end of the buffer and goes on at index 0.
    ASSERT_EQ(s.readBuffered(dst, 5, 1021, 10), 0);
    EXPECT_EQ(channel(dst, 0, 5, 10), ramp(1021, 10));
    EXPECT_EQ(channel(dst, 1, 5, 10), ramp(1021, 10, 1));

    // A mono ring feeds the first two channels of a wider destination.
    RampSource mono(1);
    mono.setBuffer(&range, 1, 1024);
    mono.setLocator(50);
    mono.fillBuffer();
    SampleBuffer wide(4, 8);
    wide.fill(0, 8, 0x3f);
    ASSERT_EQ(mono.readBuffered(wide, 0, 50, 8), 0);
    EXPECT_EQ(channel(wide, 0, 0, 8), ramp(50, 8));
    EXPECT_EQ(channel(wide, 1, 0, 8), ramp(50, 8));
    EXPECT_EQ(channel(wide, 3, 0, 8), std::vector<float>(8, 0.0f));
}

TEST(PlaybackRing, FillAcrossTheWrapAndAtALoopBoundary)
{
    // Inner loop [1000, 1300) repeated: every fill piece ends at the loop end.
    SharedPlayRange range(PlayRange(0, 100000, 1000, 300, PlayRange::InnerWrapOnce));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(1000);
    s.fillBuffer();
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 1000, 1024), 0);
    std::vector<float> want;
    for (int i = 0; i < 1024; ++i)
        want.push_back(RampSource::expected(1000 + i % 300));
    EXPECT_EQ(channel(dst, 0, 0, 1024), want);
}

TEST(PlaybackRing, AFailedReadKeepsTheCounters)
{
    SharedPlayRange range(outerRange(0, 100000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.failAt = 10;
    EXPECT_EQ(s.fillBuffer(), -976);
    EXPECT_EQ(held(s), 0);
    EXPECT_EQ(s.ring()->fillPosition.load(), 0);
    s.failAt = -1;
    EXPECT_EQ(s.fillBuffer(), 0);
    EXPECT_EQ(held(s), 1024);
}

TEST(PlaybackRing, AShortfallIsSilenceAndTheRingCatchesUpWithTheReader)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.fillBuffer();
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 0, 1015), 0); // holds 9
    dst.fill(0, 1024, 0x3f);
    EXPECT_EQ(s.readBuffered(dst, 0, 1015, 10), -994);
    EXPECT_EQ(channel(dst, 0, 0, 10), std::vector<float>(10, 0.0f));
    // The piece counts as consumed: the nine frames held stand for positions the reader
    // has passed, so the next piece is silence too until the fill brings it.
    dst.fill(0, 1024, 0x3f);
    EXPECT_EQ(s.readBuffered(dst, 0, 1025, 100), -994);
    EXPECT_EQ(channel(dst, 0, 0, 100), std::vector<float>(100, 0.0f));
    s.fillBuffer();
    ASSERT_EQ(s.readBuffered(dst, 0, 1125, 100), 0);
    EXPECT_EQ(channel(dst, 0, 0, 100), ramp(1125, 100));
    ASSERT_EQ(s.readBuffered(dst, 0, 1225, 100), 0);
    EXPECT_EQ(channel(dst, 1, 0, 100), ramp(1225, 100, 1));
}

TEST(PlaybackRing, AShortfallDuringAFillCatchesUpAtTheNextRead)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    SampleBuffer dst(2, 1024);
    int inside = 0;
    // The audio thread comes while the first fill is still reading the disk.
    s.duringRead = [&] { inside = s.readBuffered(dst, 0, 0, 256); };
    s.fillBuffer();
    EXPECT_EQ(inside, -994);
    // The next read finds its frames in what the fill brought, behind the ones it passed.
    ASSERT_EQ(s.readBuffered(dst, 0, 256, 256), 0);
    EXPECT_EQ(channel(dst, 0, 0, 256), ramp(256, 256));
    s.fillBuffer();
    ASSERT_EQ(s.readBuffered(dst, 0, 512, 300), 0);
    EXPECT_EQ(channel(dst, 1, 0, 300), ramp(512, 300, 1));
}

TEST(PlaybackRing, AfterAShortfallDuringAFillNoHeldFrameIsPlayed)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.fillBuffer();
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 0, 1015), 0); // holds [1015, 1024)
    // While the next fill reads the disk, one read runs short and the one after it asks for
    // fewer frames than the ring holds: those frames stand for positions the reader has
    // already passed as silence.
    int first = 0, second = 0;
    std::vector<float> secondFrames;
    s.duringRead = [&] {
        first = s.readBuffered(dst, 0, 1015, 10);
        dst.fill(0, 1024, 0x3f);
        second = s.readBuffered(dst, 0, 1025, 5);
        secondFrames = channel(dst, 0, 0, 5);
    };
    s.fillBuffer();
    EXPECT_EQ(first, -994);
    EXPECT_EQ(second, -994);
    EXPECT_EQ(secondFrames, std::vector<float>(5, 0.0f));
    // Once the fill is done, the reader is in step again with the frames it brought.
    ASSERT_EQ(s.readBuffered(dst, 0, 1030, 10), 0);
    EXPECT_EQ(channel(dst, 0, 0, 10), ramp(1030, 10));
    s.fillBuffer();
    ASSERT_EQ(s.readBuffered(dst, 0, 1040, 100), 0);
    EXPECT_EQ(channel(dst, 0, 0, 100), ramp(1040, 100));
}

TEST(PlaybackRing, FillsSlowerThanTheReaderStillCatchUp)
{
    // On a busy machine a fill takes longer than a callback: the reader comes once or more
    // while each fill reads the disk. After the first fill every piece is the reader's own.
    struct Case {
        const char *what;
        int readsPerFill;
        int piece;
    };
    for (const Case &c : {Case{"one read inside each fill", 1, 256}, Case{"two reads inside each fill", 2, 128},
                          Case{"three reads inside each fill", 3, 100}}) {
        SCOPED_TRACE(c.what);
        SharedPlayRange range(outerRange(0, 1000000));
        RampSource s;
        s.setBuffer(&range, 2, 1024);
        s.setLocator(0);
        SampleBuffer dst(2, 1024);
        LocatorPos at = 0;
        int silent = 0, wrong = 0;
        auto read = [&] {
            dst.fill(0, 1024, 0x3f);
            if (s.readBuffered(dst, 0, at, c.piece) != 0)
                ++silent;
            else if (channel(dst, 0, 0, c.piece) != ramp(at, c.piece) ||
                     channel(dst, 1, 0, c.piece) != ramp(at, c.piece, 1))
                ++wrong;
            at += c.piece;
        };
        for (int fill = 0; fill < 40; ++fill) {
            s.duringRead = [&] {
                for (int i = 0; i < c.readsPerFill; ++i)
                    read();
            };
            s.fillBuffer();
            read();
        }
        // Only the reads inside the first fill, before the ring held anything, are silence.
        EXPECT_EQ(silent, c.readsPerFill);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PlaybackRing, AReaderBeyondWhatTheRingCanBringRestartsItBehindItself)
{
    // No fill for longer than the ring lasts: the reader runs short at 1000 and passes
    // 1100 frames as silence. Whether or not a late fill tops the ring up meanwhile, the
    // frames it can bring end before the reader's: it starts over behind the read that
    // finds so, instead of waiting for frames that never come.
    for (const bool lateFill : {false, true}) {
        SCOPED_TRACE(lateFill ? "a fill before the last read" : "no fill");
        SharedPlayRange range(outerRange(0, 1000000));
        RampSource s;
        s.setBuffer(&range, 2, 1024);
        s.setLocator(0);
        s.fillBuffer();
        SampleBuffer dst(2, 1024);
        ASSERT_EQ(s.readBuffered(dst, 0, 0, 1000), 0); // holds [1000, 1024)
        for (LocatorPos at = 1000; at < 2000; at += 100)
            ASSERT_EQ(s.readBuffered(dst, 0, at, 100), -994) << at;
        if (lateFill)
            s.fillBuffer(); // holds [1000, 2024): the next piece, [2000, 2100), is not all there
        EXPECT_EQ(s.readBuffered(dst, 0, 2000, 100), -994);
        EXPECT_EQ(s.ring()->fillPosition.load(), 2100);
        s.fillBuffer();
        ASSERT_EQ(s.readBuffered(dst, 0, 2100, 100), 0);
        EXPECT_EQ(channel(dst, 0, 0, 100), ramp(2100, 100));
    }
}

TEST(PlaybackRing, FollowsAChangedRangeAfterTheFramesItHolds)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.fillBuffer();
    SampleBuffer dst(2, 2048);
    ASSERT_EQ(s.readBuffered(dst, 0, 0, 600), 0); // holds [600, 1024)
    // Now a loop [700, 800) repeated: the held frames stay, the fill goes on where the loop
    // leads after them.
    range.publish(PlayRange(0, 1000000, 700, 100, PlayRange::InnerWrapOnce));
    ASSERT_EQ(s.readBuffered(dst, 0, 700, 10), 0);
    EXPECT_EQ(channel(dst, 0, 0, 10), ramp(600, 10)); // still the old path
    const PlayRange &now = *range.current();
    EXPECT_EQ(s.ring()->fillPosition.load(), advanceInRange(now, 700, 1024 - 600));
}

TEST(PlaybackRing, AReaimSkippedDuringAFillIsTakenUpByTheNextRead)
{
    SharedPlayRange range(outerRange(0, 1000000));
    RampSource s;
    s.setBuffer(&range, 2, 1024);
    s.setLocator(0);
    s.fillBuffer();
    SampleBuffer dst(2, 1024);
    ASSERT_EQ(s.readBuffered(dst, 0, 0, 600), 0); // holds 424: the next fill runs
    range.publish(PlayRange(0, 1000000, 5000, 100, PlayRange::InnerWrapOnce));
    // The read that sees the new range comes while the fill runs: it cannot re-aim.
    int inside = 1;
    s.duringRead = [&] { inside = s.readBuffered(dst, 0, 600, 10); };
    s.fillBuffer();
    ASSERT_EQ(inside, 0);
    // The next read re-aims: the fill continues where the new range leads after the frames
    // the ring holds now, not where the running fill left off.
    const int32_t holds = held(s);
    ASSERT_EQ(s.readBuffered(dst, 0, 610, 10), 0);
    EXPECT_EQ(s.ring()->fillPosition.load(), advanceInRange(*range.current(), 610, holds));
}
