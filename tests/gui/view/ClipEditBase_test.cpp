// The clip view's building blocks: the lane mapping of envelope values and its inverse,
// the hit test of envelope nodes, text markers at the view's edges, the waveform columns
// joined to their neighbours, drops from clip-list rows, the channel modes, and a golden
// check that the drawn waveform spans exactly the rows of the display data per column.

#include "doc/ClipTestFiles.h"

#include "basic/laneRect.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/DisplayData.h"
#include "gui/view/ClipWaveView.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the clip view from the outside: geometry first, then drops, then whole views painted into
// images and examined pixel by pixel. The probe view is shown without reaching the screen, so that
// it has its size and can be grabbed. The geometry tests call the view's functions directly with a
// lane or view range of their choice. The fixture's tests need a real sound file, which sox writes
// and which becomes a region with display files before a view draws it. Their expectations are
// worked out from the display data or the lane, not from a stored picture.
class WaveProbeView : public ClipWaveView {
public:
    WaveProbeView(int w = 240, int h = 120)
    {
        resize(w, h);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
};

// Gain 0 lies on the lane's last row and each unit of gain climbs half the lane's height. For the
// lane 10..49, h is 40: gain 1 gives 49 - 20 = 29 and gain 2 gives 49 - 40 = 9.
TEST(ClipEditBase, LaneMappingOfEnvelopeValues)
{
    WaveProbeView v;
    for (QRect lane : {QRect(QPoint(0, 10), QPoint(99, 49)), QRect(QPoint(0, 0), QPoint(9, 0)),
                       QRect(QPoint(5, 100), QPoint(50, 163))}) {
        const int t = lane.top(), b = lane.bottom(), h = b - t + 1;
        EXPECT_EQ(v.yOfValue(0.0, lane), b);
        // The lane of a single row tells truncation from rounding down: 0 - 0.5 must become row 0,
        // not -1.
        EXPECT_EQ(v.yOfValue(1.0, lane), int(std::trunc(b - h / 2.0)));
        EXPECT_EQ(v.yOfValue(2.0, lane), t - 1) << "full gain one row above the lane";
        // Rows above the lane count as its top row. That row stands for slightly less than full
        // gain, 39 * 2 / 40 = 1.95 in the first lane, and for 0 in the lane of one row.
        for (int y : {t - 5, t})
            EXPECT_FLOAT_EQ(v.valueAtY(y, lane), float((b - t) * 2.0 / h));
        for (int y : {b, b + 7})
            EXPECT_FLOAT_EQ(v.valueAtY(y, lane), 0.0f);
    }
}

// A handle reaches from 4 pixels before its node to 3 after it, in both directions. The nodes at
// 100 and 103 have x 120 and 123, so their handles cover 116..123 and 119..126 and share 119..123.
TEST(ClipEditBase, NodeHitTestCoversTheHandleSquare)
{
    WaveProbeView v(240, 120);
    ref_ptr<SimpleMarkerListParent> clip(new SimpleMarkerListParent(100000));
    v.setView(0, 200); // one sample per column, x = 20 + position
    const QRect lane(QPoint(20, 20), QPoint(219, 99));
    ref_ptr<VolumeMarkerList> env = clip->VolumeMarkers();
    env->_insertVolumeMarker(100, 1.0f, 0);
    env->_insertVolumeMarker(103, 1.0f, 0);
    env->_insertVolumeMarker(300, 1.0f, 0); // beyond the view: never found
    const int x = v.xOfLocator(100), y = v.yOfValue(1.0, lane);
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(x - 4, y - 4)), 0);
    // x 123 lies in both handles; the lower index wins.
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(x + 3, y + 3)), 0) << "overlapping handles: the first";
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(x - 5, y)), -1);
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(x, y + 4)), -1);
    // x 124 is just past the first handle but still in the second, so the search has to go on
    // after a miss.
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(x + 4, y)), 1);
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(v.xOfLocator(103) + 3, y)), 1);
    EXPECT_EQ(v.nodeIndexAt(env, lane, QPoint(v.xOfLocator(103) + 4, y)), -1);
}

