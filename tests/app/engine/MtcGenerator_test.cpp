// The time-code generator: where a locate lands and with which time code, the quarter-frame
// pieces, the advance of the time code by two frames per cycle (drop frames and day wrap),
// and the sample positions at which the pieces are due.

#include "app/engine/MtcGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int packed(int h, int m, int s, int f)
{
    return f | (s << 8) | (m << 16) | (h << 24);
}

std::string text(int p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d", (p >> 24) & 0xFF, (p >> 16) & 0xFF, (p >> 8) & 0xFF,
                  p & 0xFF);
    return buf;
}

// Runs one whole cycle of eight pieces and gives their data bytes.
std::vector<int> cycle(MtcGenerator &g)
{
    std::vector<int> bytes;
    for (int i = 0; i < 8; ++i) {
        char d = 0;
        g.nextQuarterFrame(d);
        bytes.push_back(uint8_t(d));
    }
    return bytes;
}

// A generator whose next cycle begins at the given time code: located at its frame.
// Positions are 32-bit: times past 12 hours need a lower rate.
MtcGenerator at(int type, int h, int m, int s, int f, int rate = 48000)
{
    const int fps[] = {0, 24, 25, 30, 30, 30};
    MtcGenerator g;
    int64_t position = 0;
    const int samplesPerFrame = rate / fps[type];
    if (type == MtcGenerator::Fps2997Drop) {
        // The frame's index with two numbers dropped per minute but every tenth, and its
        // place in its ten-minute block of 17982 frames.
        const int64_t totalMinutes = int64_t(h) * 60 + m;
        const int64_t n = (int64_t(h) * 3600 + m * 60 + s) * 30 + f - 2 * (totalMinutes - totalMinutes / 10);
        const int64_t block = int64_t(rate) * 600;
        position = (n / 17982) * block + int64_t(double(n % 17982) * (double(block) / 17982.0));
    } else {
        position = (int64_t(h) * 3600 + m * 60 + s) * rate + int64_t(f) * samplesPerFrame;
    }
    // The search begins a frame ahead of the position.
    position -= samplesPerFrame;
    g.start(int(position), rate, type);
    return g;
}

} // namespace

TEST(MtcGenerator, ALocateLandsOnTheNextCycleStart)
{
    struct Case {
        int position, type, expected, timeCode;
    };
    const Case cases[] = {
        {0, MtcGenerator::Fps25, 1920, packed(0, 0, 0, 1)},
        {1919, MtcGenerator::Fps25, 3840, packed(0, 0, 0, 2)},
        {0, MtcGenerator::Fps30, 0, packed(0, 0, 0, 0)},
        {1, MtcGenerator::Fps30, 3200, packed(0, 0, 0, 2)},
        {0, MtcGenerator::Fps2997Drop, 1601, packed(0, 0, 0, 1)},
        {0, MtcGenerator::Fps24, 0, packed(0, 0, 0, 0)},
        {48000, MtcGenerator::Fps30, 48000, packed(0, 0, 1, 0)},
        {48000 * 3661, MtcGenerator::Fps25, 48000 * 3661 + 1920, packed(1, 1, 1, 1)},
    };
    for (const Case &c : cases) {
        MtcGenerator g;
        EXPECT_EQ(g.start(c.position, 48000, c.type), c.expected) << c.position << " type " << c.type;
        EXPECT_EQ(text(g.packed()), text(c.timeCode)) << c.position << " type " << c.type;
        EXPECT_TRUE(g.started());
        EXPECT_EQ(g.pieceIndex(), 0);
    }
}

TEST(MtcGenerator, ATypeOutsideTheTableChangesNothing)
{
    MtcGenerator g;
    ASSERT_EQ(g.start(1919, 48000, MtcGenerator::Fps25), 3840);
    for (int type : {0, 6, -1, 99}) {
        EXPECT_EQ(g.locate(480000, 48000, type), 0) << type;
        EXPECT_EQ(text(g.packed()), text(packed(0, 0, 0, 2))) << type;
        EXPECT_EQ(g.rateCode(), 1) << type;
        EXPECT_EQ(g.basePosition(), 3840) << type;
    }
}

