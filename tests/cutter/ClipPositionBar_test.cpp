// The cutter's overview bar: a quiet clip still fills the lane (peak normalisation), short
// clips are a polyline and long ones a polygon, colour and width changes rebuild the cache
// only when they change the overview, locator moves within a pixel schedule no repaint,
// and a bar without a clip or of no document length draws no lines.

#include "CutterFixture.h"

#include "cutter/ClipPositionBar.h"
#include "doc/markers/TextMarkerList.h"
#include "gui/view/RepaintScheduler.h"

#include <gtest/gtest.h>

using namespace cuttertest;

namespace {

class Bar : public ClipPositionBar {
public:
    // The size is set before the bar is shown, and the attribute keeps the shown widget off the
    // screen, so no window appears while it can still be painted and grabbed.
    explicit Bar(int w = 400, int h = 16)
    {
        resize(w, h);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
    // grab() paints the bar on the spot, so overview() and rebuilds() tell about the current state
    // only after this call. That is why some tests call it and drop the picture.
    QImage image() { return grab().toImage(); }
};

// Counts the rows that have a pixel of exactly this colour in the columns x0 to x1, both included.
// A blended shade does not match. top and bottom receive the first and last such row, or -1 when
// there is none.
int rowsWith(const QImage &img, const QColor &c, int x0, int x1, int &top, int &bottom)
{
    top = -1;
    bottom = -1;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.pixelColor(x, y) == c) {
                if (top < 0)
                    top = y;
                bottom = y;
                ++n;
                // One hit is enough: leaving the column loop counts the row once.
                break;
            }
    return n;
}

} // namespace

TEST(ClipPositionBarNormalise, PeakFillsTheHeight)
{
    QPolygon p({QPoint(0, 10), QPoint(1, 12), QPoint(2, 8)});
    // 10 is the old centre line, 50 the new one and 40 the full height. The largest distance from
    // the centre, 2, becomes 20, half the height, so 12 goes to 70 and 8 to 30.
    ClipPositionBar::normalisePoints(p, 10, 50, 40);
    EXPECT_EQ(p, QPolygon({QPoint(0, 50), QPoint(1, 70), QPoint(2, 30)}));
    QPolygon flat({QPoint(0, 10)});
    ClipPositionBar::normalisePoints(flat, 10, 50, 40);
    EXPECT_EQ(flat, QPolygon({QPoint(0, 50)})) << "no peak: moved only";
}

TEST_F(CutterTest, OverviewOfAQuietClipFillsTheLane)
{
    ref_ptr<ClipDoc> quiet = sine("q.wav", 2.0, 1, "-40");
    Bar bar(400, 30);
    bar.setWaveColor(QColor(0, 0, 255));
    bar.setUseAlphaSlider(false);
    bar.setDocLength(quiet->Length());
    // The view covers a tenth of the clip from its start, about 40 of the 400 columns, so the
    // columns 200 to 390 measured below lie clear of it.
    bar.setView(0, quiet->Length() / 10);
    bar.setClip(quiet);
    const QImage img = bar.image();
    EXPECT_EQ(bar.overview(), ClipPositionBar::OverviewPolygon);
    const QRect lane = bar.laneRect();
    // Both corners are inclusive: rows 3 to 26, which leaves three rows free above and below in a
    // bar of 30.
    EXPECT_EQ(lane, QRect(QPoint(0, 3), QPoint(399, 26)));
    int top = 0, bottom = 0;
    // Right of the thumb, left of nothing else.
    ASSERT_GT(rowsWith(img, QColor(0, 0, 255), 200, 390, top, bottom), 0);
    EXPECT_NEAR(top, lane.top(), 1);
    EXPECT_NEAR(bottom, lane.bottom(), 1);
}

TEST_F(CutterTest, ShortClipsAreAPolylineLongOnesAPolygon)
{
    struct Case {
        double seconds;
        int width;
        int overview;
    };
    // At 48 kHz these are 480, 240 and 48000 frames on 400 pixels: 1.2, 0.6 and 120 frames per
    // pixel.
    for (Case c : {Case{0.01, 400, ClipPositionBar::OverviewPolyline}, Case{0.005, 400, ClipPositionBar::OverviewPolyline},
                   Case{1.0, 400, ClipPositionBar::OverviewPolygon}}) {
        ref_ptr<ClipDoc> clip = sine(QString("len%1.wav").arg(c.seconds), c.seconds, 1);
        Bar bar(c.width);
        bar.setDocLength(clip->Length());
        bar.setClip(clip);
        (void)bar.image();
        EXPECT_EQ(bar.overview(), c.overview) << c.seconds;
    }
}