// The view 1000 + 200 is half open: a marker at 1000 belongs to it, one at 1200 does not.
TEST(ClipEditBase, TextMarkersAreDrawnFromTheViewStartUpToButExcludingItsEnd)
{
    WaveProbeView v(240, 120);
    ref_ptr<SimpleMarkerListParent> clip(new SimpleMarkerListParent(100000));
    v.setView(1000, 200);
    clip->TextMarkers()->_insertMarker(1000, "A");
    clip->TextMarkers()->_insertMarker(1200, "B");
    QImage img(240, 120, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    QPolygon glyph;
    // The tip points down to row 40 at the marker's own x and the flat side is at row 28. Row 38
    // in the middle column is therefore filled wherever the glyph is drawn.
    glyph << QPoint(0, 40) << QPoint(-6, 28) << QPoint(6, 28);
    v.drawTextMarkers(&p, glyph, clip->TextMarkers(), 0);
    p.end();
    EXPECT_EQ(img.pixelColor(v.xOfLocator(1000), 38), QColor(Qt::black)) << "at the view start";
    // This x is 220, still inside the image of 240 columns, so a white pixel shows that the marker
    // was skipped and not merely cut off by the image's edge.
    EXPECT_EQ(img.pixelColor(v.xOfLocator(1200), 38), QColor(Qt::white)) << "at start + length";
}

// Points come in pairs, the lower end of a column first and its upper end second. The joined ends
// are written back into the polygon that was passed in, so the test compares both the changed
// points and the pixels.
TEST(ClipEditBase, WaveformColumnsAreJoinedToTheirNeighbours)
{
    struct Case {
        const char *what;
        QPolygon in;
        QPolygon want;
    };
    const Case cases[] = {
        {"none", QPolygon(), QPolygon()},
        {"half a pair", QPolygon({QPoint(1, 5)}), QPolygon({QPoint(1, 5)})},
        {"one column", QPolygon({QPoint(1, 30), QPoint(1, 10)}), QPolygon({QPoint(1, 30), QPoint(1, 10)})},
        // A fast rise: the second column reaches down to the first one's top, the third
        // up to the second one's (adjusted) bottom.
        {"many", QPolygon({QPoint(1, 50), QPoint(1, 40), QPoint(2, 20), QPoint(2, 10), QPoint(3, 60), QPoint(3, 55)}),
         QPolygon({QPoint(1, 50), QPoint(1, 40), QPoint(2, 40), QPoint(2, 10), QPoint(3, 60), QPoint(3, 40)})},
        {"overlapping columns stay", QPolygon({QPoint(1, 30), QPoint(1, 10), QPoint(2, 25), QPoint(2, 15)}),
         QPolygon({QPoint(1, 30), QPoint(1, 10), QPoint(2, 25), QPoint(2, 15)})},
    };
    for (const Case &c : cases) {
        QImage img(8, 70, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::blue);
        QPolygon pts = c.in;
        ClipEditBase::drawWaveformPolygon(&p, pts);
        p.end();
        EXPECT_EQ(pts, c.want) << c.what;
        int drawn = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                drawn += img.pixelColor(x, y) == QColor(Qt::blue);
        int want = 0;
        // A column from y1 to y2 includes both ends, hence the + 1: "many" wants 11 + 31 + 21 = 63
        // pixels. A point without a partner adds nothing, so "half a pair" must leave the image
        // white.
        for (int k = 0; k + 1 < c.want.size(); k += 2)
            want += std::abs(c.want[k].y() - c.want[k + 1].y()) + 1;
        EXPECT_EQ(drawn, want) << c.what;
    }
}

// A drag is taken when it has the clip format and the parent of its source object is a row that
// the lookup knows. The clip comes from that lookup, so the bytes in the mime data do not matter.
TEST(ClipEditBase, DropsAreTakenOnlyFromClipListRows)
{
    WaveProbeView v;
    v.setLocator(777);
    ref_ptr<ClipDoc> dragged(new ClipDoc);
    QObject row, otherParent;
    // Declared after their parents, so that they are destroyed first; a parent destroyed earlier
    // would try to delete these stack objects.
    QObject fromRow(&row), fromElsewhere(&otherParent);
    ClipEditBase::setClipRowLookup([&](QObject *r) { return r == &row ? dragged : ref_ptr<ClipDoc>(); });
    QMimeData clipMime, textMime;
    clipMime.setData("snip/clip", "ignored");
    // The same words as text content instead of as a format name, which must not pass for a clip.
    textMime.setText("snip/clip");
    QSignalSpy drops(&v, &ClipEditBase::ClipDrop);

    EXPECT_TRUE(v.acceptsDrag(&clipMime, &fromRow));
    EXPECT_FALSE(v.acceptsDrag(&clipMime, &fromElsewhere)) << "the clip type alone is not enough";
    EXPECT_FALSE(v.acceptsDrag(&textMime, &fromRow));
    EXPECT_FALSE(v.acceptsDrag(&clipMime, nullptr));
    EXPECT_FALSE(v.dropClip(&clipMime, &fromElsewhere));
    EXPECT_EQ(drops.count(), 0);
    EXPECT_TRUE(v.dropClip(&clipMime, &fromRow));
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops.at(0).at(0).toInt(), 777) << "at the locator, not the mouse";
    // The lookup is shared by all views and refers to locals of this test, so it has to be taken
    // back before they go out of scope.
    ClipEditBase::setClipRowLookup(nullptr);
    EXPECT_FALSE(v.acceptsDrag(&clipMime, &fromRow)) << "no clip lists, no drops";
}

