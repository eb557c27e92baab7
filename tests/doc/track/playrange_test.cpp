/*
 * Checks how a play range built from an outer and an inner stretch answers position queries in
 * modes 0 to 5. The first test runs a table of positions through contains and the searches ahead
 * and behind. The others cover boundaries and clamping, how normalize and assign clip values and
 * move the counters, and a wrapping mode whose inner stretch is empty. A search that finds nothing
 * answers with one of the two limit constants.
 */
#include "doc/track/PlayRange.h"

#include <gtest/gtest.h>

namespace {

constexpr LocatorPos kMax = 2147483647;
constexpr LocatorPos kMinBack = -2147483647;

TEST(PlayRange, NextAndPreviousPlayablePositionsAcrossModes)
{
    // Outer (0, 1000), inner (200, 100) in every case.
    struct Case {
        int mode;
        LocatorPos pos;
        bool playable;
        LocatorPos next;
        // Backwards, the answer is the exclusive end of a playable part: in mode 1, position 300
        // gives 300 although the inner range covers 200 to 299.
        LocatorPos previous;
    };
    const Case cases[] = {
        {0, 250, true, 250, 250},
        {0, 1000, false, kMax, 1000},
        {1, 150, false, 200, kMinBack},
        {1, 300, false, kMax, 300},
        {2, 250, false, 300, 200},
        {2, 1000, false, kMax, 1000},
        {3, 300, false, 200, 300},
        {3, 150, false, 200, 300}, // backwards wraps to the outer end, then to the inner end
        {4, 1000, false, 0, 1000},
        {4, 250, false, 300, 200},
        {5, 250, false, kMax, kMinBack},
    };
    for (const Case &c : cases) {
        const PlayRange r(0, 1000, 200, 100, c.mode);
        EXPECT_EQ(r.contains(c.pos), c.playable) << "mode " << c.mode << " pos " << c.pos;
        EXPECT_EQ(r.nextPlayablePosition(c.pos), c.next) << "mode " << c.mode << " pos " << c.pos;
        EXPECT_EQ(r.previousPlayablePosition(c.pos), c.previous) << "mode " << c.mode << " pos " << c.pos;
    }
}

TEST(PlayRange, Boundaries)
{
    const PlayRange r2(0, 1000, 200, 100, 2);
    EXPECT_EQ(r2.nextBoundary(950), 1000);
    EXPECT_EQ(r2.nextBoundary(-5), 0);
    EXPECT_EQ(r2.nextBoundary(250), 300);
    EXPECT_EQ(r2.previousBoundary(1001), 1000);
    EXPECT_EQ(r2.previousBoundary(0), kMinBack);
    const PlayRange r0(0, 1000, 200, 100, 0);
    EXPECT_EQ(r0.nextBoundary(100), 1000); // the inner range is no boundary in mode 0
    EXPECT_EQ(r0.clampToInner(50), 200);
    EXPECT_EQ(r0.clampToInner(500), 300);
}

TEST(PlayRange, NormalizeClipsAndCounts)
{
    LocatorRange negative(100, -30);
    negative.normalize();
    EXPECT_EQ(negative.start, 70);
    EXPECT_EQ(negative.length, 30);
    EXPECT_EQ(negative.counter, 1);

    LocatorRange open(kMax, 10);
    open.normalize();
    EXPECT_EQ(open.start, 2147483646);
    EXPECT_EQ(open.length, 0);

    LocatorRange far(2147483000, 10000); // end cut to 2147483646
    far.normalize();
    // Summed in 64 bits, so a range that was not cut shows up as a mismatch instead of
    // overflowing.
    EXPECT_EQ(int64_t(far.start) + far.length, 2147483646);

    // -2147483600 - 1000 lies below the 32-bit range, so the start stops at the lower limit.
    LocatorRange bottom(-2147483600, -1000);
    bottom.normalize();
    EXPECT_EQ(bottom.start, kMinBack);

    PlayRange outside(0, 1000, 5000, 100, 1);
    outside.normalize();
    EXPECT_EQ(outside.inner.start, 0);
    EXPECT_EQ(outside.inner.length, 0);
    EXPECT_EQ(outside.outer.counter, 1);
    EXPECT_EQ(outside.counter, 1);

    PlayRange overlapping(0, 1000, 900, 500, 1);
    overlapping.normalize();
    EXPECT_EQ(overlapping.inner.start, 900);
    EXPECT_EQ(overlapping.inner.length, 100);

    PlayRange copy;
    overlapping.counter = 5;
    copy.assign(overlapping); // counters 2 + 1 + 5
    EXPECT_EQ(copy.counter, 8);
    EXPECT_EQ(copy.inner.counter, 1);
    EXPECT_EQ(copy.inner.start, 900);
}

TEST(PlayRange, EmptyInnerRangeWithWrapEnds)
{
    // Mode 3 wraps into the inner range; with length 0 there is nothing to wrap to, so both
    // searches end at their limits.
    PlayRange r(0, 1000, 500, 0, 3);
    EXPECT_EQ(r.nextPlayablePosition(10), kMax);
    EXPECT_EQ(r.previousPlayablePosition(10), kMinBack);
}

} // namespace
