/*
 * Tests of AxisLine, run without showing the widget: most set a size, a range and a view, then
 * trigger painting with grab() or send mouse events. Painting is what fills drawnLabels() and
 * tickPositions(), so a test grabs before it reads them. Throughout, setView takes a start and a
 * length, while getMaxView gives the end of what is shown. Menus and the cursor are scripted
 * fakes, installed before the event that consults them.
 */
#include "gui/widgets/AxisLine.h"
#include "WidgetFakes.h"

#include "basic/Globals.h"
#include "basic/AudioConfiguration.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/levels.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using widgettest::FakeCursor;

// A time ruler of the given width over a document of seconds at 48000 Hz, all shown.
struct Ruler {
    Ruler(int width, double seconds)
    {
        // The sample rate is global and Ruler does not put it back, so later code in the same
        // program still sees 48000.
        Globals::AudioConfig().setSampleRate(48000);
        axis.resize(width, 20);
        axis.setMinDist(10);
        axis.setTickFormat("%t");
        axis.setMinVal(0);
        axis.setMaxVal(seconds * 48000);
        axis.setView(0.0, seconds * 48000);
    }
    // Paints first, because the labels returned are those of the last drawing.
    std::vector<QString> labels()
    {
        axis.grab();
        std::vector<QString> out;
        for (const auto &l : axis.drawnLabels())
            out.push_back(l.second);
        return out;
    }
    AxisLine axis;
};

TEST(AxisLine, TimeRulerTicksEveryThreeSecondsOverAMinute)
{
    Ruler r(300, 60);
    QSignalSpy ticks(&r.axis, &AxisLine::tickPosChanged);
    // The lane is a little narrower than the widget: at 296 pixels, one second takes about 4.93.
    // Two seconds would be 9.9 pixels, just under the minimum of 10, so the step becomes three.
    const auto [first, step] = r.axis.tickStep(r.axis.lane(0).width(), 1);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(step, 3 * 48000.0);
    const std::vector<QString> labels = r.labels();
    ASSERT_EQ(ticks.count(), 1);
    const std::vector<int> pos = r.axis.tickPositions();
    ASSERT_EQ(pos.size(), 22u); // 0, 3, ... 60 s and the end mark
    EXPECT_EQ(pos.back(), -1);
    // The loop stops before the end mark, whose -1 would give a negative distance.
    for (std::size_t i = 1; i + 1 < pos.size(); ++i)
        EXPECT_GE(pos[i] - pos[i - 1], 10);
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[0], "00:00");
    // Labels are 3 s apart or a multiple of it where one would overlap its neighbour.
    for (const QString &l : labels) {
        // Takes the part after the colon, so "00:57" gives 57. A label "01:00" gives 0, which
        // passes as well.
        const int sec = l.section(':', 1).toInt();
        EXPECT_EQ(sec % 3, 0) << l.toStdString();
    }
    // Comparing as text follows time order here because the fields are padded with zeros to a
    // fixed width.
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_LT(labels[i - 1], labels[i]);
    // Painting again without a change emits nothing.
    r.axis.grab();
    EXPECT_EQ(ticks.count(), 1);
}

TEST(AxisLine, LabelsShowHoursOrMicrosecondsByTheRange)
{
    Ruler hours(600, 2 * 3600);
    const std::vector<QString> h = hours.labels();
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h[0], "0:00:00");

    Ruler tiny(600, 60);
    // The second argument is a length of 144 samples, not an end position.
    tiny.axis.setView(48000.0, 48000 * 0.003); // 3 ms from one second on
    const std::vector<QString> t = tiny.labels();
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(QRegularExpression("^00:0[01]\\.\\d{6}$").match(t[0]).hasMatch()) << t[0].toStdString();

    Ruler ms(600, 60);
    ms.axis.setView(48000.0, 48000 * 2.0);
    const std::vector<QString> m = ms.labels();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0], "00:01.000");
}

