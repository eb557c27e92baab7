// rmtool widget: every kind renders to a PNG under a real X server (xvfb-run) and prints
// what the widget shows.

#include "support/TestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using rmtest::run;

// Without xvfb-run every test of this fixture is skipped, including the one that starts rmtool
// directly.
class RmtoolWidget : public testing::Test {
protected:
    void SetUp() override
    {
        if (!rmtest::haveTool("xvfb-run"))
            GTEST_SKIP() << "xvfb-run is missing";
    }
    // Runs rmtool widget under Xvfb; the output lines.
    QStringList widget(const QStringList &args)
    {
        // With -a, xvfb-run looks for a free display number itself, so runs at the same time do
        // not collide.
        QStringList all{"-a", rmtest::rmtool(), "widget"};
        all << args;
        const auto r = run("xvfb-run", all);
        // A failed run is reported but does not stop the helper: the ASSERT macros return without
        // a value and cannot be used in a function that returns one. The caller then checks
        // whatever lines were printed.
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        QStringList lines;
        // The "seconds:" line differs from run to run and is dropped with the empty lines.
        for (const QByteArray &l : r.out.split('\n'))
            if (!l.isEmpty() && !l.startsWith("seconds:"))
                lines << QString::fromUtf8(l);
        return lines;
    }
    rmtest::TempDir dir;
};

TEST_F(RmtoolWidget, EveryKindRendersAndReports)
{
    // The expected numbers follow from the arguments. In the position bar, 10000 samples on 300
    // pixels put a view of 500 samples from 1000 at pixels 30 to 45. In the triangle, one Right
    // key turns the hue from 0 to 1 degree, which lifts green to 255 / 60, about 4, hence #ff0400.
    // Cases that give no size expect a picture of 300 by 30.
    struct Case {
        QStringList args;
        QStringList expected; // lines that must appear
        QSize size;
    } cases[] = {
        {{"axisline", "--width", "300", "--height", "20", "--set", "minDist=10"}, {"tick: 2 00:00", "ticks: 21"}, {300, 20}},
        {{"vumeter", "--width", "20", "--height", "210", "--level", "0:-25", "--peak", "0:-15"},
         {"lit: 0 6", "peak: 0 8"},
         {20, 210}},
        {{"slider", "--name", "Pegel", "--vertical", "--value", "2000", "--width", "30", "--height", "150"},
         {"tooltip: Pegel [+0.0 dB]", "value: 2000"},
         {30, 150}},
        {{"positionbar", "--doc", "10000", "--view", "1000", "500", "--set", "keepViewMargin=false"},
         {"thumb: 30 45", "view: 1000 500"},
         {300, 30}},
        {{"triangle", "--width", "200", "--height", "260", "--color", "#ff0000", "--key", "Right"},
         {"color: #ff0400", "hue: 1", "tooltip: #ff0400", "changed: 1"},
         {200, 260}},
        {{"wheeledit", "--text", "1.5", "--wheel", "1", "--wheel", "1:ctrl"}, {"text: 12.5", "finished: 1"}, {300, 30}},
        {{"pixmapbutton", "--class", "3", "--state", "5", "--style-drawing", "0"}, {"shows: 1"}, {300, 30}},
        {{"trackhead", "--width", "200", "--height", "50"}, {"row: 0 0 2 3 4 1", "row: 1 5 6 11", "hidden: 7 8 9 10"}, {200, 50}},
        // Only the number fits; the output label shows a stream the setup does not offer.
        {{"trackhead", "--width", "23", "--height", "30", "--io-text", "ab", "--io-names", "A,B"},
         {"row: 0 0", "io-text: ab"},
         {23, 30}},
        {{"trackhead", "--width", "200", "--height", "20", "--multi-io", "--record", "--record-mask", "0"},
         {"hidden: 0 1 2 3 4 5 6 7 8 9 10 11"},
         {200, 20}},
    };
    int i = 0;
    for (const Case &c : cases) {
        // A separate picture for each case keeps one that was not written from being mistaken for
        // that of the case before.
        const QString png = dir.file(QStringLiteral("w%1.png").arg(i++));
        QStringList args = c.args;
        // The kind stays first, the picture path follows it, and the options of the case come
        // after.
        args.insert(1, png);
        const QStringList lines = widget(args);
        // Whole lines are compared, so an expected text must match its line completely, while
        // additional lines do no harm.
        for (const QString &e : c.expected)
            EXPECT_TRUE(lines.contains(e)) << c.args.first().toStdString() << ": " << e.toStdString() << " in\n"
                                           << lines.join('\n').toStdString();
        const QImage img(png);
        EXPECT_EQ(img.size(), c.size) << c.args.first().toStdString();
    }
}

TEST_F(RmtoolWidget, TheRealPointerTravelsWithTheForwardButton)
{
    // One sample per pixel: every step moves the thumb, its button and the pointer by one.
    const QString png = dir.file("bar.png");
    // The document has 300 samples on a bar 300 pixels wide, and the view from 50 to 150 leaves
    // the thumb room to move forward while the button is held for 300 ms.
    const QStringList lines = widget({"positionbar", png, "--width", "300", "--height", "16", "--doc", "300", "--view",
                                      "50", "100", "--set", "keepViewMargin=false", "--hold-forward", "300"});
    // The two start values differ, so a run that prints neither line cannot pass the comparison at
    // the end.
    int stepped = -1, cursor = -2;
    for (const QString &l : lines) {
        if (l.startsWith("stepped: "))
            stepped = l.mid(9).toInt();
        if (l.startsWith("cursor: "))
            cursor = l.mid(8).toInt();
    }
    // 300 ms would allow about six repeats; asking for only 3 steps leaves room for a slow
    // machine.
    EXPECT_GE(stepped, 3); // one at the press, then every 50 ms
    EXPECT_EQ(cursor, stepped);
}

TEST_F(RmtoolWidget, RefusesUnknownKindsAndProperties)
{
    const QString png = dir.file("x.png");
    // These runs bypass widget(), which expects exit code 0 and would report the wanted refusals
    // as failures.
    EXPECT_NE(run(rmtest::rmtool(), {"widget", "dial", png}).exitCode, 0);
    EXPECT_NE(run(rmtest::rmtool(), {"widget", "vumeter", png, "--set", "nosuch=1"}).exitCode, 0);
    // Degenerate sizes still give a picture.
    EXPECT_EQ(run(rmtest::rmtool(), {"widget", "vumeter", png, "--width", "0", "--height", "0", "--set", "multi=40"}).exitCode,
              0);
}

} // namespace
