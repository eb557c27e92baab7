// rmtool text in its own process: level and pan texts, the pan wheel step, window fitting
// and unique titles, one result line each, with negative numbers taken as values.

#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    QStringList args;
    QByteArray line; // the result line, before "seconds:"
};

// Runs each case and checks that it prints exactly its result line, then the time.
void expectTextLines(const std::vector<TextCase> &cases)
{
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char('|')).toStdString());
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"text"} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2) << r.out.constData();
        EXPECT_EQ(lines[0], c.line);
        EXPECT_TRUE(lines[1].startsWith("seconds: "));
    }
}

TEST(RmtoolText, LevelTexts)
{
    expectTextLines({
        // one decimal with its sign down to just above -100
        {{"gain", "6.02"}, "+6.0"},
        {{"gain", "0"}, "+0.0"},
        {{"gain", "0.04"}, "+0.0"},
        {{"gain", "-0.04"}, "-0.0"},
        {{"gain", "-3.5"}, "-3.5"},
        {{"gain", "-99.9"}, "-99.9"},
        {{"gain", "-99.96"}, "-100.0"},
        // from -100 down: d + 0.5 cut toward zero
        {{"gain", "-100"}, "-99"},
        {{"gain", "-100.4"}, "-99"},
        {{"gain", "-150"}, "-149"},
        {{"gain", "-192"}, "-191"},
        // no number and minus infinity read as the silence floor
        {{"gain", "nan"}, "-191"},
        {{"gain", "-inf"}, "-191"},
    });
}

TEST(RmtoolText, PanTextsTheirReadingAndTheWheelStep)
{
    expectTextLines({
        {{"pan", "-1"}, "L 100"},
        {{"pan", "-0.5"}, "L 50"},
        {{"pan", "-0.004"}, "L 00"},
        {{"pan", "0"}, "C"},
        {{"pan", "0.25"}, "R 25"},
        {{"pan", "0.999"}, "R 99"},
        {{"pan", "1.0"}, "R 100"},
        // the half-percent offset, the clamp, case and failures
        {{"parse-pan", " L 20 "}, "-0.205 ok"},
        {{"parse-pan", "L 50"}, "-0.505 ok"},
        {{"parse-pan", "R 5"}, "0.055 ok"},
        {{"parse-pan", "C"}, "0 ok"},
        {{"parse-pan", "-30"}, "-0.305 ok"},
        {{"parse-pan", "R 200"}, "1 ok"},
        {{"parse-pan", "x"}, "0 fail"},
        {{"parse-pan", "l 20"}, "0 fail"},
        {{"parse-pan", ""}, "0 fail"},
        // one percent per notch, through the centre, held at the ends
        {{"pan-step", "C", "120"}, "R 01"},
        {{"pan-step", "C", "-120"}, "L 01"},
        {{"pan-step", "L 01", "120"}, "C"},
        {{"pan-step", "R 01", "-1"}, "C"},
        {{"pan-step", "R 100", "120"}, "R 100"},
        {{"pan-step", "L 100", "-120"}, "L 100"},
        {{"pan-step", " L 20 ", "-1"}, "L 21"},
    });
}

TEST(RmtoolText, WindowsFitOntoTheDesktop)
{
    expectTextLines({
        {{"fit", "1920", "1080", "-500", "100", "400", "300"}, "0 100 400 300"},
        {{"fit", "1920", "1080", "1900", "100", "400", "300"}, "1520 100 400 300"},
        {{"fit", "1920", "1080", "100", "100", "3000", "300"}, "100 100 1920 300"},
        // 50 pixels left on the screen is enough
        {{"fit", "1920", "1080", "-350", "1030", "400", "300"}, "-350 1030 400 300"},
        {{"fit", "1920", "1080", "-351", "1031", "400", "300"}, "0 780 400 300"},
        {{"fit", "1920", "1080", "10", "-2000", "400", "5000"}, "10 0 400 1080"},
    });
}

TEST(RmtoolText, UniqueTitles)
{
    expectTextLines({
        {{"unique", "Take"}, "Take"},
        {{"unique", "Take (3)", "Take (3)"}, "Take"},
        {{"unique", "Take (3)", "Take (3)", "Take"}, "Take (1)"},
        {{"unique", "Take (3)", "Take (3)", "Take", "Take (1)", "Take (2)"}, "Take (4)"},
        {{"unique", "Jingle [2]", "Jingle [2]", "Jingle"}, "Jingle (1)"},
        // only one blank before the counter belongs to it
        {{"unique", "Ton  (1)", "Ton  (1)"}, "Ton "},
        // a title with a placeholder of its own keeps it
        {{"unique", "50%2", "50%2"}, "50%2 (1)"},
        {{"unique", "-1", "-1"}, "-1 (1)"},
    });
}

TEST(RmtoolText, WrongInputIsAOneLineFailure)
{
    for (const QStringList &args : {QStringList{"gain", "laut"}, QStringList{"gain"}, QStringList{"pan-step", "x", "1"},
                                    QStringList{"fit", "1920", "1080", "0", "0", "400"}, QStringList{"unique"},
                                    QStringList{"louder", "1"}, QStringList{}}) {
        SCOPED_TRACE(args.join(QLatin1Char('|')).toStdString());
        const auto r = rmtest::run(rmtest::rmtool(), QStringList{"text"} + args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.constData();
        EXPECT_TRUE(r.err.startsWith("rmtool text: ")) << r.err.constData();
        EXPECT_TRUE(r.out.startsWith("seconds: ")) << r.out.constData();
    }
}

} // namespace
