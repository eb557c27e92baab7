#include "basic/leveltext.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(LevelText, GainTextTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double db;
        const char *text;
    } cases[] = {
        // One decimal with a sign down to -100 dB, rounded by the text formatting.
        {0.0, "+0.0"}, {-0.0, "+0.0"}, {6.02, "+6.0"}, {-3.5, "-3.5"}, {0.04, "+0.0"}, {-0.04, "-0.0"},
        {-99.9, "-99.9"}, {-99.96, "-100.0"}, {12.0, "+12.0"},
        // From -100 dB whole numbers: d + 0.5 cut toward zero.
        {-100.0, "-99"}, {-100.4, "-99"}, {-150.0, "-149"}, {-192.0, "-191"},
        // Silence as NaN or -inf reads as the floor of linearToDb.
        {NAN, "-191"}, {-inf, "-191"}, {-1e300, "-191"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gainText(c.db), QString::fromLatin1(c.text)) << c.db;
}

TEST(LevelText, FieldNumberTable)
{
    struct Case {
        const char *text;
        double value;
        bool ok;
    } cases[] = {
        {"-3.5", -3.5, true},       {"-3,5", -3.5, true},   {" +6,0 ", 6.0, true}, {"-3,5dB", -3.5, true},
        {"-3.5 dB", -3.5, true},    {"12 db", 12.0, true},  {"95,5", 95.5, true},  {",5", 0.5, true},
        {"100", 100.0, true},
        // No number the user can have meant: two marks, words, nothing, what is no value.
        {"1.000,5", 0.0, false},    {"1,5,5", 0.0, false},  {"abc", 0.0, false},   {"", 0.0, false},
        {"dB", 0.0, false},         {"nan", 0.0, false},    {"-inf", 0.0, false},  {"3 5", 0.0, false},
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(fieldNumber(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(LevelText, PanTextTable)
{
    struct Case {
        double pan;
        const char *text;
    } cases[] = {{-0.5, "L 50"}, {-1.0, "L 100"}, {-0.004, "L 00"}, {0.0, "C"},    {0.25, "R 25"},
                 {1.0, "R 100"}, {0.999, "R 99"},  {-0.505, "L 50"}, {NAN, "C"}};
    for (const Case &c : cases)
        EXPECT_EQ(panText(c.pan), QString::fromLatin1(c.text)) << c.pan;
}

TEST(LevelText, ParsePanTextTable)
{
    struct Case {
        const char *text;
        double pan;
        bool ok;
    } cases[] = {
        {" L 20 ", -0.205, true}, {"L 50", -0.505, true}, {"R 200", 1.0, true}, {"L 300", -1.0, true},
        {"C", 0.0, true},         {"R 5", 0.055, true},   {"-30", -0.305, true}, {"0", 0.0, true},
        // Not pan texts: letters other than upper-case L, R, C; empty; numbers that are none.
        {"x", 0.0, false},        {"l 20", 0.0, false},   {"", 0.0, false},      {"L nan", 0.0, false},
        {"R inf", 0.0, false},    {"R 1e30", 1.0, true},
    };
    for (const Case &c : cases) {
        bool ok = !c.ok; // the answer must be written, whatever the flag held before
        EXPECT_NEAR(parsePanText(QString::fromLatin1(c.text), &ok), c.pan, 1e-12) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // Every percent comes back as the same text.
    for (int a = -100; a <= 100; ++a) {
        const QString t = panText(parsePanText(panText(a * 0.01 + (a < 0 ? -0.005 : a > 0 ? 0.005 : 0)), nullptr));
        bool ok = false;
        EXPECT_EQ(panPercent(t, &ok), a) << a;
    }
}

TEST(LevelText, PanWheelStepTable)
{
    struct Case {
        const char *text;
        float delta;
        const char *after;
        bool ok;
    } cases[] = {{"C", 1.0f, "R 01", true},      {"C", -1.0f, "L 01", true},    {"L 01", 1.0f, "C", true},
                 {"R 100", 1.0f, "R 100", true}, {"L 100", -1.0f, "L 100", true}, {"R 50", -0.1f, "R 49", true},
                 {"x", 1.0f, "x", false}};
    for (const Case &c : cases) {
        QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(panWheelStep(t, c.delta), c.ok) << c.text;
        EXPECT_EQ(t, QString::fromLatin1(c.after)) << c.text;
    }
}

} // namespace