TEST_F(CutterTest, OnlyOverviewChangesRebuildTheCache)
{
    ref_ptr<ClipDoc> clip = sine("c.wav", 1.0, 1);
    Bar bar;
    bar.setDocLength(clip->Length());
    bar.setClip(clip);
    (void)bar.image();
    ASSERT_EQ(bar.rebuilds(), 1);
    for (int i = 0; i < 5; ++i)
        (void)bar.image();
    EXPECT_EQ(bar.rebuilds(), 1) << "repaints blit the cache";
    bar.setLocatorColor(Qt::red);
    bar.setMarkerColor(Qt::cyan);
    (void)bar.image();
    EXPECT_EQ(bar.rebuilds(), 1);
    bar.setWaveColor(Qt::darkGreen);
    (void)bar.image();
    EXPECT_EQ(bar.rebuilds(), 2);
    // Painted twice after the resize: the first paint rebuilds for the new width, the second must
    // reuse the result, so the count rises by one only.
    bar.resize(300, 16);
    (void)bar.image();
    (void)bar.image();
    EXPECT_EQ(bar.rebuilds(), 3);
    clip->TextMarkers()->_insertMarker(100, "x");
    clip->TextMarkers()->markersChanged(0, 0);
    (void)bar.image();
    EXPECT_EQ(bar.rebuilds(), 4) << "an event of the clip";
}

TEST_F(CutterTest, LocatorMovesWithinAPixelScheduleNoRepaint)
{
    ref_ptr<ClipDoc> clip = sine("l.wav", 1.0, 1);
    Bar bar(400);
    bar.setDocLength(clip->Length());
    bar.setClip(clip);
    (void)bar.image();
    // Drops the repaints requested by the setup, so that isPending() below speaks only of the
    // locator moves.
    RepaintScheduler::flush();
    bar.setLocator(0);
    RepaintScheduler::flush();
    bar.setLocator(100); // 400 * 100 / 48000 = 0: the same pixel
    EXPECT_FALSE(RepaintScheduler::isPending(&bar));
    // 400 * 24000 / 48000 = 200, another pixel than before, so a repaint is due.
    bar.setLocator(24000);
    EXPECT_TRUE(RepaintScheduler::isPending(&bar));
    RepaintScheduler::flush();
}

TEST_F(CutterTest, LinesOnlyWithAClipAndADocumentLength)
{
    ref_ptr<ClipDoc> clip = sine("lines.wav", 1.0, 1);
    const QColor green(0, 255, 0);
    struct Case {
        const char *what;
        bool withClip;
        int docLength;
        bool lines;
    };
    for (Case c : {Case{"clip and length", true, 48000, true}, Case{"no clip", false, 48000, false},
                   Case{"length 0", true, 0, false}}) {
        Bar bar(400, 16);
        bar.setLocatorColor(green);
        bar.setDocLength(c.docLength);
        bar.setView(0, 1000);
        if (c.withClip)
            bar.setClip(clip);
        // 400 * 36000 / 48000 = 300; the check allows one column either side. The view of 1000
        // frames ends near column 8, far from it.
        bar.setLocator(36000);
        const QImage img = bar.image();
        int top = 0, bottom = 0;
        EXPECT_EQ(rowsWith(img, green, 299, 301, top, bottom) > 0, c.lines) << c.what;
    }
}

TEST_F(CutterTest, LocatorLinePositionDoesNotOverflowOnLongClips)
{
    // 2 hours at 48 kHz: width x position passes 32 bits long before the end.
    Bar bar(1920, 16);
    ref_ptr<ClipDoc> clip = sine("long.wav", 0.1, 1);
    bar.setClip(clip);
    // Set after the clip, so a clip of a tenth of a second is enough to test a two-hour scale.
    bar.setDocLength(345600000);
    bar.setView(0, 1000);
    bar.setLocatorColor(QColor(0, 255, 0));
    bar.setLocator(300000000);
    const QImage img = bar.image();
    // Widened before multiplying: 1920 * 300000000 is 576000000000, far above the 32-bit limit of
    // 2147483647. The expected column is 1666.
    const int x = int(int64_t(1920) * 300000000 / 345600000);
    int top = 0, bottom = 0;
    EXPECT_GT(rowsWith(img, QColor(0, 255, 0), x, x, top, bottom), 0);
}
