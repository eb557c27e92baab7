// What lies under every point of the arranger view: one table over the edit zones of a
// small arrangement, the curve handles read back as stretches, and placement values from a
// project file that lie out of range.

#include "arranger/ArrangerFixture.h"

#include "basic/timetext.h"
#include "doc/markers/TextMarkerList.h"

#include <cmath>
#include <limits>

namespace {

using arrtest::place;
using arrtest::silentClip;
using arrtest::ViewUnderTest;

// Three tracks of 60 px rows on 1000 px showing 100000 samples (100 samples per pixel):
//   track 0: A at 10000 (x 100..300) with a 5000-sample fade-in, B at 25000 (x 250..450)
//            overlapping A by 5000 (a crossfade) with a 5000-sample fade-out;
//   track 1: D at 20000 (x 200..400) without fades, C at 60000 (x 600..700), a duck master
//            whose envelope (ramps of 2000) is edited in the row of track 2;
//   track 2: E at 10000 (x 100..120) and F at 20000 (x 200..210), too narrow for fades;
//   a text marker at 90000 (x 900), a CD marker at 95000 (x 950), the selection over
//   50000..56000 (x 500..560).
class ArrangerHitTest : public testing::Test {
protected:
    void SetUp() override
    {
        arr = ref_ptr<ArrangerDoc>(new ArrangerDoc(3));
        A = silentClip(20000, "A");
        B = silentClip(20000, "B");
        C = silentClip(10000, "C");
        D = silentClip(20000, "D");
        // A ends at 30000 and B starts at 25000, so they share 5000 samples, x 250 to 300: the
        // crossfade the tests probe. A is placement 0 of its track and B placement 1, the indexes
        // that the setters below and the expected "0:0" and "0:1" rely on.
        place(arr, 0, A, 10000);
        place(arr, 0, B, 25000);
        place(arr, 1, D, 20000);
        place(arr, 1, C, 60000);
        place(arr, 2, silentClip(2000, "E"), 10000);
        place(arr, 2, silentClip(1000, "F"), 20000);
        // A's fade-in covers 10000 to 15000 (x 100 to 150) and B's fade-out 40000 to 45000 (x 400
        // to 450). Both lie outside the overlap, so fade handles and crossfade handles do not
        // meet.
        A->_setFadeinLength(5000);
        B->_setFadeoutLength(5000);
        const ref_ptr<TrackDoc> t0 = arr->Track(0), t1 = arr->Track(1);
        // A's crossfade-out curve handle sits right of B's crossfade-in handle.
        ASSERT_EQ(t0->setClipFadeout(0, 1.0f, 0.5f, 0.0f), 0);
        const int c = t1->indexOfClip(C);
        // The ramps of 2000 samples run from 60000 to 62000 and from 68000 to 70000, which puts
        // C's duck handles around x 600, 620, 680 and 700.
        ASSERT_EQ(t1->setClipDuckMaster(c, true), 0);
        ASSERT_EQ(t1->setClipDuckin(c, 0, 2000, 0.0f, 0.0f), 0);
        ASSERT_EQ(t1->setClipDuckout(c, 0, 2000, 0.0f, 0.0f), 0);
        ASSERT_GE(arr->TextMarkers()->_insertMarker(90000, "Text"), 0);
        ASSERT_GE(arr->CDMarkers()->_insertMarker(95000, "0001start"), 0);
        v.shows(arr, 0, 100000, 0, 3000);
        v.setDuckClip(C);
        v.setSelection(50000, 6000);
        // The paint inside shows() came before the duck clip and the selection were set, so the
        // view is painted again with both in place.
        v.grab();
    }

    // Writes a placement as "track:index", so B gives "0:1" and failures stay readable. A null
    // clip and a clip found on no track both give "-".
    QString placementOf(const ref_ptr<ClipDoc> &clip) const
    {
        int k = -1;
        const int t = clip ? arr->findTrackOfClip(clip.get(), &k) : -1;
        return t < 0 ? QStringLiteral("-") : QStringLiteral("%1:%2").arg(t).arg(k);
    }

