#include "gui/widgets/DragAutoScroll.h"
#include "WidgetFakes.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using widgettest::FakeCursor;

class DragAutoScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = setCursorSource(&cursor);
        widget.setGeometry(0, 0, 500, 100);
    }
    void TearDown() override { setCursorSource(previous); }
    // Puts the global cursor where the widget-local point p is.
    void cursorAt(QPoint p) { cursor.pos = widget.mapToGlobal(p); }

    FakeCursor cursor;
    ICursorSource *previous = nullptr;
    QWidget widget;
    QRect area{0, 0, 500, 100};
};

TEST_F(DragAutoScrollTest, DistanceBeyondTheEdgeSetsTheStep)
{
    DragAutoScroll a(&widget);
    // Given the pointer 50 pixels left of a 500-pixel area at the anchor's height
    cursorAt({-50, 40});
    // Then the view scrolls left by amount * 50 / 500 / 5
    EXPECT_EQ(a.step(area, {-50, 40}, 100000), -2000);
    EXPECT_EQ(a.anchorY(), 40);
    // The right side is the mirror image, measured from the last pixel.
    DragAutoScroll b(&widget);
    cursorAt({549, 40});
    EXPECT_EQ(b.step(area, {549, 40}, 100000), 2000);
    // One pixel outside with a small amount still scrolls.
    DragAutoScroll c(&widget);
    cursorAt({-1, 40});
    EXPECT_EQ(c.step(area, {-1, 40}, 10), -1);
    DragAutoScroll f(&widget);
    cursorAt({-50, 40});
    EXPECT_NEAR(f.stepFraction(area, {-50, 40}), -0.1, 1e-9);
}

TEST_F(DragAutoScrollTest, InsideAndDegenerateAreasGiveNothing)
{
    DragAutoScroll a(&widget);
    cursorAt({200, 40});
    EXPECT_EQ(a.step(area, {200, 40}, 100000), 0);
    EXPECT_EQ(a.stepFraction(area, {200, 40}), 0.0);
    EXPECT_EQ(a.anchorY(), -1);
    cursorAt({-50, 40});
    EXPECT_EQ(a.step(QRect(0, 0, 0, 100), {-50, 40}, 100000), 0);
    EXPECT_EQ(a.stepFraction(QRect(0, 0, 0, 100), {-50, 40}), 0.0);
}

TEST_F(DragAutoScrollTest, SpeedGrowsAtTheScreenBorderAndFallsBack)
{
    DragAutoScroll a(&widget);
    // Given the pointer pinned against the right border of the desktop
    const QPoint local = widget.mapFromGlobal(QPoint(1919, 40));
    cursor.pos = QPoint(1919, 40);
    a.step(area, local, 1000); // takes the anchor at y 40
    ASSERT_EQ(a.anchorY(), 40);
    a.step(area, local, 1000);
    EXPECT_FLOAT_EQ(a.speed(), 2.0f);
    float expected = 2.0f;
    for (int i = 0; i < 300; ++i) {
        a.step(area, local, 1000);
        expected = std::min(expected * 1.025f, 100.0f);
        ASSERT_FLOAT_EQ(a.speed(), expected) << i;
    }
    EXPECT_FLOAT_EQ(a.speed(), 100.0f);
    // The step carries the speed.
    EXPECT_EQ(a.step(area, local, 1000), int(std::max(1LL, 1000LL * (local.x() - 499) / 500 / 5) * 100.0f));
    // 10 pixels up resets it.
    cursor.pos = QPoint(1919, 30);
    a.step(area, widget.mapFromGlobal(cursor.pos), 1000);
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
    // Away from the border, too.
    cursor.pos = QPoint(1919, 40);
    a.step(area, local, 1000);
    a.step(area, local, 1000);
    EXPECT_GT(a.speed(), 1.0f);
    cursor.pos = QPoint(1918, 40);
    a.step(area, local, 1000);
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
}

TEST_F(DragAutoScrollTest, ComingBackInsideResetsAnchorAndSpeed)
{
    DragAutoScroll a(&widget);
    cursorAt({-50, 40});
    a.step(area, {-50, 40}, 1000);
    ASSERT_EQ(a.anchorY(), 40);
    // Within 10 pixels of the edge the anchor stays.
    cursorAt({10, 40});
    a.step(area, {10, 40}, 1000);
    EXPECT_EQ(a.anchorY(), 40);
    cursorAt({11, 40});
    a.step(area, {11, 40}, 1000);
    EXPECT_EQ(a.anchorY(), -1);
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
    // The anchor is kept within the area's height.
    cursorAt({-50, 400});
    a.step(area, {-50, 400}, 1000);
    EXPECT_EQ(a.anchorY(), 100);
    a.reset();
    EXPECT_EQ(a.anchorY(), -1);
}

} // namespace
