/*
 * Plays a user at the position bar with mouse and wheel and checks the view it arrives at, in
 * samples, and the thumb it draws, in pixels. The bar reports a new view through ViewChanged, and
 * a small owner hands the same view back through setView. The bar finds its buttons and thumb from
 * rectangles set while painting, so a test grabs the bar after a change of view before it aims the
 * mouse again. Document lengths are mostly chosen to give a whole number of samples per pixel.
 */
#include "gui/widgets/PositionBar.h"

#include "gui/widgets/DragAutoScroll.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Keeps the cursor position in memory, so the bar can move the cursor without touching the real
// one. The start point is far from the edges of the desktop frame, leaving room to travel.
class MidScreenCursor : public ICursorSource {
public:
    QPoint pos{500, 500};
    QPoint globalCursorPos() const override { return pos; }
    QRect desktopFrame() const override { return {0, 0, 1920, 1080}; }
    void setGlobalCursorPos(const QPoint &p) override { pos = p; }
};

// A bar whose owner answers every request with setView, as the time view control does.
struct Owned {
    // The lambda holds a pointer to this object, with the bar as context, so the connection ends
    // when the bar does.
    explicit Owned(int doc, bool margin = false, int width = 300)
    {
        bar.setKeepViewMargin(margin);
        bar.resize(width, 16);
        bar.setDocLength(doc);
        QObject::connect(&bar, qOverload<LocatorPos, LocatorDiff>(&PositionBar::ViewChanged), &bar,
                         [this](LocatorPos s, LocatorDiff l) {
                             ++requests;
                             bar.setView(s, l);
                         });
    }
    void show(LocatorPos s, LocatorDiff l)
    {
        bar.setView(s, l);
        bar.grab(); // the hit rectangles come from the last paint
    }
    PositionBar bar;
    int requests = 0;
};

