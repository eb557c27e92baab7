// The time view base: position <-> pixel conversion, the zooms, the wheel (locator steps
// and, with the middle button held, zoom around the locator), the selection flags kept in
// the marker rectangle, painting (nothing for a view beyond the document, a re-entrant
// draw only schedules, unchanged state schedules nothing), and the document view losing
// its document.

#include "gui/view/TimeDocViewBase.h"

#include "doc/clip/ClipDoc.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

// Exercises the time view through small subclasses that count what reaches them. Setters change
// the view's state and schedule a repaint, while zooms and the wheel emit a signal with the wanted
// range or locator and leave it to the receiver to apply it. Tests that need the wheel to take
// effect therefore connect the signal back to the setter. Repaints are brought about by repaint()
// or by flushing the shared scheduler, so no test here waits for its timer. The last tests use a
// view with a real document and check the reference and the observer link.
class TestView : public TimeViewBase {
public:
    explicit TestView(int w = 240, int h = 100)
    {
        resize(w, h);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        // Gets the paint caused by resizing and showing out of the way before the counters are
        // reset, so that tests count only their own.
        RepaintScheduler::flush();
        paintEvents = paints = 0;
    }
    LocatorDiff docLength() const override { return docLen; }
    void TimedAction() override {}

    // The value that stands for a view without a document; tests of the document's bounds replace
    // it.
    LocatorDiff docLen = INT32_MAX;
    // Counts calls of paintView, whereas paintEvents counts Qt's events. They differ when an event
    // arrives but the view has nothing valid to draw.
    int paints = 0;
    int paintEvents = 0;
    int reenter = 0;

protected:
    void paintView(QPainter &p) override
    {
        ++paints;
        p.fillRect(_paintRect, Qt::green);
        if (reenter > 0) {
            // Counted down before the call, so that a draw() which did recurse would end after one
            // level.
            --reenter;
            draw();
        }
    }
    void paintEvent(QPaintEvent *e) override
    {
        ++paintEvents;
        TimeViewBase::paintEvent(e);
    }
    void mousePress(QMouseEvent *) override {}
    void mouseRelease(QMouseEvent *) override {}
    void mouseMove(QMouseEvent *) override {}
};

// Sends a wheel event straight to the widget and returns after it has been handled, so results can
// be checked at once. The held buttons are part of the event, which is how the zoom with the
// middle button is told from a plain step.
void wheel(QWidget *w, int delta, Qt::MouseButtons buttons = Qt::NoButton)
{
    const QPointF pos(50, 50);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), buttons, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

struct Conversion {
    LocatorPos start;
    LocatorDiff length;
    int width;
};

// The cases include a view ending exactly at INT32_MAX, and a length of 1000000000 whose product
// with a column number does not fit 32 bits.
TEST(TimeViewBase, PixelOfPositionAndPositionOfPixelAgreeWithinOnePixel)
{
    // Widths give view rectangles of 200, 7 and 1 columns (border 20 on each side); at
    // least one sample per column, so that every column has a position of its own.
    const Conversion cases[] = {
        {0, 1000, 240}, {0, 200, 240}, {12345, 48000, 240}, {INT32_MAX - 1000, 1000, 240},
        {3, 7, 47},     {100, 9, 47},  {0, 1000000000, 240}, {5, 1, 41},
    };
    for (const Conversion &c : cases) {
        TestView v(c.width);
        v.setView(c.start, c.length);
        const QRect r = v.viewRect();
        EXPECT_EQ(v.xOfLocator(c.start), r.left());
        for (int x = r.left(); x <= r.right(); ++x) {
            const LocatorPos p = v.locatorAtX(x);
            // Both directions round to whole numbers, so going from pixel to position and back may
            // be one column off, as with 9 samples on 7 columns.
            EXPECT_LE(std::abs(v.xOfLocator(p) - x), 1) << c.start << "+" << c.length << " at x " << x;
        }
    }
}

// With no samples to spread there is no scale: every position maps to 20 + 100 = 120, and every
// pixel to 0 rather than to the start 500.
TEST(TimeViewBase, ViewOfNoLengthPutsEveryPositionInTheMiddle)
{
    TestView v(240);
    v.setView(500, 0);
    const QRect r = v.viewRect();
    for (LocatorPos p : {0, 500, -7, INT32_MAX})
        EXPECT_EQ(v.xOfLocator(p), r.left() + r.width() / 2);
    for (int x : {0, 20, 120, 239})
        EXPECT_EQ(v.locatorAtX(x), 0);
}

