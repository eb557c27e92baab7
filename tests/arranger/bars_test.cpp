// The arranger's position bar and the text-marker bar, driven with real mouse events.

#include "arranger/ArrangerPositionBar.h"
#include "arranger/TextMarkerBar.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/view/RepaintScheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pixels of the column x that have the colour.
int pixelsOf(const QImage &image, int x, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

TEST(ArrangerPositionBar, LocatorLineFollowsTheLocatorWithinTheDocument)
{
    ArrangerPositionBar bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.resize(200, 16);
    bar.show();
    bar.setLocatorColor(QColor(0, 255, 0));
    bar.setView(0, 1000);

    // Without a document length: no line, and no repaint for a new position.
    RepaintScheduler::flush();
    bar.setLocator(500);
    EXPECT_FALSE(RepaintScheduler::isPending(&bar));
    const QImage none = bar.grab().toImage();
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(pixelsOf(none, x, QColor(0, 255, 0)), 0) << x;

    bar.setDocLength(1000);
    bar.setView(0, 1000);
    const QImage half = bar.grab().toImage();
    EXPECT_EQ(pixelsOf(half, 100, QColor(0, 255, 0)), 16);
    EXPECT_EQ(pixelsOf(half, 99, QColor(0, 255, 0)), 0);

    // Less than a pixel's worth of samples: no repaint.
    RepaintScheduler::flush();
    bar.setLocator(502);
    EXPECT_FALSE(RepaintScheduler::isPending(&bar));
    bar.setLocator(600);
    EXPECT_TRUE(RepaintScheduler::isPending(&bar));

    // Before the first position arrives the line stands at the left edge.
    ArrangerPositionBar fresh;
    fresh.setAttribute(Qt::WA_DontShowOnScreen);
    fresh.resize(200, 16);
    fresh.show();
    fresh.setLocatorColor(QColor(0, 255, 0));
    fresh.setDocLength(100000);
    fresh.setView(0, 100000);
    EXPECT_EQ(fresh.locatorPosition(), -1);
    EXPECT_EQ(pixelsOf(fresh.grab().toImage(), 0, QColor(0, 255, 0)), 16);
}

class MarkerBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        bar.resize(400, 20);
        bar.show();
        list->_insertMarker(1000, "Anfang");
        list->_insertMarker(3000, "Ende");
        bar.setView(0, 4000);
        bar.setLength(3500);
        bar.setMarkerLists(list, Qt::blue);
        bar.grab();
        // The controller answers selection requests.
        QObject::connect(&bar, &TimeViewBase::SelectionChanged, &bar, &TimeViewBase::setSelection);
    }
    void press(Qt::MouseButton b, int x) { QTest::mousePress(&bar, b, {}, QPoint(x, 10)); }
    void move(Qt::MouseButton held, int x)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), bar.mapToGlobal(QPointF(x, 10)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }
    void release(Qt::MouseButton b, int x) { QTest::mouseRelease(&bar, b, {}, QPoint(x, 10)); }
    void doubleClick(int x)
    {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, 10), bar.mapToGlobal(QPointF(x, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }

    ref_ptr<TextMarkerList> list{new TmpTextMarkerList()};
    TextMarkerBar bar;
};

TEST_F(MarkerBar, MarkerClicksAndDragsStayWithinTheArrangement)
{
    const int x = bar.xOfLocator(1000);
    ASSERT_EQ(bar.markerAt(QPoint(x, 10)).index, 0);
    QSignalSpy start(&bar, &TextMarkerBar::startCommandGroup);
    QSignalSpy end(&bar, &TextMarkerBar::endCommandGroup);
    QSignalSpy menu(&bar, &TextMarkerBar::openMarkerMenu);
    std::vector<int> moved;
    QObject::connect(&bar, &TextMarkerBar::moveTextMarker,
                     [&moved](ref_ptr<TextMarkerList>, int, LocatorPos pos, int &) { moved.push_back(pos); });

    // A left click opens and commits an empty group; a right click opens the menu.
    press(Qt::LeftButton, x);
    release(Qt::LeftButton, x);
    ASSERT_EQ(start.count(), 1);
    EXPECT_EQ(start[0][0].toString(), "Textmarker verschieben");
    ASSERT_EQ(end.count(), 1);
    EXPECT_FALSE(end[0][0].toBool());
    press(Qt::RightButton, x);
    release(Qt::RightButton, x);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(start.count(), 1);

    // Dragged beyond the length: held at the length; before the start: at 0.
    press(Qt::LeftButton, x);
    move(Qt::LeftButton, 399);
    move(Qt::LeftButton, -50);
    release(Qt::LeftButton, -50);
    EXPECT_EQ(moved, (std::vector<int>{3500, 0}));
    EXPECT_EQ(end.count(), 2);

    // A right press that moves opens the group at the first movement.
    press(Qt::RightButton, x);
    EXPECT_EQ(start.count(), 2);
    move(Qt::RightButton, x + 20);
    EXPECT_EQ(start.count(), 3);
    release(Qt::RightButton, x + 20);
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(end.count(), 3);
}