    ref_ptr<ArrangerDoc> arr;
    ref_ptr<ClipDoc> A, B, C, D;
    ViewUnderTest v{1000, 180};
};

// One-letter names keep the table rows short. A row's state is one button ORed with the modifier
// keys held, as in R | Sh | Ct.
constexpr int L = ArrangerEdit::LeftButton, R = ArrangerEdit::RightButton, M = ArrangerEdit::MidButton;
constexpr int Sh = ArrangerEdit::ShiftKey, Ct = ArrangerEdit::ControlKey;

// Each row asks hitTest about one point and one button state, then checks the returned zone
// number, the track and the clip. The zone numbers are written out, so a change to the numbering
// has to be made here too.
TEST_F(ArrangerHitTest, EveryZoneOfASmallArrangement)
{
    // The y values in the table hold only for rows of 60 px, so another height ends the test here
    // instead of failing row after row.
    ASSERT_EQ(v.trackHeight(), 60);
    ASSERT_TRUE(v.bigTracks());
    // A track of -1 and a clip of "-" mean that hitTest names none; clip is written the way
    // placementOf writes it.
    struct Row {
        int x, y, state;
        int zone, track;
        const char *clip;
        const char *what;
    };
    // Points follow from 100 samples per pixel. A's fade-in ends at 15000, x 150, and is probed 4
    // px to the right at 154. The overlap's middle is x 275, where B's crossfade-in curve handle
    // sits; A's stretch of 0.5 moves its own handle halfway from there towards x 300, to about
    // 287, so 289 reaches A's alone. C lies on track 1, but its envelope is probed from y 122 on,
    // in the row of track 2.
    const Row rows[] = {
        {50, 59, L, 0, -1, "-", "the gap between two bands"},
        {598, 119, L, 0, -1, "-", "the gap, even over a duck handle"},
        {530, 30, M, 0, 0, "-", "middle button over empty space"},
        {530, 30, L, 1, 0, "-", "empty track, left"},
        {502, 30, R, 3, 0, "-", "selection start, right"},
        {558, 30, R, 4, 0, "-", "selection end, right"},
        {530, 30, R, 34, 0, "-", "inside the selection, right"},
        {520, 30, R | Ct, 3, 0, "-", "Ctrl widens: the nearer edge, the start"},
        {540, 30, R | Ct, 4, 0, "-", "Ctrl widens: the nearer edge, the end"},
        {530, 30, R | Sh, 6, 0, "-", "Shift ignores the selection"},
        {800, 30, R, 6, 0, "-", "empty track, right"},
        {200, 40, L, 7, 0, "0:0", "clip body, left"},
        {96, 40, L, 7, 0, "0:0", "4 px left of a clip: the body"},
        {97, 40, L, 11, 0, "0:0", "3 px left of a clip: its start"},
        {275, 40, L, 7, 0, "0:1", "two clips: the higher index"},
        {205, 150, L, 7, 2, "2:1", "a clip narrower than 16 px has no trims"},
        {200, 40, M, 8, 0, "0:0", "clip body, middle"},
        {902, 30, L, 10, 0, "-", "text marker"},
        {949, 30, L, 10, 0, "-", "CD marker"},
        {399, 70, L, 12, 1, "1:0", "clip end"},
        {154, 3, L, 13, 0, "0:0", "fade-in length"},
        {201, 63, L, 13, 1, "1:0", "fade-in handle over the trim within 3 px"},
        {125, 29, L, 14, 0, "0:0", "fade-in curve"},
        {396, 3, L, 15, 0, "0:1", "fade-out length"},
        {425, 29, L, 16, 0, "0:1", "fade-out curve"},
        {302, 3, L, 17, 0, "0:1", "crossfade-in length"},
        {275, 29, L, 18, 0, "0:1", "crossfade-in curve"},
        {248, 3, L, 19, 0, "0:0", "crossfade-out length over the next clip's trim"},
        {289, 29, L, 20, 0, "0:0", "crossfade-out curve"},
        {598, 122, L, 21, -1, "1:1", "duck-in start"},
        {622, 138, L, 22, -1, "1:1", "duck-in end"},
        {610, 130, L, 23, -1, "1:1", "duck-in curve"},
        {702, 122, L, 24, -1, "1:1", "duck-out end"},
        {678, 138, L, 25, -1, "1:1", "duck-out start"},
        {690, 130, L, 26, -1, "1:1", "duck-out curve"},
        {650, 139, L, 27, -1, "1:1", "duck depth line"},
        {200, 40, R, 28, 0, "0:0", "clip body, right"},
        {530, 150, L | Sh, 29, 2, "-", "Shift band"},
        {530, 150, L | Ct, 30, 2, "-", "Ctrl band"},
        {530, 150, L | Sh | Ct, 31, 2, "-", "Shift Ctrl band"},
        {530, 30, R | Sh | Ct, 32, 0, "-", "zoom out band"},
        {902, 30, R, 33, 0, "-", "marker, right"},
        {598, 122, R, 35, -1, "-", "duck handle, right: outputs untouched"},
        {154, 3, R, 36, 0, "0:0", "fade-in handle, right"},
        {396, 3, R, 37, 0, "0:1", "fade-out handle, right"},
        {302, 3, R, 38, 0, "0:0", "crossfade-in handle, right: the first clip of the pair"},
        {248, 3, R, 38, 0, "0:0", "crossfade-out handle, right"},
    };
    for (const Row &r : rows) {
        // Both references start null for each row. The row whose outputs stay untouched depends on
        // that: a value left from the row before would show up as a track or a clip.
        ref_ptr<TrackDoc> track;
        ref_ptr<ClipDoc> clip;
        const int zone = v.hitTest(QPoint(r.x, r.y), r.state, &track, &clip);
        EXPECT_EQ(zone, r.zone) << r.what << " at " << r.x << "," << r.y;
        EXPECT_EQ(track ? arr->indexOfTrack(track) : -1, r.track) << r.what;
        EXPECT_EQ(placementOf(clip).toStdString(), r.clip) << r.what;
    }
    // Hover cursors follow the zones.
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(97, 40), 0)), Qt::SizeHorCursor);
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(200, 40), 0)), Qt::PointingHandCursor);
    // State 0 means that no button is held. The table gives zone 1 for a left press at this point
    // and 34 for a right press; the cursor over the selection is that of 34.
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(530, 30), 0)), Qt::SplitHCursor) << "the right button's 34";
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(650, 139), 0)), Qt::SizeVerCursor);
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(125, 29), 0)), Qt::SizeAllCursor);
    EXPECT_EQ(ArrangerEdit::cursorOfZone(v.hoverZone(QPoint(800, 30), 0)), Qt::ArrowCursor);
    EXPECT_FALSE(v.wantsTracedMoves());
}