// Borders of 20 on each side leave no column even at a width of 40. The calls without a check only
// have to return.
TEST(TimeViewBase, WidgetSmallerThanItsBordersDividesByNoWidth)
{
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(40, 40)}) {
        TestView v(size.width(), size.height());
        v.setView(0, 1000);
        EXPECT_EQ(v.locatorAtX(5), 0);
        v.xOfLocator(500);
        v.repaint();
    }
}

struct ZoomCase {
    const char *what;
    LocatorPos start;
    LocatorDiff length;
    LocatorPos edit;
    LocatorDiff doc;
    bool in;
    LocatorPos wantStart;
    LocatorDiff wantLength;
};

// The length is halved or doubled and the start is the edit locator minus half the new length:
// 5000 - 250 = 4750, or 1050 - 100 = 950. A start below 0 becomes 0, as for 100 - 250. Halving 15
// would give 7, which the minimum raises to 10. In the last case doubling would exceed INT32_MAX,
// so the whole range is given instead.
TEST(TimeViewBase, ZoomsRequestTheViewAroundTheEditLocator)
{
    const ZoomCase cases[] = {
        {"in from 15 keeps at least 10", 0, 15, 0, 1000, true, 0, 10},
        {"in from 10 stays 10", 0, 10, 0, 1000, true, 0, 10},
        {"in halves around the edit locator", 0, 1000, 100, 10000, true, 0, 500},
        {"in centres on the edit locator", 0, 1000, 5000, 10000, true, 4750, 500},
        {"out beyond half the document gives the document", 0, 600, 300, 1000, false, 0, 1000},
        {"out doubles", 1000, 100, 1050, 100000, false, 950, 200},
        {"out of a view without document stays in range", 0, INT32_MAX / 2 + 10, 0, INT32_MAX, false, 0, INT32_MAX},
    };
    for (const ZoomCase &c : cases) {
        TestView v;
        v.docLen = c.doc;
        v.setView(c.start, c.length);
        v.setEditLocator(c.edit);
        QSignalSpy spy(&v, &TimeViewBase::ViewChanged);
        c.in ? v.zoomIn() : v.zoomOut();
        ASSERT_EQ(spy.count(), 1) << c.what;
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.wantStart) << c.what;
        EXPECT_EQ(spy.at(0).at(1).toInt(), c.wantLength) << c.what;
        EXPECT_EQ(v.viewStart(), c.start) << "a zoom only asks: " << c.what;
    }
}

TEST(TimeViewBase, ZoomSelectionWithoutSelectionAsksNothing)
{
    TestView v;
    v.setView(0, 1000);
    QSignalSpy spy(&v, &TimeViewBase::ViewChanged);
    // Tries both forms of an empty selection: none at all (-1, -1), and a place without length
    // (100, 0).
    for (LocatorDiff len : {-1, 0}) {
        v.setSelection(len < 0 ? -1 : 100, len);
        v.zoomSelection();
    }
    EXPECT_EQ(spy.count(), 0);
    v.setSelection(100, 50);
    v.zoomSelection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 100);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 50);
}

// A step is a fiftieth of the view, 100 samples for a view of 5000. For 40 samples that would come
// to 0, so one sample is the least. The sign of the delta gives the direction: positive goes back.
TEST(TimeViewBase, WheelStepMovesTheLocatorByAtLeastOneSample)
{
    TestView v;
    v.setView(0, 40);
    v.setLocator(20);
    // The wheel only announces the new locator; without this link the second step would start from
    // 20 again.
    QObject::connect(&v, &TimeViewBase::LocatorChanged, &v, &TimeViewBase::setLocator);
    QSignalSpy spy(&v, &TimeViewBase::LocatorChanged);
    wheel(&v, 120);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 19);
    wheel(&v, -360);
    EXPECT_EQ(v.locator(), 20) << "the size of the delta does not matter";
    wheel(&v, 0);
    EXPECT_EQ(spy.count(), 2) << "a delta of 0 is ignored";
}

// The step goes from 1000 to 900, before the view's start, so a view of unchanged length beginning
// at the new locator is asked for.
TEST(TimeViewBase, WheelStepThatLeavesTheViewBringsTheLocatorBackIntoSight)
{
    TestView v;
    v.setView(1000, 5000);
    v.setLocator(1000);
    QObject::connect(&v, &TimeViewBase::LocatorChanged, &v, &TimeViewBase::setLocator);
    QSignalSpy views(&v, &TimeViewBase::ViewChanged);
    wheel(&v, 120); // 100 samples back, before the view
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.at(0).at(0).toInt(), 900);
    EXPECT_EQ(views.at(0).at(1).toInt(), 5000);
}

struct WheelZoom {
    const char *what;
    LocatorPos start;
    LocatorDiff length;
    LocatorPos locator;
    LocatorDiff doc;
    int delta;
    LocatorPos wantStart;
    LocatorDiff wantLength;
};