class ClipViewTest : public cliptest::ClipFixture {
protected:
    // Makes a clip of one region from a freshly written 48 kHz file with a rising tone, 0.5
    // seconds giving 24000 samples. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failure the clip is returned all the same.
    ref_ptr<ClipDoc> sine(const QString &name, double seconds, int channels)
    {
        const QString path = dir.file(name);
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", QString::number(channels), "-b", "16", path,
                                      "synth", QString::number(seconds), "sine", "300-2000", "vol", "0.8"})
                      .exitCode,
                  0);
        ref_ptr<ClipDoc> c(new ClipDoc);
        EXPECT_EQ(c->_insertRegion(0, path, 0, int(seconds * 48000)), 0);
        EXPECT_EQ(checkClipDisplayFiles(c), 0);
        return c;
    }
};

// Mode 0 gives one row whatever the mask. Mode 1 gives a row per channel set in the mask, so 2
// gives one and 3 gives two. Mode 2 gives both channels of the stereo file even with mask 1, and
// the unknown mode 7 gives none.
TEST_F(ClipViewTest, ChannelModesGiveTheirRows)
{
    ref_ptr<ClipDoc> clip = sine("s.wav", 0.5, 2);
    WaveProbeView v;
    DisplayData data;
    struct Case {
        int mode;
        ChannelMask mask;
        int rows;
    };
    for (const Case &c : {Case{0, 0, 1}, Case{0, ~ChannelMask(0), 1}, Case{1, 2, 1}, Case{1, 3, 2},
                          Case{2, 1, 2}, Case{7, 3, 0}}) {
        v.setChannelMode(c.mode);
        v.setShowChannelMask(c.mask);
        EXPECT_EQ(v.setupDisplayData(&data, clip), c.rows) << "mode " << c.mode << " mask " << c.mask;
    }
}