TEST(MtcGenerator, PiecesCarryTheTimeCodeAndTheRate)
{
    // 25 frames per second from 00:00:00:01: the first cycle, then the ninth piece's frame 3
    MtcGenerator g;
    g.start(0, 48000, MtcGenerator::Fps25);
    EXPECT_EQ(cycle(g), (std::vector<int>{0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72}));
    char d = 0;
    g.nextQuarterFrame(d);
    EXPECT_EQ(d, 0x03);

    // An hour above 15 and minutes above 15 split into both nibbles; drop frame's rate code 2.
    MtcGenerator h = at(MtcGenerator::Fps2997Drop, 17, 33, 44, 10, 24000);
    EXPECT_EQ(text(h.packed()), text(packed(17, 33, 44, 10)));
    EXPECT_EQ(cycle(h), (std::vector<int>{0x0A, 0x10, 0x2C, 0x32, 0x41, 0x52, 0x61, 0x75}));
}

TEST(MtcGenerator, TheTimeCodeAdvancesTwoFramesPerCycle)
{
    struct Case {
        const char *what;
        int type;
        int h, m, s, f;
        int next;
        int rate = 48000;
    };
    const Case cases[] = {
        {"25: frame 23 carries into the second", MtcGenerator::Fps25, 0, 0, 0, 23, packed(0, 0, 1, 0)},
        {"25: frame 24 carries into frame 1", MtcGenerator::Fps25, 0, 0, 0, 24, packed(0, 0, 1, 1)},
        {"24: the day wraps", MtcGenerator::Fps24, 23, 59, 59, 22, packed(0, 0, 0, 0), 24000},
        {"drop: a new minute skips frames 0 and 1", MtcGenerator::Fps2997Drop, 0, 0, 59, 28, packed(0, 1, 0, 2)},
        {"drop: every tenth minute keeps them", MtcGenerator::Fps2997Drop, 0, 9, 59, 28, packed(0, 10, 0, 0)},
        {"30: an hour carries", MtcGenerator::Fps30, 0, 59, 59, 28, packed(1, 0, 0, 0)},
        {"29.97 without drop keeps frame 0", MtcGenerator::Fps2997, 0, 0, 59, 28, packed(0, 1, 0, 0)},
    };
    for (const Case &c : cases) {
        MtcGenerator g = at(c.type, c.h, c.m, c.s, c.f, c.rate);
        ASSERT_EQ(text(g.packed()), text(packed(c.h, c.m, c.s, c.f))) << c.what << ": the start";
        cycle(g);
        EXPECT_EQ(text(g.packed()), text(c.next)) << c.what;
    }
}

TEST(MtcGenerator, PiecesAreDueAtTheirSamplePositions)
{
    // 25 frames per second: every 480 samples after the start at 1920
    MtcGenerator g;
    ASSERT_EQ(g.start(0, 48000, MtcGenerator::Fps25), 1920);
    char d = 0;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(g.nextQuarterFrame(d), 1920 + 480 * i);

    // 29.97 without drop from 0: the fractions never add up beyond a sample, and the
    // 2997th piece lands on exactly 25 seconds
    MtcGenerator n;
    ASSERT_EQ(n.start(0, 48000, MtcGenerator::Fps2997), 0);
    const int expected[] = {400, 800, 1201, 1601, 2002};
    for (int e : expected)
        EXPECT_EQ(n.nextQuarterFrame(d), e);
    int due = 0;
    for (int i = 6; i <= 2997; ++i)
        due = n.nextQuarterFrame(d);
    EXPECT_EQ(due, 1200000);
    // and an hour later still on the exact position
    for (int i = 0; i < 2997 * 143; ++i)
        due = n.nextQuarterFrame(d);
    EXPECT_EQ(due, 1200000 * 144);
}

TEST(MtcGenerator, AGeneratorNeverStartedGivesNothing)
{
    MtcGenerator g;
    char d = 0x55;
    EXPECT_FALSE(g.started());
    EXPECT_EQ(g.nextQuarterFrame(d), 0);
    EXPECT_EQ(g.pieceIndex(), 0);
}