// Zooming in takes the length times 0.8, zooming out times 1.2, and the locator keeps its share of
// the width. At 250 of 1000 that share is a quarter: 250 - 800 / 4 = 50. Zooming out gives 250 -
// 300 = -50, which becomes 0. A locator outside the view gets the middle, 5000 - 400 = 4600.
TEST(TimeViewBase, WheelWithMiddleButtonZoomsAroundTheLocator)
{
    const WheelZoom cases[] = {
        {"locator keeps its place", 0, 1000, 250, 100000, 120, 50, 800},
        {"zooming out", 0, 1000, 250, 100000, -120, 0, 1200},
        {"locator outside is centred", 1000, 1000, 5000, 100000, 120, 4600, 800},
        {"bounded by the document", 0, 1000, 900, 1000, -120, 0, 1000},
        // A view of no length: 0 / 0 is no ratio; the locator is taken as the middle.
        {"view of no length", 500, 0, 500, 100000, 120, 500, 0},
    };
    for (const WheelZoom &c : cases) {
        TestView v;
        v.docLen = c.doc;
        v.setView(c.start, c.length);
        v.setLocator(c.locator);
        QTest::mousePress(&v, Qt::MiddleButton, {}, QPoint(50, 50));
        QSignalSpy spy(&v, &TimeViewBase::ViewChanged);
        wheel(&v, c.delta, Qt::MiddleButton);
        // Released before the ASSERT, because a failure there would leave the button pressed for
        // later tests.
        QTest::mouseRelease(&v, Qt::MiddleButton, {}, QPoint(50, 50));
        ASSERT_EQ(spy.count(), 1) << c.what;
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.wantStart) << c.what;
        EXPECT_EQ(spy.at(0).at(1).toInt(), c.wantLength) << c.what;
    }
}

struct FlagCase {
    const char *what;
    LocatorPos selStart;
    LocatorDiff selLength;
    int wantLeft;
    int wantRight;
};

// Five samples fall on a column, so a selection of 1100..1600 has its flags at 20 + 20 = 40 and 20
// + 120 = 140. Ends outside the view are moved to its edge, and the flags are kept at least h + 1
// = 10 columns apart: a selection before the view gives 20 and 30, one after it 209 and 219.
TEST(TimeViewBase, SelectionFlagsStayInsideTheMarkerRectangle)
{
    // Marker rectangle x 20..219, 10 rows (h = 9); view 1000..2000 over 200 columns.
    const FlagCase cases[] = {
        {"inside", 1100, 500, 40, 140},
        {"starts before the view", 500, 1000, 20, 120},
        {"wholly before the view", 100, 200, 20, 30},
        {"wholly after the view", 3000, 100, 209, 219},
        {"ends after the view", 1500, 2000, 120, 219},
        {"flags would overlap at the left edge", 1000, 1, 20, 30},
        {"flags would overlap at the right edge", 2000, 0, 209, 220},
    };
    for (const FlagCase &c : cases) {
        TestView v;
        v.setView(1000, 1000);
        v.setSelection(c.selStart, c.selLength);
        QPixmap pm(240, 100);
        QPainter p(&pm);
        // Drawing is what works out the two x values, so it has to come before they are read.
        v.drawSelectionMarkers(&p, QRect(20, 0, 200, 10));
        EXPECT_EQ(v.selectionLeftX(), c.wantLeft) << c.what;
        EXPECT_EQ(v.selectionRightX(), c.wantRight) << c.what;
    }
}

// The view ends exactly at INT32_MAX, so anything added to that end in 32 bits would turn
// negative. The selection lies 50 to 70 samples into the view, at x 120 and 160, far enough apart
// that neither flag is moved.
TEST(TimeViewBase, SelectionFlagsOfAViewWithoutDocumentNearTheEndDoNotWrap)
{
    TestView v;
    v.setView(INT32_MAX - 100, 100);
    v.setSelection(INT32_MAX - 50, 20);
    QPixmap pm(240, 100);
    QPainter p(&pm);
    v.drawSelectionMarkers(&p, QRect(20, 0, 200, 10));
    EXPECT_EQ(v.selectionLeftX(), v.xOfLocator(INT32_MAX - 50));
    EXPECT_EQ(v.selectionRightX(), v.xOfLocator(INT32_MAX - 30));
}