// The waveform as painted: per column of every lane, the blue rows of the image against
// the display data's extremes for that column, joined to the neighbours.
TEST_F(ClipViewTest, DrawnWaveformSpansTheDisplayDataOfEveryColumn)
{
    ref_ptr<ClipDoc> clip = sine("g.wav", 2.0, 2);
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        WaveProbeView v(440, 200);
        v.setViewColor(Qt::white);
        v.setChannelMode(mode);
        v.setClip(clip);
        // The range ends at 83000 of the clip's 96000 samples, so there is sound under every
        // column, 200 samples in each of the 400.
        v.setView(3000, 80000);
        const QImage img = v.grab().toImage();
        const QRect vr = v.viewRect();
        const int W = vr.width();

        DisplayData data;
        const int rows = v.setupDisplayData(&data, clip);
        QPolygon points;
        // Has to ask for the same range and rectangle as the view was painted with, or the columns
        // would not correspond. The right end is passed as one past the last column.
        ASSERT_EQ(data.computeColumns(vr.left(), vr.right() + 1, 3000, 80000, vr.top(), vr.height(), vr.top(),
                                      vr.bottom(), W, 80000, points, nullptr, 0),
                  0);
        ASSERT_EQ(points.size(), 2 * W * rows);
        for (int r = 0; r < rows; ++r) {
            const QRect lane = laneRect(vr, r, rows, 0, false);
            // Joining starts afresh in each lane: its first column must not be tied to the last
            // one of the lane above.
            int lo = 0, hi = 0;
            for (int k = 0; k < W; ++k) {
                // The points lie lane after lane, two per column: with W = 400, column 5 of row 1
                // is at 2 * 405 = 810 and 811.
                int a = points[2 * (r * W + k)].y(), b = points[2 * (r * W + k) + 1].y();
                if (k > 0) {
                    // Compares with the neighbour's ends after their own adjustment, since the
                    // drawing also carries the joined ends on from column to column.
                    a = std::max(a, hi);
                    b = std::min(b, lo);
                }
                lo = a;
                hi = b;
                const int x = vr.left() + k;
                int top = -1, bottom = -1;
                for (int y = lane.top(); y <= lane.bottom(); ++y)
                    if (img.pixelColor(x, y) == QColor(0, 0, 255)) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                    }
                ASSERT_EQ(top, std::min(a, b)) << "row " << r << " column " << k;
                ASSERT_EQ(bottom, std::max(a, b)) << "row " << r << " column " << k;
            }
        }
        // Kept for looking at, not compared with anything. A failed ASSERT leaves the test
        // earlier, so the picture is written only when the columns matched.
        if (mode == 2)
            img.save(QString::fromLocal8Bit(qgetenv("RM_TEST_PNG_DIR").isEmpty() ? QByteArray("/tmp")
                                                                                 : qgetenv("RM_TEST_PNG_DIR")) +
                     "/clipview_golden.png");
    }
}

// Passes when painting returns and no lane has shrunk below one row. The side borders are set to 0
// because they would otherwise use up the whole width of such small widgets.
TEST_F(ClipViewTest, TinyWidgetsAndLanesOfOneRowPaint)
{
    ref_ptr<ClipDoc> clip = sine("t.wav", 0.2, 2);
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 2), QSize(60, 3)}) {
        WaveProbeView v(size.width(), size.height());
        v.setBorderWidthLR(0);
        v.setClip(clip);
        v.setView(0, clip->Length());
        v.setShowVolumeMarker(true);
        const QImage img = v.grab().toImage();
        for (const QRect &lane : v.lanes())
            EXPECT_GE(lane.height(), 1);
    }
}

// The envelope falls from the middle of the lane at sample 0 to its last row at the final sample.
// That is at most 100 rows over 400 columns, flat enough for the line to touch every column it
// crosses.
TEST_F(ClipViewTest, EnvelopeIsDrawnAcrossTheLane)
{
    ref_ptr<ClipDoc> clip = sine("e.wav", 1.0, 1);
    clip->VolumeMarkers()->_insertVolumeMarker(0, 1.0f, 0);
    clip->VolumeMarkers()->_insertVolumeMarker(47999, 0.0f, 0);
    WaveProbeView v(440, 200);
    v.setViewColor(Qt::white);
    v.setClip(clip);
    v.setView(0, 48000);
    v.setShowVolumeMarker(true);
    const QImage img = v.grab().toImage();
    ASSERT_EQ(v.lanes().size(), 1u);
    const QRect lane = v.lanes()[0];
    int red = 0;
    for (int x = lane.left(); x < lane.right(); ++x)
        for (int y = lane.top(); y <= lane.bottom(); ++y)
            red += img.pixelColor(x, y) == QColor(255, 0, 0);
    // A lower bound, because the node handles may add red pixels; two columns are allowed for at
    // the ends of the line.
    EXPECT_GE(red, lane.width() - 2) << "one red row per column of the falling line";
    img.save("/tmp/clipview_envelope.png");
}

} // namespace
