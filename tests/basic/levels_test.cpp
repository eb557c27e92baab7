/*
 * Pins the numeric behaviour of the gain, decibel and integer conversions and of some small
 * helpers. Tables of input and expected value cover the corners such as zero, negative, huge and
 * NaN input. Two sweeps then send values through a conversion and its inverse, so a change to one
 * direction alone fails even where the tables have no row. The tests share no state and can run in
 * any order.
 */
#include "basic/levels.h"
#include "basic/util.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The rows fit two curves that meet at gain 1.0, position 2000. Louder gains move 1000 steps per
// doubling, so 2.0 gives 1000 and 4.0 gives 0. Quieter ones follow 10000 - 8000 * sqrt(gain), so
// 0.25 gives 6000. Gain 16.0 computes to -2000, and adding 0.5 before the cut makes it -1999.
TEST(FaderLaw, GainToPositionTable)
{
    struct Case {
        double gain;
        int pos;
    } cases[] = {
        // Positions are truncated towards zero after adding 0.5, also below 0.
        {1.0, 2000},   {4.0, 0},      {0.0, 10000},    {0.25, 6000}, {-1.0, 10000}, {NAN, 10000},
        {2.0, 1000},   {16.0, -1999}, {0.0625, 8000},  {1e-4, 9920}, {1e-12, 10000},
    };
    for (const Case &k : cases)
        EXPECT_EQ(gainToFaderPos(k.gain), k.pos) << k.gain;
}

// Below gain 1.0 the value is ((10000 - pos) / 8000) squared. At 12000 the square alone would give
// 0.0625, hence the rows beyond 10000 that demand 0.0.
TEST(FaderLaw, PositionToGainTable)
{
    struct Case {
        int pos;
        double gain;
    } cases[] = {{2000, 1.0}, {0, 4.0}, {10000, 0.0}, {6000, 0.25}, {1000, 2.0}, {-2000, 16.0},
                 // Past the fader's quiet end the law must not turn audible again.
                 {12000, 0.0}, {20000, 0.0}};
    for (const Case &k : cases)
        EXPECT_DOUBLE_EQ(faderPosToGain(k.pos), k.gain) << k.pos;
}

TEST(FaderLaw, EveryPositionSurvivesTheRoundTrip)
{
    // The slider writes a gain and reads it back to place itself: a position must not drift.
    for (int pos = 0; pos < 10000; ++pos)
        ASSERT_EQ(gainToFaderPos(faderPosToGain(pos)), pos) << pos;
}

// The result is 20 * log10(gain) with a floor of -192. Gain 1e-11 would be -220 dB and is raised
// to the floor; zero and negative gains land there too.
TEST(Decibels, Conversions)
{
    EXPECT_DOUBLE_EQ(linearToDb(1.0f), 0.0);
    EXPECT_DOUBLE_EQ(linearToDb(0.0f), -192.0);
    EXPECT_DOUBLE_EQ(linearToDb(1e-11f), -192.0);
    EXPECT_DOUBLE_EQ(linearToDb(-0.5f), -192.0);
    EXPECT_NEAR(linearToDb(0.5f), -6.0206, 1e-4);
    EXPECT_NEAR(linearToDb(4.0f), 12.0412, 1e-4);
    EXPECT_NEAR(dbToLinear(-6.0), 0.501187, 1e-6);
    EXPECT_FLOAT_EQ(dbToLinear(0.0), 1.0f);
    EXPECT_FLOAT_EQ(dbToLinear(20.0), 10.0f);
    // Steps of 0.5 are exact in binary, so the sweep really ends on 12.0. The tolerance absorbs
    // the rounding of the float in between.
    for (double db = -90.0; db <= 12.0; db += 0.5)
        EXPECT_NEAR(linearToDb(dbToLinear(db)), db, 1e-4) << db;
}

// The gain is scaled by 5000 and then rounded: 0.0005 gives 2.5 and becomes 3, while 0.00009 gives
// 0.45 and becomes 0. Results beyond int saturate, and NaN becomes 0.
TEST(Int5000, RoundsHalvesAwayFromZero)
{
    struct Case {
        double gain;
        int value;
    } cases[] = {{1.0, 5000},     {0.0, 0},       {0.5, 2500},     {0.0001, 1},   {0.00009, 0},
                 {-0.0001, -1},   {0.0005, 3},    {-0.0005, -3},   {1.0001, 5001},   {4.0, 20000},  {1e12, INT_MAX},
                 {-1e12, INT_MIN}, {NAN, 0}};
    for (const Case &k : cases)
        EXPECT_EQ(gainToInt5000(k.gain), k.value) << k.gain;
    EXPECT_DOUBLE_EQ(int5000ToGain(5000), 1.0);
    EXPECT_DOUBLE_EQ(int5000ToGain(-2500), -0.5);
}

TEST(Util, ClampRangeAndSampleSizes)
{
    // The arguments are lower bound, value, upper bound.
    EXPECT_EQ(clamp(0, -5, 10), 0);
    EXPECT_EQ(clamp(0, 15, 10), 10);
    EXPECT_EQ(clamp(0, 7, 10), 7);

    // The arguments are start, length, value, and both ends count as inside: 100 + 50 still
    // accepts 150.
    EXPECT_TRUE(inRange(100, 50, 100));
    EXPECT_TRUE(inRange(100, 50, 150));
    EXPECT_FALSE(inRange(100, 50, 151));
    EXPECT_FALSE(inRange(100, 50, 99));
    // An open-ended range must not wrap around and exclude everything.
    EXPECT_TRUE(inRange(10, INT_MAX, 2000000000));

    // Codes outside 0 to 3 fall back to four bytes.
    const int bytes[] = {1, 2, 3, 4, 4, 4};
    const int codes[] = {0, 1, 2, 3, 7, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sampleFormatBytes(codes[i]), bytes[i]) << codes[i];
}

TEST(Util, FormatMessageHasNoLengthLimit)
{
    const QString longText(20000, QLatin1Char('x'));
    const QString out = formatMessage("%s|%d|%.2f", longText.toUtf8().constData(), -971, 0.5);
    // The terms are the long text, a bar, "-971", a bar and "0.50".
    EXPECT_EQ(out.size(), 20000 + 1 + 4 + 1 + 4);
    EXPECT_TRUE(out.endsWith(QStringLiteral("|-971|0.50")));
    EXPECT_EQ(formatMessage("%s", "Größe"), QStringLiteral("Größe"));
}

} // namespace