TEST(TimeViewBase, ViewBeyondTheDocumentPaintsNothing)
{
    struct Case {
        const char *what;
        LocatorPos start;
        LocatorDiff length;
        LocatorDiff doc;
    };
    const Case cases[] = {
        {"past the end", 900, 200, 1000},
        {"before 0", -1, 100, 1000},
        // Without a document the document counts INT32_MAX samples: a 32-bit sum of this
        // view would wrap round and look valid.
        {"past the end of no document", INT32_MAX - 10, 100, INT32_MAX},
    };
    for (const Case &c : cases) {
        TestView v;
        v.docLen = c.doc;
        v.setView(0, 100);
        v.repaint();
        // A valid view is painted first, to have a picture that the refused repaint must leave as
        // it is.
        const QImage before = v.offscreen().toImage();
        ASSERT_FALSE(before.isNull());
        v.paints = 0;
        v.setView(c.start, c.length);
        // The new colour gives the view a reason to draw again, so the unchanged picture shows
        // that the range was refused and not that nothing had changed.
        v.setViewColor(Qt::yellow);
        v.repaint();
        EXPECT_EQ(v.paints, 0) << c.what;
        EXPECT_EQ(v.offscreen().toImage(), before) << c.what;
    }
}

TEST(TimeViewBase, DrawThatLeadsBackIntoDrawOnlyAsksForAnUpdate)
{
    TestView v;
    v.setView(0, 100);
    v.reenter = 1;
    v.paints = 0;
    v.repaint();
    EXPECT_EQ(v.paints, 1);
    // Shows that the inner draw() was really tried; the single paint alone would not prove it.
    EXPECT_EQ(v.reenter, 0);
}

TEST(TimeViewBase, SettingTheSameStateAgainSchedulesNothing)
{
    TestView v;
    v.setView(10, 100);
    v.setLocator(20);
    v.setEditLocator(30);
    v.setStopLocator(40);
    v.setSelection(50, 5);
    // Empties the queue after the first round of setters, so that whatever is pending later comes
    // from the second.
    RepaintScheduler::flush();
    v.paintEvents = 0;
    v.setView(10, 100);
    v.setLocator(20);
    v.setEditLocator(30);
    v.setStopLocator(40);
    v.setSelection(50, 5);
    EXPECT_FALSE(RepaintScheduler::isPending(&v));
    RepaintScheduler::flush();
    EXPECT_EQ(v.paintEvents, 0);
    v.setLocator(21);
    v.setView(11, 100);
    EXPECT_TRUE(RepaintScheduler::isPending(&v));
    RepaintScheduler::flush();
    EXPECT_EQ(v.paintEvents, 1) << "two changes, one paint";
}

// Leaves docLength to the base class, so that it follows the document, and counts the presses that
// are handed on.
class DocView : public TimeDocViewBase {
public:
    DocView()
    {
        resize(200, 80);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
    }
    void TimedAction() override {}

protected:
    void paintView(QPainter &) override {}
    void mousePress(QMouseEvent *) override { ++presses; }
    void mouseRelease(QMouseEvent *) override {}
    void mouseMove(QMouseEvent *) override {}

public:
    int presses = 0;
};

TEST(TimeDocViewBase, DocumentDestroyedUnderTheViewLeavesItWithoutOneAndRepaints)
{
    DocView v;
    auto *clip = new ClipDoc;
    v.setDoc(ref_ptr<TimeDocumentObject>(clip));
    EXPECT_TRUE(v.hasDoc());
    // Without this the repaint scheduled by setDoc would still be pending and the check after the
    // deletion would prove nothing.
    RepaintScheduler::flush();
    // Destroyed by its owner, not by the last reference: the view must let go of it.
    delete clip;
    // The object went away while the view still counted a reference to it. The view must forget
    // the pointer without releasing it, or it would touch a destroyed object.
    EXPECT_FALSE(v.hasDoc());
    EXPECT_EQ(v.docLength(), 0);
    EXPECT_TRUE(RepaintScheduler::isPending(&v));
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(v.presses, 0) << "without a document the mouse is not handed on";
    // QTest keeps the button pressed for every later widget of the program.
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(50, 40));
}

// Two references are this test's own and the view's. Setting the same document again must not add
// a third, and setting none gives up both the reference and the observer link.
TEST(TimeDocViewBase, HoldsOneReferenceAndObservesItsDocument)
{
    DocView v;
    ref_ptr<ClipDoc> clip(new ClipDoc);
    v.setDoc(clip);
    EXPECT_EQ(clip->refCount(), 2);
    EXPECT_TRUE(clip->isAttached(&v));
    v.setDoc(clip);
    EXPECT_EQ(clip->refCount(), 2) << "setting the same document again";
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(v.presses, 1);
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(50, 40));
    v.setDoc(nullptr);
    EXPECT_EQ(clip->refCount(), 1);
    EXPECT_FALSE(clip->isAttached(&v));
}

} // namespace