// Covers the lookups that work on clips and markers directly, without a button state: the clip
// under a point, rectangles, overlaps, crossfade spans, markers and the tip text.
TEST_F(ArrangerHitTest, QueriesAroundClips)
{
    QRect r;
    int t = -1;
    // x 275 lies in both A (100 to 300) and B (250 to 450); the higher index wins, as it does in
    // hitTest.
    EXPECT_EQ(v.clipAt(QPoint(275, 40), &r, &t), B);
    // A QRect made from two points contains both, so the pixel of the clip's end, 45000 / 100 =
    // 450, still belongs to the rectangle.
    EXPECT_EQ(r, QRect(QPoint(250, 0), QPoint(450, 59)));
    EXPECT_EQ(t, 0);
    // hitTest still reports A's body at this very point, 4 px left of the clip, while clipAt finds
    // nothing.
    EXPECT_FALSE(v.clipAt(QPoint(96, 40))) << "the unwidened rectangle";
    EXPECT_EQ(v.clipRectOf(D), QRect(QPoint(200, 60), QPoint(400, 119)));
    // This clip was never placed in the arrangement, so it has no rectangle.
    EXPECT_TRUE(v.clipRectOf(silentClip(10)).isNull());
    EXPECT_EQ(v.overlapAtStart(0, B), 5000);
    EXPECT_EQ(v.overlapAtEnd(0, A), 5000);
    EXPECT_EQ(v.overlapAtStart(0, A), 0);
    EXPECT_EQ(v.overlapAtEnd(1, A), 0) << "not on that track";
    LocatorPos s = 0;
    LocatorDiff n = 0;
    // The result tells which end of the given clip the overlap is at: 4 for its start, 5 for its
    // end. The span is the shared part, from B's start at 25000 to A's end at 30000.
    EXPECT_EQ(v.crossfadeSpanAt(27000, 0, B, 25000, &s, &n), 4);
    EXPECT_EQ(s, 25000);
    EXPECT_EQ(n, 5000);
    EXPECT_EQ(v.crossfadeSpanAt(27000, 0, A, 10000, &s, &n), 5);
    EXPECT_EQ(v.crossfadeSpanAt(30000, 0, A, 10000), 0) << "the overlap's end is exclusive";
    // x 948 is 2 px from the CD marker at 950. The next point, 925, is 25 px from both markers and
    // finds none.
    EXPECT_EQ(v.markerAt(QPoint(948, 100)).list.get(), arr->CDMarkers().get());
    EXPECT_FALSE(v.markerAt(QPoint(925, 100)).isValid());
    // The expected length comes from formatTime, so the test fixes the layout of the tip and not
    // the time format.
    EXPECT_EQ(v.clipTipText(QPoint(200, 40)), QStringLiteral("A\n Länge ") + formatTime(20000, 0, false) +
                                                  QStringLiteral("\n Verstärkung 0.0 dB"));
    EXPECT_TRUE(v.clipTipText(QPoint(800, 40)).isEmpty());
}

