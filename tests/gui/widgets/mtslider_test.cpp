/*
 * Drives real MTSlider widgets with synthetic mouse events and grabs, then compares values, tips,
 * paint regions and pixels with what a user would get. The tip tests grab the slider before
 * reading its text, because the tip name is taken over at paint time. The repaint test depends on
 * the shared scheduler, so it first empties that queue and then watches paint events through a
 * filter. The last two tests judge the wedge by the grabbed picture, one by column heights and one
 * against a newly made slider.
 */
#include "gui/widgets/MTSlider.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the region of every paint event.
class PaintRecorder : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    // Returning false passes the event on, so the watched slider still paints as usual while it is
    // being recorded.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

TEST(MTSlider, ValueTipFollowsTheDisplayMode)
{
    // Gain runs in opposite directions by orientation: 2000 on a vertical slider and 10000 - 2000
    // = 8000 on a horizontal one both read 0 dB. Percent is not one straight line: the 10000 units
    // below zero cover 0 to 100 %, while 5000 units above it already add another 100.
    struct Case {
        Qt::Orientation orientation;
        int mode;
        int value;
        const char *tip;
    } cases[] = {
        {Qt::Vertical, MTSlider::Gain, 2000, "Pegel [+0.0 dB]"},
        {Qt::Horizontal, MTSlider::Gain, 8000, "Pegel [+0.0 dB]"},
        {Qt::Vertical, MTSlider::Gain, 0, "Pegel [+12.0 dB]"},
        {Qt::Vertical, MTSlider::Gain, 9999, "Pegel [-155 dB]"}, // whole numbers from -100 dB down
        {Qt::Vertical, MTSlider::Pan, -2500, "Pegel [L 50]"},
        {Qt::Vertical, MTSlider::Pan, 0, "Pegel [C]"},
        {Qt::Horizontal, MTSlider::Percent, -10000, "Pegel [0.0 %]"},
        {Qt::Horizontal, MTSlider::Percent, 0, "Pegel [100.0 %]"},
        {Qt::Horizontal, MTSlider::Percent, 5000, "Pegel [200.0 %]"},
    };
    for (const Case &c : cases) {
        MTSlider s(c.orientation);
        s.resize(c.orientation == Qt::Vertical ? QSize(30, 150) : QSize(150, 30));
        // The range has to come before the value, since QSlider clamps a value to the range in
        // force and the table holds negative ones.
        s.setRange(-10000, 10000);
        s.setDisplayMode(c.mode);
        s.setValue(c.value);
        s.setToolTip("Pegel");
        EXPECT_EQ(s.toolTipText(), QString()); // no name before the first paint
        s.grab();
        EXPECT_EQ(s.toolTipName(), "Pegel");
        EXPECT_TRUE(s.toolTip().isEmpty()); // the static tip gave way to the live one
        QRect r;
        EXPECT_EQ(s.toolTipText(&r), QString::fromUtf8(c.tip)) << c.value;
        EXPECT_EQ(r, s.rect());
    }
}

TEST(MTSlider, ValueChangesShowInTheStatusBar)
{
    QMainWindow main;
    main.statusBar();
    auto *s = new MTSlider(Qt::Vertical, &main);
    main.setCentralWidget(s);
    s->setToolTip("Pegel");
    // Without this paint the slider has no tip name yet, and the message would lack its text.
    s->grab();
    s->setValue(6000);
    EXPECT_EQ(main.statusBar()->currentMessage(), "Pegel [-12.0 dB]");
}

TEST(MTSlider, RightClickAndDoubleClickReturnToTheDefault)
{
    MTSlider s(Qt::Horizontal);
    s.resize(200, 30);
    s.setValue(7000);
    QSignalSpy changed(&s, &QSlider::valueChanged);
    QSignalSpy dbl(&s, &MTSlider::doubleClicked);
    QTest::mousePress(&s, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    QTest::mouseRelease(&s, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    // No default was set so far, so this is the one a new slider starts with. A single
    // valueChanged shows that the value goes there in one step.
    EXPECT_EQ(s.value(), 2000);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2000);

    s.setDefValue(8000);
    s.setValue(100);
    QTest::mouseDClick(&s, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_EQ(s.value(), 8000);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 8000);
    // setProperty returns true only for a property declared in the class, so this also proves that
    // defValue is reachable by name, as from a form.
    EXPECT_TRUE(s.setProperty("defValue", 5000));
    EXPECT_EQ(s.defValue(), 5000);
}

TEST(MTSlider, BlockedSetValueRepaintsOnlyTheHandleAreasLater)
{
    MTSlider s(Qt::Horizontal);
    s.resize(300, 30);
    // The slider counts as visible and gets paint events without a window appearing. The wait and
    // the flush then use up the first paints, so the recorder starts with nothing outstanding.
    s.setAttribute(Qt::WA_DontShowOnScreen);
    s.show();
    QTest::qWait(30);
    RepaintScheduler::flush();
    PaintRecorder rec;
    s.installEventFilter(&rec);
    QSignalSpy changed(&s, &QSlider::valueChanged);

    // Taken before any change, because handleRect follows the value and the old place could not be
    // asked for later.
    const QRect oldHandle = s.handleRect();
    {
        RepaintHold hold; // the shared tick must not come between
        s.blockedSetValue(6000);
        s.blockedSetValue(6500); // the repaint still covers the handle before the first change
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(s.value(), 6500);
        QApplication::processEvents();
        EXPECT_TRUE(rec.regions.empty()); // nothing before the scheduler's tick
        EXPECT_TRUE(RepaintScheduler::isPending(&s));
    }
    // The hold has ended with its block, so the flush can deliver the repaint at once, without
    // another round of the event loop.
    RepaintScheduler::flush();
    ASSERT_EQ(rec.regions.size(), 1u);
    // The handle's place at 6000 is not part of the region: that value was never painted, so
    // nothing of it needs erasing.
    EXPECT_EQ(rec.regions[0], QRegion(oldHandle) + QRegion(s.handleRect()));
    EXPECT_LT(rec.regions[0].boundingRect().width(), 300);

    // The same value again schedules nothing.
    s.blockedSetValue(6500);
    EXPECT_FALSE(RepaintScheduler::isPending(&s));
}

TEST(MTSlider, LosingTheFocusMidDragReleasesIt)
{
    QWidget form;
    auto *s = new MTSlider(Qt::Horizontal, &form);
    auto *edit = new QLineEdit(&form);
    s->setGeometry(0, 0, 300, 30);
    edit->setGeometry(0, 40, 100, 20);
    form.resize(300, 70);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    s->setValue(5000);
    const QPoint handle = s->handleRect().center();
    // The press has to hit the handle, as a press on the groove need not start a drag.
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_TRUE(s->isSliderDown());
    EXPECT_EQ(s->pressedButtons(), int(Qt::LeftButton));
    QTest::mouseMove(s, handle + QPoint(30, 0));
    // The button is still down here, so the end of the drag can come only from the focus change
    // and not from a mouse release.
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(s->isSliderDown());
    EXPECT_EQ(s->pressedButtons(), 0);
    // ensureEndAction without a drag does nothing.
    const int v = s->value();
    s->ensureEndAction();
    EXPECT_EQ(s->value(), v);
    // QTest keeps the button pressed for every later widget of the program.
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, handle);
}