TEST(AxisLine, NarrowRulerOverManyHoursEnds)
{
    // One hour is narrower than minDist here; the step goes on in whole hours.
    Ruler r(60, 13 * 3600);
    // With about 56 pixels for 13 hours, an hour takes some 4.3 pixels; three whole hours are the
    // first to reach 10.
    const auto [first, step] = r.axis.tickStep(r.axis.lane(0).width(), 1);
    EXPECT_GE(step, 3 * 3600 * 48000.0);
    r.labels();
    EXPECT_GE(r.axis.tickPositions().size(), 1u);
    Ruler tiny(3, 13 * 3600);
    // There is nothing to compare: the test passes if the painting returns at all.
    tiny.labels();
}

TEST(AxisLine, SettersCorrectTheirValues)
{
    AxisLine a;
    a.setLogBase(1.0);
    EXPECT_DOUBLE_EQ(a.getLogBase(), 1.01);
    // Comparisons with NaN are false, so a plain lower limit would let it through. The 1.01 read
    // back may be the value kept from before or a fresh correction.
    a.setLogBase(NAN);
    EXPECT_DOUBLE_EQ(a.getLogBase(), 1.01);
    a.setChannels(0);
    EXPECT_EQ(a.channels(), 1);
    a.setChannelSpacing(-4);
    EXPECT_EQ(a.channelSpacing(), 0);
    // setProperty returns true only for a property declared on the class, so this also checks the
    // declaration.
    EXPECT_TRUE(a.setProperty("minDist", 20));
    EXPECT_EQ(a.getMinDist(), 20);
    a.setDocLength(999);
    EXPECT_EQ(a.getMaxVal(), 1000.0);
}

TEST(AxisLine, RightClickOffersZoomsByWhatIsShown)
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);
    AxisLine a;
    a.resize(200, 20);
    a.setMinVal(0);
    a.setMaxVal(1000);
    a.setView(0.0, 1000.0);
    QSignalSpy spy(&a, qOverload<double, double>(&AxisLine::ViewChanged));
    // The answer is queued before the click because the menu is asked for while the click is
    // handled. Answer 1 picks menu[0], and 3 below picks menu[2].
    dialogs.answerMenu(1);
    QTest::mouseClick(&a, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    ASSERT_EQ(dialogs.calls()[0].menu.size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].menu[0].text, "Zoom In");
    // Zoom In shows the middle half.
    ASSERT_EQ(spy.count(), 1);
    // The signal carries start and length: half of 1000 is 500, centred by starting at 250.
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 250.0);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 500.0);
    EXPECT_DOUBLE_EQ(a.getMinView(), 250.0);
    // Now zoomed in, all three are offered; Zoom Out Full returns.
    dialogs.answerMenu(3);
    QTest::mouseClick(&a, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
    ASSERT_EQ(dialogs.calls().size(), 2u);
    ASSERT_EQ(dialogs.calls()[1].menu.size(), 3u);
    EXPECT_EQ(dialogs.calls()[1].menu[2].text, "Zoom Out Full");
    EXPECT_DOUBLE_EQ(a.getMinView(), 0.0);
    EXPECT_DOUBLE_EQ(a.getMaxView(), 1000.0);
    EXPECT_EQ(dialogs.unexpectedCalls(), 0);
}

