#include "basic/Globals.h"
#include "basic/numtext.h"
#include "basic/timetext.h"
#include "basic/util.h"

#include "support/GermanLocale.h"

#include <QLocale>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The display state is process-wide: each test starts from the defaults and leaves them.
class TimeText : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        setTimeMode(TimeModeClock);
        setFramesPerSecond(25.0f);
        Globals::AudioConfig().setSampleRate(48000);
    }
};

struct FormatCase {
    int mode;
    int rate;
    float fps;
    qint64 pos;
    bool fixed;
    const char *text;
};

TEST_F(TimeText, FormatTable)
{
    const FormatCase cases[] = {
        {0, 48000, 25, 48000LL * 3725 + 24000, false, "1:02:05.500"},
        {0, 48000, 25, 48000LL * 3725 + 24000, true, "01:02:05.500"},
        {0, 48000, 25, 90 * 48000, false, "1:30.000"},
        {0, 48000, 25, 0, false, "0:00.000"},
        {0, 48000, 25, 0, true, "00:00:00.000"},
        {0, 44100, 25, 44100LL * 61 + 22050, false, "1:01.500"},
        {0, 44100, 25, 441, false, "0:00.010"},
        // A remainder within half a millisecond of the next second carries, all the way up.
        {0, 48000, 25, 48000LL * 59 + 47990, false, "1:00.000"},
        {0, 48000, 25, 48000LL * 3599 + 47990, false, "1:00:00.000"},
        {0, 44100, 25, 44100LL * 3599 + 44090, true, "01:00:00.000"},
        {0, 44100, 25, 44100LL * 5 + 44077, false, "0:05.999"},
        {0, 48000, 25, -(48000LL * 90 + 24000), false, "-1:30.500"},
        {2, 48000, 25, 48000LL * 5 + 9600, false, "0:05'05.00"},
        {2, 44100, 25, 44100LL * 5 + 8820, false, "0:05'05.00"},
        {2, 48000, 25, 48000LL * 3600 + 960, true, "01:00:00'00.50"},
        // Hundredths that round to 100 carry into the frames, frames equal to the rate into
        // the seconds, and on into minutes.
        {2, 48000, 25, 7671, false, "0:00'04.00"},
        {2, 48000, 25, 48000LL * 5 + 47999, false, "0:06'00.00"},
        {2, 48000, 25, 48000LL * 59 + 47995, false, "1:00'00.00"},
        {2, 48000, 120, 48000LL * 2 + 24000, false, "0:02'060.00"},
        {1, 48000, 25, 1234, true, "0000001234"},
        {1, 48000, 25, 1234, false, "1234"},
        {1, 48000, 25, -1234, true, "-000001234"},
        {1, 48000, 25, INT_MAX, true, "2147483647"},
    };
    for (const FormatCase &k : cases) {
        setTimeMode(k.mode);
        setFramesPerSecond(k.fps);
        EXPECT_EQ(formatTime(LocatorPos(k.pos), k.rate, k.fixed), QString::fromLatin1(k.text))
            << "mode " << k.mode << " rate " << k.rate << " pos " << k.pos;
    }
}

TEST_F(TimeText, RateZeroMeansTheConfiguredRate)
{
    Globals::AudioConfig().setSampleRate(44100);
    EXPECT_EQ(formatTime(44100 * 90, 0), QStringLiteral("1:30.000"));
    EXPECT_EQ(formatTime(44100 * 90, -1), QStringLiteral("1:30.000"));
    EXPECT_EQ(parseTime(QStringLiteral("1:30"), 0), 44100 * 90);
}

struct ParseCase {
    int mode;
    int rate;
    const char *text;
    qint64 pos;
};

TEST_F(TimeText, ParseTable)
{
    const ParseCase cases[] = {
        {0, 48000, "1:00:00", 3600LL * 48000},
        {0, 48000, "2.5", 120000},
        {0, 48000, "1:02:05.500", 48000LL * 3725 + 24000},
        {0, 48000, "01:02:05.500", 48000LL * 3725 + 24000},
        {0, 44100, "1:30", 44100LL * 90},
        {0, 48000, "::1:30", 48000LL * 90},     // empty parts are dropped
        {0, 48000, "1:2:3:4", 48000LL * 3723},   // parts beyond seconds are ignored
        {0, 48000, "1:xx:05", 48000LL * 3605},   // a piece that does not parse counts as 0
        {0, 48000, "abc", 0},
        {0, 48000, "", 0},
        {0, 48000, " 0:01.5 ", 72000},
        {0, 48000, "0:01,5", 72000},             // a decimal comma as German users type it
        {0, 48000, "2,5", 120000},
        {0, 48000, "0:01,5.5", 0},               // two marks: no number
        // Hours beyond 32 bits of frames are computed in 64 bits and limited to the longest
        // accepted length instead of wrapping into some other position.
        {0, 48000, "999:00:00", 48000LL * 3600 * 10},
        {0, 48000, "-999:00:00", -48000LL * 3600 * 10},
        {0, 96000, "7:00:00", 96000LL * 3600 * 5},
        {0, 48000, "99999999999999:00:00", 48000LL * 3600 * 10},
        {0, 48000, "1e300", 48000LL * 3600 * 10},
        {2, 48000, "0:05'05.00", 48000LL * 5 + 9600},
        {2, 48000, "5'12.5", 48000LL * 5 + 24000},
        {2, 48000, "5'12,5", 48000LL * 5 + 24000},
        {2, 48000, "1:00:00'00.50", 48000LL * 3600 + 960},
        {2, 48000, "7", 48000LL * 7},
        // A sign in front belongs to the whole time, as formatTime writes it; inside a
        // field no text of ours has one.
        {0, 48000, "-0:03.500", -168000},
        {0, 48000, "-1:03.500", -(48000LL * 63 + 24000)},
        {0, 48000, " -1:00:00 ", -3600LL * 48000},
        {0, 48000, "+0:02", 96000},
        {0, 48000, "1:-03.5", 48000LL * 60},
        {0, 48000, "-1:-03.5", -48000LL * 60},
        {0, 48000, "-0:-1", 0},
        {2, 48000, "-0:05'05.00", -(48000LL * 5 + 9600)},
        {2, 48000, "0:05'-5", 48000LL * 5},
        {1, 48000, "-1234", -1234},
        {1, 48000, "1234", 1234},
        {1, 48000, "12x", 0},
        {1, 48000, "99999999999", 48000LL * 3600 * 10},
    };
    for (const ParseCase &k : cases) {
        setTimeMode(k.mode);
        EXPECT_EQ(parseTime(QString::fromLatin1(k.text), k.rate), k.pos) << "mode " << k.mode << " '" << k.text << "'";
    }
}

