// The level history: which block's readings and position the GUI shows for the time the
// sound leaves the device, and the position interpolated between two heard blocks.

#include "engine/level/LevelHistory.h"

#include "doc/track/PlayRange.h"
#include "engine/level/VUMeter.h"
#include "file/SampleBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Meters that read level exactly v on every channel.
void feed(VUMeters &m, float v)
{
    SampleBuffer b(m.count(), 1);
    for (int c = 0; c < m.count(); ++c)
        b.channel(c)[0] = v;
    m.process(b, 0, 1);
}

} // namespace

TEST(LevelHistory, NearestByDirection)
{
    // Five entries: the pushes land at indexes 1 to 4, index 0 stays unheard (time 0).
    ArrangerHistory h(5, 2, 2);
    VUMeters out(2);
    out.resize(2);
    // Entries at 1.0, 2.0, 3.0 and one at 3.0 again, which the history keeps just after the
    // first in time: the one at exactly 3.0 is the nearest to 3.0.
    const std::vector<std::pair<double, LocatorPos>> pushed = {{1.0, 100}, {2.0, 200}, {3.0, 300}, {3.0, 301}};
    for (const auto &[t, loc] : pushed)
        h.push(t, loc, out, nullptr, nullptr, 0);

    struct Case {
        double t;
        int direction;
        double time;
        LocatorPos locator;
    };
    const std::vector<Case> cases = {
        {2.4, 0, 2.0, 200},   {2.6, 0, 3.0, 300},  {2.6, 1, 2.0, 200},  {2.4, -1, 3.0, 300},
        {0.5, 1, 0.0, 0},     {9.0, -1, 0.0, 0},   {3.0, 0, 3.0, 300},  {1.0, -1, 1.0, 100},
        {20000.0, 0, 0.0, 0}, // 10000 s or more away counts as none
    };
    for (const Case &c : cases) {
        const ArrangerHistoryEntry e = h.nearest(c.t, c.direction);
        EXPECT_EQ(e.time, c.time) << c.t << " " << c.direction;
        EXPECT_EQ(e.locator, c.locator) << c.t << " " << c.direction;
    }
}

TEST(LevelHistory, AClockSteppingBackKeepsTheBlocksInPlayingOrder)
{
    // A busy sound server gave the third block a DAC time before the second's. Whatever the
    // moment asked for, the block heard then is never one that played before the block heard
    // at an earlier moment.
    ArrangerHistory h(8, 2, 2);
    VUMeters out(2);
    out.resize(2);
    const std::vector<std::pair<double, LocatorPos>> pushed = {
        {1.000, 0}, {1.0107, 512}, {1.0046, 1024}, {1.0320, 1536}};
    for (const auto &[t, loc] : pushed)
        h.push(t, loc, out, nullptr, nullptr, 0);
    LocatorPos heard = -1;
    for (double t = 1.0; t < 1.04; t += 0.0005) {
        const ArrangerHistoryEntry e = h.nearest(t, 1);
        EXPECT_GE(e.locator, heard) << t;
        heard = e.locator;
    }
    EXPECT_EQ(heard, 1536);
    EXPECT_EQ(h.nearest(1.0108, 1).locator, 1024);
}

TEST(LevelHistory, EntriesCarryTheirReadingsAndStartClearsTimes)
{
    ArrangerHistory h(8, 2, 2);
    VUMeters out(2), clip(2), t0(2), t1(1);
    out.resize(2);
    clip.resize(2);
    t0.resize(2);
    t1.resize(1);
    auto old = h.setTracks(2, 2);
    EXPECT_EQ(old, nullptr);
    const VUMeters *tracks[] = {&t0, &t1};

    feed(out, 0.5f);
    feed(clip, 0.25f);
    feed(t0, 0.125f);
    feed(t1, 0.75f);
    h.push(1.0, 1000, out, &clip, tracks, 2);
    feed(out, 0.6f);
    h.push(2.0, 2000, out, nullptr, tracks, 2); // no clip stream: the clip readings stay

    ArrangerHistoryEntry e = h.nearest(1.1, 0);
    ASSERT_EQ(e.outputLevels.size(), 2u);
    EXPECT_EQ(e.outputLevels[1].level, 0.5);
    ASSERT_EQ(e.clipLevels.size(), 2u);
    EXPECT_EQ(e.clipLevels[0].level, 0.25);
    ASSERT_EQ(e.trackLevels.size(), 2u);
    EXPECT_EQ(e.trackLevels[1].size(), 1u);
    EXPECT_EQ(e.trackLevels[1][0].level, 0.75);

    e = h.nearest(2.0, 0);
    EXPECT_EQ(e.outputLevels[0].level, double(0.6f));
    EXPECT_EQ(e.clipLevels[0].level, 0.25);

    LevelInfos l;
    EXPECT_EQ(h.trackLevels(1.0, 0, l), 0);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].level, 0.125);
    EXPECT_EQ(h.trackLevels(1.0, 2, l), -991);

    // A new track vector brings a new store; the old one is handed back to be freed later.
    old = h.setTracks(3, 2);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(h.trackLevels(1.0, 2, l), 0);

    h.clearTimes();
    e = h.nearest(1.0, 0);
    EXPECT_EQ(e.time, 0.0);
    EXPECT_EQ(playLocatorNearest({e.time, e.locator}, 777), 777);
    h.push(5.0, 5000, out, nullptr, tracks, 2);
    e = h.nearest(4.0, 0);
    EXPECT_EQ(e.time, 5.0);
    EXPECT_EQ(playLocatorNearest({e.time, e.locator}, 777), 5000);
}