// The painting loop has no expectations: it fails by crashing or by a failed assertion in the
// painting code, at sizes that leave little or no room for groove and handle.
TEST(MTSlider, FlatAndNarrowSlidersPaint)
{
    for (QSize size : {QSize(0, 0), QSize(3, 20), QSize(4, 30), QSize(100, 2), QSize(5, 5)}) {
        for (int mode : {0, 1, 2, 3}) {
            MTSlider s(Qt::Horizontal);
            s.resize(size);
            s.setDisplayMode(mode);
            s.setValue(3000);
            s.grab();
        }
    }
    MTSlider wide(Qt::Horizontal);
    wide.setDisplayMode(MTSlider::Gain);
    EXPECT_GE(wide.sizeHint().height(), 22);
}

TEST(MTSlider, WedgeRisesTowardsTheRightAndThePanWedgeIsAV)
{
    for (int mode : {MTSlider::Gain, MTSlider::Pan}) {
        MTSlider s(Qt::Horizontal);
        s.resize(240, 40);
        s.setBarColor(QColor(255, 0, 255));
        s.setDisplayMode(mode);
        s.setValue(9999); // the handle out of the way, at the right end
        const QImage img = s.grab().toImage();
        // The return value is ignored, so a directory that cannot be written to does not fail the
        // test.
        img.save(mode == MTSlider::Pan ? "mtslider_pan.png" : "mtslider_gain.png");
        // The height of the wedge in a column: magenta pixels counted from the bottom.
        auto height = [&](int x) {
            int n = 0;
            // The bounds check comes first, so a column filled to the top ends the loop at y = -1
            // without reading outside the picture. Counting stops at the first other colour, so
            // magenta further up does not count.
            for (int y = img.height() - 1; y >= 0 && img.pixelColor(x, y) == QColor(255, 0, 255); --y)
                ++n;
            return n;
        };
        if (mode == MTSlider::Gain) {
            EXPECT_GT(height(60), height(20));
            EXPECT_GT(height(100), height(60));
        } else {
            // The middle of the 240 pixels is column 120: column 20 lies high on the left arm of
            // the V, and column 100 is near its foot but must still show some bar.
            EXPECT_GT(height(20), height(100));
            EXPECT_GT(height(220 - 120), 0);
        }
    }
}

TEST(MTSlider, AReusedSliderDrawsTheWedgeOfItsPresentSizeColourAndMode)
{
    // Each row differs from the one before in one respect only: mode, colour, size, then mode
    // again. A wedge kept from the previous row without regard to that respect would show up in
    // the comparison.
    struct Look {
        QSize size;
        QColor colour;
        int mode;
    } looks[] = {
        {{240, 40}, QColor(255, 0, 255), MTSlider::Gain},
        {{240, 40}, QColor(255, 0, 255), MTSlider::Pan},
        {{240, 40}, QColor(0, 128, 0), MTSlider::Pan},
        {{120, 30}, QColor(0, 128, 0), MTSlider::Pan},
        {{120, 30}, QColor(0, 128, 0), MTSlider::Gain},
    };
    auto setUp = [](MTSlider &s, const Look &l) {
        s.resize(l.size);
        s.setBarColor(l.colour);
        s.setDisplayMode(l.mode);
        s.setValue(9999);
    };
    // This slider lives through the whole loop and is grabbed in every round, so it has really
    // drawn the previous look before it gets the next one.
    MTSlider reused(Qt::Horizontal);
    for (const Look &l : looks) {
        setUp(reused, l);
        MTSlider fresh(Qt::Horizontal);
        setUp(fresh, l);
        EXPECT_EQ(reused.grab().toImage(), fresh.grab().toImage())
            << l.size.width() << " " << qPrintable(l.colour.name()) << " mode " << l.mode;
    }
}

} // namespace