void sendWheel(QWidget *w, int delta)
{
    const QPointF pos(w->width() / 2, w->height() / 2);
    // The event names no pressed button, so for a zoom the bar has to remember the middle button
    // from an earlier press.
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

TEST(PositionBar, WithoutADocumentTheThumbShowsItsLargestShareAndTheMouseIsIgnored)
{
    for (bool margin : {true, false}) {
        PositionBar bar;
        bar.setKeepViewMargin(margin);
        bar.resize(300, 16);
        QSignalSpy spy(&bar, qOverload<LocatorPos, LocatorDiff>(&PositionBar::ViewChanged));
        const auto [a, b] = bar.drawnThumb();
        EXPECT_EQ(a, 0);
        // With the view margin kept, the thumb takes at most 198 of the 300 pixels, or 66 percent;
        // without it, the whole bar.
        EXPECT_EQ(b, margin ? 198 : 300);
        // The hit rectangles now exist, so the silence that follows comes from the empty document
        // and not from a bar that was never painted.
        bar.grab();
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
        QTest::mouseMove(&bar, QPoint(150, 8));
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
        QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(bar.dragMode(), 0);
    }
}

TEST(PositionBar, AOneSampleViewIsDrawnFourteenPixelsLongInsideTheBar)
{
    Owned o(1000000);
    // One sample would be 300 / 1000000 of a pixel. At 500000 the 14 pixels lie around the middle,
    // 150 - 7 = 143 to 157; at the last sample they are pushed back to end at 300.
    struct Case {
        int start;
        int a, b;
    } cases[] = {{0, 0, 14}, {999999, 286, 300}, {500000, 143, 157}};
    for (const Case &c : cases) {
        o.show(c.start, 1);
        const auto [a, b] = o.bar.drawnThumb();
        EXPECT_EQ(a, c.a) << c.start;
        EXPECT_EQ(b, c.b) << c.start;
        EXPECT_EQ(o.bar.thumbRect().left(), c.a + 1);
        // The hit rectangle lies one pixel inside the drawn thumb at both ends. QRect's right edge
        // is inclusive, so a thumb from 0 to 14 gives 1 to 12.
        EXPECT_EQ(o.bar.thumbRect().right(), c.b - 2);
    }
}

TEST(PositionBar, HoldingTheForwardButtonStepsAndTheCursorTravelsWithIt)
{
    MidScreenCursor cursor;
    // The cursor source is shared by the program, so the previous one is kept and put back at the
    // end; the local one dies with this test.
    ICursorSource *previous = setCursorSource(&cursor);
    Owned o(300); // one sample per pixel
    o.show(50, 100);
    ASSERT_FLOAT_EQ(o.bar.stepRatio(), 0.005f);
    const QPoint fwd = o.bar.forwardButtonRect().center();
    QTest::mousePress(&o.bar, Qt::LeftButton, Qt::NoModifier, fwd);
    EXPECT_EQ(o.bar.viewStart(), 51); // one step at once
    EXPECT_EQ(cursor.pos, QPoint(501, 500));
    QTest::qWait(120); // two or three ticks of 50 ms
    EXPECT_GE(o.bar.viewStart(), 52);
    EXPECT_LE(o.bar.viewStart(), 54);
    // At one sample per pixel both distances are equal, however many ticks the timer managed in
    // the wait.
    EXPECT_EQ(cursor.pos.x() - 500, o.bar.viewStart() - 50);
    QTest::mouseRelease(&o.bar, Qt::LeftButton, Qt::NoModifier, fwd);
    const int after = o.bar.viewStart();
    QTest::qWait(120);
    // A second wait of the same length shows that the release stopped the repeat timer.
    EXPECT_EQ(o.bar.viewStart(), after);
    EXPECT_EQ(o.bar.viewLength(), 100);
    setCursorSource(previous);
}

TEST(PositionBar, WheelScrollsAndWithTheMiddleButtonZooms)
{
    Owned o(10000);
    o.show(0, 1000);
    // A wheel zoom out at the start keeps the start at 0 and widens by a fifth.
    QTest::mousePress(&o.bar, Qt::MiddleButton, Qt::NoModifier, QPoint(250, 8));
    sendWheel(&o.bar, -120);
    // Zooming about the middle would put the start at 500 - 600 = -100, which is held at 0.
    EXPECT_EQ(o.bar.viewStart(), 0);
    EXPECT_EQ(o.bar.viewLength(), 1200);
    sendWheel(&o.bar, 120); // and back in, about its middle
    // A fifth less than 1200 is 960, and the middle at 600 stays where it is: 600 - 480 = 120.
    EXPECT_EQ(o.bar.viewStart(), 120);
    EXPECT_EQ(o.bar.viewLength(), 960);
    QTest::mouseRelease(&o.bar, Qt::MiddleButton, Qt::NoModifier, QPoint(250, 8));
    // Without the button it scrolls by a fiftieth.
    sendWheel(&o.bar, 120);
    // The division is in whole numbers: 960 / 50 = 19, so the view starts at 139.
    EXPECT_EQ(o.bar.viewStart(), 120 + 960 / 50);
    const int requests = o.requests;
    // A wheel event without vertical movement must not even ask the owner for a view.
    sendWheel(&o.bar, 0);
    EXPECT_EQ(o.requests, requests);
}

TEST(PositionBar, DoubleClickShowsEverythingAndReturns)
{
    Owned o(10000);
    o.show(1000, 500);
    const QPoint thumb = o.bar.thumbRect().center();
    QTest::mouseDClick(&o.bar, Qt::LeftButton, Qt::NoModifier, thumb);
    EXPECT_EQ(o.bar.viewStart(), 0);
    EXPECT_EQ(o.bar.viewLength(), 10000);
    // The thumb now fills the bar, and this paint brings its hit rectangle up to date for the
    // second double click.
    o.bar.grab();
    QTest::mouseDClick(&o.bar, Qt::LeftButton, Qt::NoModifier, o.bar.thumbRect().center());
    EXPECT_EQ(o.bar.viewStart(), 1000);
    EXPECT_EQ(o.bar.viewLength(), 500);
}

TEST(PositionBar, DraggingMovesOrResizesTheThumb)
{
    Owned o(3000); // ten samples per pixel
    o.show(1000, 1000);
    QSignalSpy mode(&o.bar, &PositionBar::modeChanged);
    // Moving the thumb by 30 pixels scrolls 300 samples.
    const QPoint mid = o.bar.thumbRect().center();
    QTest::mousePress(&o.bar, Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_EQ(o.bar.dragMode(), 1);
    QTest::mouseMove(&o.bar, mid + QPoint(30, 0));
    QTest::mouseRelease(&o.bar, Qt::LeftButton, Qt::NoModifier, mid + QPoint(30, 0));
    EXPECT_EQ(o.bar.viewStart(), 1300);
    EXPECT_EQ(o.bar.viewLength(), 1000);
    // One signal for the press and one for the release; the moves in between send none.
    ASSERT_EQ(mode.count(), 2);
    EXPECT_TRUE(mode.at(0).at(0).toBool());
    EXPECT_FALSE(mode.at(1).at(0).toBool());

    // A right-button drag of the start edge widens both sides.
    o.bar.grab();
    const QPoint edge(o.bar.thumbRect().left(), 8);
    QTest::mousePress(&o.bar, Qt::RightButton, Qt::NoModifier, edge);
    ASSERT_EQ(o.bar.dragMode(), 2);
    QTest::mouseMove(&o.bar, edge - QPoint(20, 0));
    QTest::mouseRelease(&o.bar, Qt::RightButton, Qt::NoModifier, edge - QPoint(20, 0));
    // 20 pixels are 200 samples, so the start goes to about 1100 and the end to about 2500. The
    // limits of 150 leave room for the pixel between the thumb's edge and its hit rectangle.
    EXPECT_LT(o.bar.viewStart(), 1300 - 150);
    EXPECT_GT(o.bar.viewStart() + o.bar.viewLength(), 2300 + 150);
}

TEST(PositionBar, TheOwnersAnswerIsIgnoredWhileTheBarEmits)
{
    // A bare bar is used because Owned answers with the very view it was sent, which would hide
    // whether the answer was taken.
    PositionBar bar;
    bar.setKeepViewMargin(false);
    bar.resize(300, 16);
    bar.setDocLength(3000);
    bar.setView(1000, 1000);
    bar.grab();
    // An owner that answers with another view while the bar emits its own.
    QObject::connect(&bar, qOverload<LocatorPos, LocatorDiff>(&PositionBar::ViewChanged), &bar,
                     [&bar](LocatorPos, LocatorDiff) { bar.setView(0, 50); });
    const QPoint mid = bar.thumbRect().center();
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, mid);
    QTest::mouseMove(&bar, mid + QPoint(30, 0));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, mid + QPoint(30, 0));
    // 1000 plus 30 pixels of ten samples. Had the owner's answer been taken during the signal, the
    // view would be 0 and 50 long.
    EXPECT_EQ(bar.viewStart(), 1300);
    EXPECT_EQ(bar.viewLength(), 1000);
}

TEST(PositionBar, SurvivesDegenerateSizes)
{
    for (QSize size : {QSize(0, 0), QSize(3, 20), QSize(20, 3)}) {
        for (bool margin : {true, false}) {
            Owned o(10000, margin, size.width());
            o.bar.resize(size);
            o.show(0, 10000); // a thumb filling its bar
            // Doubling the document makes the view half of it, so the thumb has to be worked out
            // anew in a bar with hardly any pixels.
            o.bar.setDocLength(20000);
            o.bar.grab();
            sendWheel(&o.bar, 120);
            QTest::mousePress(&o.bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
            QTest::mouseMove(&o.bar, QPoint(2, 1));
            QTest::mouseRelease(&o.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
            // Whatever the mouse and wheel did at these sizes, the view must keep at least one
            // sample.
            EXPECT_GE(o.bar.viewLength(), 1);
        }
    }
}

} // namespace