TEST(LevelHistory, EmptyHistoryGivesTheStartLocator)
{
    ArrangerHistory h(4, 2, 0);
    const ArrangerHistoryEntry r = h.nearest(3.0, 1); // every entry at time 0 lies before 3.0
    EXPECT_EQ(r.time, 0.0);
    EXPECT_EQ(playLocatorNearest({r.time, r.locator}, 4800), 4800);
    const ArrangerHistoryEntry none = h.nearest(3.0, -1); // nothing at or after 3.0
    EXPECT_EQ(none.time, 0.0);
    EXPECT_TRUE(none.outputLevels.empty());
}

TEST(PlayLocator, InterpolatesBetweenHeardBlocks)
{
    // 48000 Hz; the play range plays [0, 100000) (mode 0), or only [1000, 2000) (mode 1).
    PlayRange outer(0, 100000, 1000, 1000, PlayRange::Outer);
    PlayRange inner(0, 100000, 1000, 1000, PlayRange::Inner);
    struct Case {
        const char *what;
        HistoryPoint r, s;
        double t, speed;
        LocatorPos start;
        const PlayRange *range;
        LocatorPos expected;
    };
    const std::vector<Case> cases = {
        {"1: only s, extrapolated back", {0.0, 0}, {2.0, 48000}, 1.5, 1.0, 0, &outer, 24000},
        {"1: at least the start locator", {0.0, 0}, {2.0, 48000}, 1.0, 1.0, 40000, &outer, 40000},
        {"1: outside the range gives s", {0.0, 0}, {2.0, 1500}, 1.99, 1.0, 0, &inner, 1020},
        {"1: outside the range gives s (far)", {0.0, 0}, {2.0, 1500}, 1.5, 1.0, 0, &inner, 1500},
        {"1: at double speed", {0.0, 0}, {2.0, 48000}, 1.5, 2.0, 0, &outer, 0},
        {"2: only r, extrapolated on", {1.0, 4800}, {0.0, 0}, 1.1, 1.0, 0, &outer, 9600},
        {"2: at half speed", {1.0, 4800}, {0.0, 0}, 1.1, 0.5, 0, &outer, 7200},
        {"2: past the range end gives r", {1.0, 1900}, {0.0, 0}, 1.1, 1.0, 0, &inner, 1900},
        {"3: neither heard", {0.0, 0}, {0.0, 0}, 1.0, 1.0, 321, &outer, 321},
        {"4: between two entries", {1.0, 48000}, {2.0, 96000}, 1.25, 1.0, 0, &outer, 60000},
        {"4: a loop jumped back", {1.0, 1900}, {2.0, 1100}, 1.5, 1.0, 0, &inner, 1900},
        {"4: outside the range gives r", {1.0, 500}, {2.0, 1500}, 1.2, 1.0, 0, &inner, 500},
        {"5: t before both", {1.0, 48000}, {2.0, 96000}, 0.5, 1.0, 0, &outer, 48000},
        {"5: both the same entry", {2.0, 96000}, {2.0, 96000}, 2.0, 1.0, 0, &outer, 96000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(playLocatorInterpolated(c.r, c.s, c.t, 48000.0, c.speed, c.start, *c.range), c.expected)
            << c.what;
}

TEST(PlayLocator, NeverGoesBackWithinAPass)
{
    // Each step: the interpolated position, the newest heard block and its DAC time, start
    // locator, range key, and what a follower of the locator is given.
    struct Step {
        const char *what;
        LocatorPos position, heard;
        double heardTime;
        LocatorPos start;
        int64_t rangeKey;
        LocatorPos expected;
    };
    const std::vector<Step> steps = {
        {"first answer", 19700, 19456, 10.400, 0, 7, 19700},
        {"extrapolated past the heard block", 19786, 19456, 10.400, 0, 7, 19786},
        {"the next block came late: held", 19742, 19456, 10.400, 0, 7, 19786},
        {"a newer block, still behind: held", 19780, 19712, 10.405, 0, 7, 19786},
        {"moving on again", 19900, 19712, 10.405, 0, 7, 19900},
        {"the server's clock stepped back to an older block: held", 18800, 18688, 10.384, 0, 7, 19900},
        {"an older block no newer than the last: held", 18900, 18688, 10.405, 0, 7, 19900},
        {"its clock caught up", 19950, 19712, 10.405, 0, 7, 19950},
        {"a loop wrap: the heard block went back", 120, 0, 10.411, 0, 7, 120},
        {"on in the new pass", 600, 256, 10.416, 0, 7, 600},
        {"a new play range", 300, 256, 10.416, 0, 8, 300},
        {"a locate with the same heard block", 100, 256, 10.416, 50, 8, 100},
        {"a stream opened anew starts its clock again", 40, 0, 0.020, 50, 8, 40},
        {"nothing heard yet after a restart", 50, 50, 0.0, 50, 8, 50},
    };
    MonotonicPlayLocator follower;
    for (const Step &s : steps)
        EXPECT_EQ(follower.apply(s.position, s.heard, s.heardTime, s.start, s.rangeKey), s.expected) << s.what;
}