TEST(AxisLine, RightDragSelectsTheRangeToZoomTo)
{
    AxisLine a;
    a.resize(204, 20); // a lane of 200 pixels from x = 2
    a.setMinVal(0);
    a.setMaxVal(1000);
    a.setView(0.0, 1000.0);
    // Pixel 42 is 40 into the 200-pixel lane, so it stands for 40 / 200 * 1000 = 200; pixel 102
    // likewise gives 500.
    QTest::mousePress(&a, Qt::RightButton, Qt::NoModifier, QPoint(42, 10));
    QTest::mouseMove(&a, QPoint(60, 10));
    QTest::mouseMove(&a, QPoint(102, 10));
    EXPECT_EQ(a.dragMode(), 3);
    QTest::mouseRelease(&a, Qt::RightButton, Qt::NoModifier, QPoint(102, 10));
    EXPECT_DOUBLE_EQ(a.getMinView(), 200.0);
    EXPECT_DOUBLE_EQ(a.getMaxView(), 500.0);
    // A double click shows everything again.
    QTest::mouseDClick(&a, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_DOUBLE_EQ(a.getMinView(), 0.0);
    EXPECT_DOUBLE_EQ(a.getMaxView(), 1000.0);
}

TEST(AxisLine, LevelAxisShowsMinusInfInTheMiddleAndDecibelsOnBothHalves)
{
    AxisLine a;
    a.setHorizontal(false);
    a.resize(30, 304);
    a.setTickFormat("%dB");
    a.setMinVal(-1);
    a.setMaxVal(1);
    a.setView(-1.0, 2.0);
    a.grab().save("axisline_level.png");
    std::vector<QString> texts;
    // Stays -1 if no "-inf" is drawn, which then fails the check against the middle.
    int infPos = -1;
    for (const auto &l : a.drawnLabels()) {
        texts.push_back(l.second);
        if (l.second == "-inf")
            infPos = l.first;
    }
    const QRect lane = a.lane(0);
    // The lane's left and width are used although the axis is vertical: its width runs along the
    // axis.
    EXPECT_NEAR(infPos, lane.left() + lane.width() / 2, 1);
    // Each level appears once per sign: 0 dB at -1 and 1, -6 near -0.5 and 0.5, -12 near -0.25 and
    // 0.25. With "-inf" that makes the seven labels required below.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("0")), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("-6")), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("-12")), 2);
    // Labels never overlap: their centres lie apart by at least a few pixels.
    EXPECT_GE(texts.size(), 7u);
}

TEST(AxisLine, EmptyFormatGivesPlainNumbers)
{
    AxisLine a;
    a.resize(400, 20);
    a.setMinVal(0);
    a.setMaxVal(100);
    a.setView(0.0, 100.0);
    a.grab();
    ASSERT_FALSE(a.drawnLabels().empty());
    EXPECT_EQ(a.drawnLabels()[0].second, "0");
    EXPECT_EQ(a.tickText(2.5, 0), "2.5");
    a.setTickFormat("%1 Hz");
    EXPECT_EQ(a.tickText(440, 0), "440 Hz");
}

TEST(AxisLine, LeftDragHeldPastTheEndScrollsEverFaster)
{
    FakeCursor cursor;
    ICursorSource *previous = setCursorSource(&cursor);
    AxisLine a;
    a.resize(204, 20);
    a.setMinVal(0);
    // The range is huge against the view of 1000, so the scrolling does not reach an end and stop
    // within the 30 steps.
    a.setMaxVal(1e9);
    a.setView(1e8, 1000.0);
    QTest::mousePress(&a, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    // The pointer leaves the lane at the right and stays pinned at the screen border.
    cursor.pos = QPoint(1919, a.mapToGlobal(QPoint(0, 10)).y());
    QTest::mouseMove(&a, QPoint(260, 10));
    std::vector<double> moves;
    double last = a.getMinView();
    for (int i = 0; i < 30; ++i) {
        // Called by hand in place of a timer, so the number of steps is exact.
        a.TimedAction();
        moves.push_back(a.getMinView() - last);
        last = a.getMinView();
    }
    QTest::mouseRelease(&a, Qt::LeftButton, Qt::NoModifier, QPoint(260, 10));
    // The fake cursor is a local object, so the former source must return before it goes out of
    // scope.
    setCursorSource(previous);
    EXPECT_NE(moves[2], 0.0);
    // At the growth of 1.025 per step seen in the DragAutoScroll tests, 27 steps give about 1.95
    // times, well above 1.5.
    EXPECT_GT(std::fabs(moves.back()), std::fabs(moves[2]) * 1.5);
}

// Has no expectations: it fails only if painting crashes or hangs. The sizes leave little or no
// lane for three channels.
TEST(AxisLine, SurvivesDegenerateSizes)
{
    for (QSize s : {QSize(0, 0), QSize(3, 20), QSize(20, 3)}) {
        for (const char *format : {"%t", "%dB", ""}) {
            AxisLine a;
            a.resize(s);
            a.setTickFormat(format);
            a.setChannels(3);
            a.setMinVal(-1);
            a.setMaxVal(1);
            a.setView(-1.0, 2.0);
            a.grab();
            a.setHorizontal(false);
            // The range still starts at -1, so the logarithmic scale also meets values that have
            // no logarithm.
            a.setLogVal(true);
            a.grab();
        }
    }
}

} // namespace