TEST_F(TimeText, FormattedPositionsReadBackWithinTheTextsResolution)
{
    for (int rate : {44100, 48000}) {
        for (int mode : {0, 1, 2}) {
            setTimeMode(mode);
            // Tolerance: half the smallest step the text shows; frame texts are written
            // with a bias of a thousandth of a frame.
            const double tolerance = mode == 1 ? 0 : mode == 0 ? rate / 2000.0 : rate / 25.0 * 0.006 + 1;
            for (qint64 pos : {0LL, 1LL, 479LL, 22050LL, qint64(rate) - 1, qint64(rate) * 3599 + rate - 5,
                               qint64(rate) * 36000 - 1, 123456789LL, -1LL, -479LL, -22050LL,
                               -(qint64(rate) * 3 + rate / 2), -(qint64(rate) * 63 + rate / 2),
                               -(qint64(rate) * 3599 + rate - 5), -123456789LL}) {
                for (bool fixed : {false, true}) {
                    const QString text = formatTime(LocatorPos(pos), rate, fixed);
                    EXPECT_LE(std::abs(parseTime(text, rate) - pos), tolerance)
                        << "rate " << rate << " mode " << mode << " " << text.toStdString();
                }
            }
        }
    }
}

TEST(NumberText, ShortestRoundTripAndStrictParsing)
{
    for (double v : {0.0, 0.1, -0.5, 1.0 / 3.0, 48000.0, 1e-7, 1e300, DBL_MIN, -26.666666666666668}) {
        bool ok = false;
        EXPECT_EQ(textToDouble(doubleToText(v), &ok), v) << v;
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(doubleToText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(doubleToText(48000.0), QStringLiteral("48000"));
    EXPECT_EQ(floatToText(0.501187f), QStringLiteral("0.501187"));
    EXPECT_EQ(textToFloat(floatToText(0.1f)), 0.1f);

    struct Bad {
        const char *text;
    } bad[] = {{""}, {" "}, {"0,5"}, {"1.5x"}, {"--1"}, {"+-1"}, {"0x10"}, {"Ä"}};
    for (const Bad &b : bad) {
        bool ok = true;
        EXPECT_EQ(textToDouble(QString::fromUtf8(b.text), &ok), 0.0) << b.text;
        EXPECT_FALSE(ok) << b.text;
    }
    bool ok = false;
    EXPECT_EQ(textToDouble(QStringLiteral(" +2.5 "), &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(textToInt(QStringLiteral("-971"), &ok), -971);
    EXPECT_TRUE(ok);
    EXPECT_EQ(textToInt(QStringLiteral("2147483648"), &ok), 0); // does not fit
    EXPECT_FALSE(ok);
    EXPECT_EQ(textToInt(QStringLiteral("2.5"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(textToInt64(QStringLiteral("8589934592"), &ok), 8589934592LL);
    EXPECT_TRUE(ok);
}

// Under a German locale printf writes "0,5" and strtod stops at "."; none of that may reach
// time texts or numbers in files.
TEST_F(TimeText, GermanLocaleChangesNoNumberText)
{
    const QString clockBefore = formatTime(48000 * 3725 + 24000, 48000, false);
    rmtest::ScopedGermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << german.error().toStdString();

    // The locale is really in force for the C library.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    EXPECT_EQ(formatTime(48000 * 3725 + 24000, 48000, false), clockBefore);
    EXPECT_EQ(parseTime(QStringLiteral("1:02:05.500"), 48000), 48000 * 3725 + 24000);
    EXPECT_EQ(parseTime(QStringLiteral("2.5"), 48000), 120000);
    setTimeMode(TimeModeFrames);
    EXPECT_EQ(formatTime(48000 * 5 + 9600, 48000), QStringLiteral("0:05'05.00"));
    EXPECT_EQ(parseTime(QStringLiteral("0:05'05.50"), 48000), 48000 * 5 + 10560);

    for (double v : {0.5, -26.666666666666668, 1e-7, 12345.678}) {
        const QString text = doubleToText(v);
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
        EXPECT_EQ(textToDouble(text), v);
    }
    EXPECT_EQ(formatMessage("%.2f", 0.5), QStringLiteral("0.50"));
}

} // namespace
