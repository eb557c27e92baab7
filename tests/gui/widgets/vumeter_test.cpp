/*
 * Checks a segmented level meter: which segments a dB value lights, when a refresh repaints, how
 * setters correct bad values, where colours and dB labels land, and what extreme sizes and counts
 * do. The segment thresholds tie the tests together: levels and peaks are counted against them,
 * the segment setters rebuild them, and segmentColor needs their number to find a pixel. New
 * levels show up through refresh() or grab(), while the label test asks for the layout alone,
 * without painting.
 */
#include "gui/widgets/VUMeterDisplay.h"
#include "WidgetFakes.h"

#include <QApplication>
#include <algorithm>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using widgettest::PaintCounter;

TEST(VUMeterDisplay, DefaultThresholdsLightSegmentsStrictlyBelowTheLevel)
{
    VUMeterDisplay vu;
    ASSERT_EQ(vu.thresholds().size(), 21u);
    EXPECT_FLOAT_EQ(vu.thresholds()[0], -60.0f);
    EXPECT_FLOAT_EQ(vu.thresholds()[6], -20.0f);
    EXPECT_FLOAT_EQ(vu.thresholds()[11], -10.0f);
    EXPECT_FLOAT_EQ(vu.thresholds()[20], -1.0f);
    // With these thresholds -25 lights the six segments from -60 up to the one before -20, and -1
    // lights 20 of 21 because the last threshold equals it. NAN compares false with every
    // threshold, so it must light none.
    struct Case {
        double db;
        int lit;
    } cases[] = {{-59, 1}, {-60, 0}, {-25, 6}, {0, 21}, {-1, 20}, {-100, 0}, {NAN, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(vu.litSegments(c.db), c.lit) << c.db;
}

TEST(VUMeterDisplay, RefreshPaintsOnlyWhenALitCountChanged)
{
    VUMeterDisplay vu;
    vu.resize(30, 200);
    vu.setAttribute(Qt::WA_DontShowOnScreen);
    vu.show();
    // The first paint after show() has to be over before the counter goes in, or it would be
    // counted as one of the refreshes.
    QTest::qWait(20);
    PaintCounter counter;
    vu.installEventFilter(&counter);

    // -60 -> -59 lights the first segment (a threshold equal to the old level was dark).
    vu.setLevel(-59.0);
    EXPECT_TRUE(vu.changed());
    vu.refresh();
    // No event loop runs between refresh() and this check, so refresh() has to paint at once; a
    // merely scheduled update would still count 0 here.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_FALSE(vu.changed());

    // -59 -> -55 lights the same single segment: nothing to paint.
    vu.setLevel(-55.0);
    // Channel 1 at -60 lights nothing, as before, so it must not mark the meter as changed either.
    vu.setLevel(1, -60.0);
    EXPECT_FALSE(vu.changed());
    vu.refresh();
    EXPECT_EQ(counter.paints, 1);

    // A peak that moves to another segment paints; within one it does not.
    vu.setPeak(-30.0);
    vu.refresh();
    EXPECT_EQ(counter.paints, 2);
    vu.setPeak(-29.0);
    vu.refresh();
    EXPECT_EQ(counter.paints, 2);
    EXPECT_EQ(vu.peakSegment(0), 4);

    // Channels outside 0..31 are ignored.
    vu.setLevel(32, 0.0);
    vu.setLevel(-1, 0.0);
    EXPECT_FALSE(vu.changed());
}

TEST(VUMeterDisplay, SettersCorrectTheirValues)
{
    VUMeterDisplay vu;
    vu.setBotSegments(-3);
    EXPECT_EQ(vu.botSegments(), 0);
    // Without the six bottom segments 15 of the 21 remain, and the scale now starts at the middle
    // range's -20.
    EXPECT_EQ(vu.thresholds().size(), 15u);
    EXPECT_FLOAT_EQ(vu.thresholds()[0], -20.0f);
    vu.setMulti(0);
    EXPECT_EQ(vu.multi(), 1);
    vu.setSpacing(-2);
    vu.setHSpacing(-2);
    EXPECT_EQ(vu.spacing(), 0);
    EXPECT_EQ(vu.hspacing(), 0);
    // The labels arrive unsorted and with -9 twice; they must come back ascending, with -9 once.
    for (double d : {0.0, -2.0, -9.0, -20.0, -60.0, -9.0})
        vu.addLabelAt(d);
    EXPECT_EQ(vu.labels(), (std::vector<double>{-60, -20, -9, -2, 0}));
    // The properties go by their names.
    EXPECT_TRUE(vu.setProperty("topSegments", 4));
    EXPECT_EQ(vu.thresholds().size(), 9u);
}

// The colour of the middle of segment i (0 = bottom) of channel j, in the vertical layout
// of the default meter.
QColor segmentColor(const QImage &img, const VUMeterDisplay &vu, int j, int i)
{
    const int n = int(vu.thresholds().size());
    const int H = img.height();
    // In an image 210 pixels high, 21 segments get 10 pixels each, gap included. A segment keeps
    // at least one pixel even when the gap would use up its share.
    const int s = std::max(1, H / n - vu.spacing());
    // Rows left over by the integer division are split between top and bottom, so the stack sits
    // centred.
    const int m = (H - (vu.spacing() + s) * n - vu.spacing()) / 2;
    const int c = (vu.hspacing() + img.width()) / vu.multi();
    // Rows count from the top but segments from the bottom, hence n - 1 - i: segment 0 of 21 lies
    // in the 21st slot. Half a bar and half a segment are added to hit the middle, away from the
    // gaps.
    return img.pixelColor(j * c + (c - vu.hspacing()) / 2, (vu.spacing() + s) * (n - 1 - i) + m + s / 2);
}

TEST(VUMeterDisplay, PaintsLitSegmentsBrightAndThePeak)
{
    VUMeterDisplay vu;
    vu.resize(42, 210);
    vu.setMulti(2);
    vu.setLevel(0, -25.0);
    // A peak shows on the highest segment whose threshold lies below it. -15 therefore lights
    // segment 8 at -16, apart from the six segments (0 to 5) that the level of -25 lights.
    vu.setPeak(0, -15.0);
    vu.setLevel(1, -5.0);
    const QImage img = vu.grab().toImage();
    img.save(QStringLiteral("vumeter_test.png"));
    const QColor green(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);
    EXPECT_EQ(segmentColor(img, vu, 0, 0), green);
    EXPECT_EQ(segmentColor(img, vu, 0, 5), green);
    // Unlit segments keep their hue at a third of the brightness, which is what darker(300) gives.
    // Segment 6 starts at -20, above the level of -25.
    EXPECT_EQ(segmentColor(img, vu, 0, 6), yellow.darker(300));
    EXPECT_EQ(segmentColor(img, vu, 0, 8), yellow); // the peak at -16
    EXPECT_EQ(segmentColor(img, vu, 0, 9), yellow.darker(300));
    EXPECT_EQ(segmentColor(img, vu, 1, 15), red);
    EXPECT_EQ(segmentColor(img, vu, 1, 16), red.darker(300));
}

// The dB scale must stay readable in every size the windows use: no label's text runs
// into another or off either end of the meter, and the ends of the scale are always shown.
// A meter with room enough shows every label.
TEST(VUMeterDisplay, DbLabelsNeverOverlapAndKeepTheEndsOfTheScale)
{
    struct Case {
        const char *what;
        QSize size;
        bool horizontal;
        int points;
        std::vector<double> extra; // addLabelAt
        std::vector<std::string> ends;
        size_t roomFor; // labels there is room for: all of them must show
    } cases[] = {
        {"master meter", {168, 30}, true, 9, {}, {"-60", "+0"}, 0},
        {"master meter, large font", {168, 40}, true, 14, {}, {"-60", "+0"}, 0},
        {"wide horizontal", {600, 30}, true, 9, {}, {"-60", "+0"}, 4},
        {"narrow horizontal", {60, 30}, true, 9, {}, {"-60", "+0"}, 0},
        {"tall vertical", {42, 210}, false, 9, {}, {"-60", "+0"}, 4},
        {"short vertical", {42, 40}, false, 9, {}, {"-60", "+0"}, 0},
        {"extra labels, horizontal", {168, 30}, true, 9, {0, -2, -20, -60}, {"-60", "+0"}, 0},
        {"extra labels, tall vertical", {42, 400}, false, 9, {0, -2, -20, -60}, {"-60", "+0"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VUMeterDisplay vu;
        vu.setHorizontal(c.horizontal);
        vu.setMulti(2);
        vu.setTopSegments(2);
        vu.setMedSegments(6);
        vu.setBotSegments(10);
        vu.setTopdB(-2.0);
        vu.setMeddB(-8.0);
        vu.setShowdB(true);
        for (double d : c.extra)
            vu.addLabelAt(d);
        QFont f = vu.font();
        f.setPointSize(c.points);
        const QFontMetrics fm(f);
        // The layout depends on the size and font metrics passed in, so each case runs without
        // resizing or showing the widget.
        const auto labels = vu.dBLabels(c.size, fm);
        std::vector<std::string> texts;
        const int length = c.horizontal ? c.size.width() : c.size.height();
        for (const auto &l : labels) {
            texts.push_back(l.text.toStdString());
            const int from = c.horizontal ? l.box.left() : l.box.top();
            // QRect's right() and bottom() name the last pixel inside the box, so the end must
            // stay below the length, not merely reach it.
            const int to = c.horizontal ? l.box.right() : l.box.bottom();
            EXPECT_GE(from, 0) << texts.back();
            EXPECT_LT(to, length) << texts.back();
            // A box narrower than its text would let texts collide although the boxes do not, so
            // this check is what gives the overlap test below its meaning.
            EXPECT_GE(l.box.width(), fm.horizontalAdvance(l.text)) << texts.back();
            for (const auto &o : labels)
                if (&o != &l)
                    EXPECT_FALSE(o.box.intersects(l.box)) << o.text.toStdString() << " " << texts.back();
        }
        for (const std::string &end : c.ends)
            EXPECT_NE(std::find(texts.begin(), texts.end(), end), texts.end()) << end;
        // A 0 leaves the count open: such a case may drop labels as long as the two ends stay.
        if (c.roomFor)
            EXPECT_EQ(texts.size(), c.roomFor);
    }
}

TEST(VUMeterDisplay, SurvivesDegenerateSettings)
{
    // The sizes cover an empty widget and ones with fewer pixels than the 21 default segments
    // along one direction.
    for (QSize size : {QSize(0, 0), QSize(3, 20), QSize(20, 3)}) {
        for (bool horizontal : {false, true}) {
            VUMeterDisplay vu;
            vu.resize(size);
            vu.setHorizontal(horizontal);
            vu.setShowdB(true);
            vu.setMulti(40); // shows 32
            vu.addLabelAt(-6);
            vu.setLevel(31, 0);
            vu.grab();
            // With all three ranges at 0 there are no thresholds left, so setting a level,
            // refreshing and painting must cope with a segment count of zero, by which a height
            // cannot be divided.
            vu.setTopSegments(0);
            vu.setMedSegments(0);
            vu.setBotSegments(0);
            vu.setLevel(0.0);
            vu.refresh();
            vu.grab();
            EXPECT_TRUE(vu.thresholds().empty());
        }
    }
}

} // namespace