TEST_F(MarkerBar, RightDragDrawsASelectionThatTurnsAtItsStart)
{
    QSignalSpy sel(&bar, &TimeViewBase::SelectionChanged);
    const int x = bar.xOfLocator(2000);
    press(Qt::RightButton, x);
    move(Qt::RightButton, bar.xOfLocator(2500));
    move(Qt::RightButton, bar.xOfLocator(1500));
    move(Qt::RightButton, bar.xOfLocator(1700));
    release(Qt::RightButton, bar.xOfLocator(1700));
    ASSERT_EQ(sel.count(), 4);
    EXPECT_EQ(sel[0][1].toInt(), 0);
    for (int i = 0; i < sel.count(); ++i)
        EXPECT_GE(sel[i][1].toInt(), 0) << i;
    // After turning, the end stays at the old start.
    EXPECT_NEAR(sel[2][0].toInt() + sel[2][1].toInt(), sel[0][0].toInt(), 0);
    EXPECT_NEAR(sel[3][0].toInt() + sel[3][1].toInt(), sel[0][0].toInt(), 0);
    EXPECT_NEAR(sel[3][0].toInt(), 1700, 20);
}

TEST_F(MarkerBar, DoubleClickAddsToTheFirstListAndEdits)
{
    QObject::connect(&bar, &TextMarkerBar::addTextMarker,
                     [](ref_ptr<TextMarkerList> l, LocatorPos pos, const QString &text) { l->_insertMarker(pos, text); });
    QSignalSpy add(&bar, &TextMarkerBar::addTextMarker);
    QSignalSpy edit(&bar, &TextMarkerBar::editTextMarker);
    doubleClick(bar.xOfLocator(2000));
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add[0][2].toString(), QString());
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit[0][1].toInt(), 1);
    EXPECT_EQ(list->Count(), 3);
    // On a marker: only the edit.
    doubleClick(bar.xOfLocator(3000));
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(edit.count(), 2);
    EXPECT_EQ(edit[1][1].toInt(), 2);
    EXPECT_EQ(bar.tipText(QPoint(bar.xOfLocator(3000), 10), nullptr).left(7), "Ende @ ");
}

TEST_F(MarkerBar, CDNumbersTooCloseAreWrittenOnce)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(1));
    ref_ptr<TextMarkerList> cd(arr->CDMarkers());
    cd->_insertMarker(1000, "0000start");
    cd->_insertMarker(1020, "0001start");
    cd->_insertMarker(3000, "0002start");
    bar.setMarkerLists(cd, Qt::red);
    bar.grab();
    EXPECT_EQ(bar.drawnNumbers(), (std::vector<int>{1, 3}));
}

TEST(MarkerBarEdges, NoListsNoViewAndNoWidth)
{
    TextMarkerBar bar;
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.resize(300, 20);
    bar.show();
    QSignalSpy locator(&bar, &TimeViewBase::LocatorChanged);
    QSignalSpy view(&bar, &TimeViewBase::ViewChanged);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(locator.isEmpty());

    // A list but no view yet: a click asks for position 0 instead of dividing by zero.
    ref_ptr<TextMarkerList> list(new TmpTextMarkerList());
    bar.setMarkerLists(list, Qt::blue);
    bar.grab();
    EXPECT_EQ(bar.locatorAtX(200), 0);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(250, 10));
    ASSERT_EQ(locator.count(), 1);
    EXPECT_EQ(locator[0][0].toInt(), 0);
    // While the bar has no width, the tick does not scroll.
    bar.setView(0, 1000);
    bar.setLength(100000);
    bar.resize(0, 20);
    bar.TimedAction();
    EXPECT_TRUE(view.isEmpty());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(250, 10));
    // Focus loss with no gesture does nothing.
    bar.endDrag();
    EXPECT_EQ(locator.count(), 1);
}

} // namespace