// A curve handle placed from stretches h and v reads back as h and v within one pixel's
// worth.
TEST_F(ArrangerHitTest, CurveHandlesReadBackAsTheirStretches)
{
    // This R is A's rectangle, x 100 to 300 and 60 px high, and hides the right-button constant R
    // inside this test.
    const QRect R = v.clipRectOf(A);
    for (float h : {-0.8f, -0.3f, 0.0f, 0.45f, 0.9f})
        for (float s : {-0.7f, 0.0f, 0.6f}) {
            A->_setFadeinStretchHor(h);
            A->_setFadeinStretchVer(s);
            // The handle's centre, 4 px in from its corner, is the point that stands for the
            // stretches, so it is the point read back.
            const QRect in = v.fadeInCurveHandle(A, 10000, R);
            const QPoint c(in.left() + 4, in.top() + 4);
            // Stretches run from -1 to 1. Over the 50 px of the 5000-sample fade one pixel is
            // worth 2 / 50 = 0.04, which is the tolerance.
            EXPECT_NEAR(v.fadeInStretchAt(c.x(), A, 10000), h, 2.0 / 50) << h;
            // The centre sits half a row below the middle of an even-height rectangle.
            EXPECT_NEAR(v.verticalStretchAt(c.y(), R), s, 3.5 / R.height()) << s;
            B->_setFadeoutStretchHor(h);
            const QRect out = v.fadeOutCurveHandle(B, 25000, v.clipRectOf(B));
            EXPECT_NEAR(v.fadeOutStretchAt(out.left() + 4, B, 25000), h, 2.0 / 50) << h;
        }
    EXPECT_EQ(v.horizontalStretchAt(500, 10000, 100), 0.0) << "a span of one pixel has no stretch";
    // x -50 is far left of the span, which starts at x 100, so the result stops at -1; in the next
    // line y 1000 is far below the clip and stops at 1.
    EXPECT_EQ(v.horizontalStretchAt(-50, 10000, 5000), -1.0);
    EXPECT_EQ(v.verticalStretchAt(1000, R), 1.0);
}

// Placement values come from project files unchecked; the view maps them clamped and the
// document keeps them as read.
TEST_F(ArrangerHitTest, OutOfRangePlacementValuesStayInsideTheClip)
{
    const ref_ptr<TrackDoc> t0 = arr->Track(0), t1 = arr->Track(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The setters take these values and report success. Placement 1 is B and placement 0 is A, so
    // both sides of the crossfade get values out of range.
    ASSERT_EQ(t0->setClipFadein(1, 1e30f, 1e12f, -1e12f), 0);
    ASSERT_EQ(t0->setClipFadeout(0, nan, -1e12f, nan), 0);
    const int c = t1->indexOfClip(C);
    // One depth above the range, one below it and one that is no number. NaN has to stay last,
    // because the check after the loop reads the depth that the last round left.
    for (float depth : {7.0f, -0.5f, nan}) {
        ASSERT_EQ(t1->setClipDuckDepth(c, depth), 0);
        ASSERT_EQ(t1->setClipDuckin(c, 0, 2000, 1e12f, nan), 0);
        v.grab();
        // 60 rows by 143 columns of points cross every band. The zones are not compared; the calls
        // only have to cope with the values, and with null outputs.
        for (int y = 0; y < 180; y += 3)
            for (int x = 0; x < 1000; x += 7)
                v.hitTest(QPoint(x, y), L, nullptr, nullptr);
    }
    EXPECT_TRUE(std::isnan(t1->clipData(c)->duckDepth())) << "the document keeps what it read";
    const QRect RB = v.clipRectOf(B), RA = v.clipRectOf(A);
    // Despite stretches of 1e12 the handle's centre must stay within 4 px of the clip's rectangle,
    // where it can still be reached with the mouse.
    const QRect in = v.crossfadeInCurveHandle(*t0->clipData(1), 5000, RB);
    EXPECT_GE(in.center().x(), RB.left() - 4);
    EXPECT_LE(in.center().x(), RB.right() + 4);
    EXPECT_GE(in.center().y(), RB.top() - 4);
    EXPECT_LE(in.center().y(), RB.bottom() + 4);
    const QRect out = v.crossfadeOutCurveHandle(*t0->clipData(0), 5000, RA);
    EXPECT_GE(out.center().x(), RA.left() - 4);
    EXPECT_LE(out.center().x(), RA.right() + 4);
}

} // namespace
