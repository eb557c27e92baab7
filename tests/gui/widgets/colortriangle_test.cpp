#include "gui/widgets/ColorTriangle.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Triangle {
    Triangle()
    {
        t.resize(204, 204);
        t.setAttribute(Qt::WA_DontShowOnScreen);
        t.show();
    }
    // A point on the ring at the mathematical angle (degrees, 90 up), 0.9 of the radius out.
    QPoint ring(double degrees) const
    {
        const double a = degrees * M_PI / 180.0;
        const double d = t.outerRadius() * 0.9;
        return QPointF(t.centre().x() + d * std::cos(a), t.centre().y() - d * std::sin(a)).toPoint();
    }
    ColorTriangle t;
};

TEST(ColorTriangle, HueTurnsTheTriangleClockwiseFromStraightUp)
{
    Triangle tr;
    tr.t.setColor(QColor::fromHsv(0, 255, 255));
    const QPointF c = tr.t.centre();
    EXPECT_NEAR(tr.t.hueVertex().x(), c.x(), 1e-6);
    EXPECT_LT(tr.t.hueVertex().y(), c.y());
    tr.t.setColor(QColor::fromHsv(90, 255, 255));
    EXPECT_NEAR(tr.t.hueVertex().y(), c.y(), 1e-6);
    EXPECT_GT(tr.t.hueVertex().x(), c.x());
    // A grey keeps the orientation and the hue.
    const QPointF before = tr.t.hueVertex();
    QSignalSpy spy(&tr.t, &ColorTriangle::colorChanged);
    tr.t.setColor(QColor(128, 128, 128));
    EXPECT_EQ(tr.t.hue(), 90);
    EXPECT_EQ(tr.t.hueVertex(), before);
    EXPECT_EQ(spy.count(), 1);
    tr.t.setColor(QColor(128, 128, 128));
    EXPECT_EQ(spy.count(), 1);
    // The angle rule: straight up is hue 0, not 360.
    EXPECT_EQ(ColorTriangle::hueOfAngle(M_PI / 2), 0);
    EXPECT_EQ(ColorTriangle::hueOfAngle(0.0), 90);
    EXPECT_TRUE(QColor::fromHsv(ColorTriangle::hueOfAngle(M_PI / 2), 255, 255).isValid());
}

TEST(ColorTriangle, RingPressEmitsOnceAndDragsOnlyOnChange)
{
    Triangle tr;
    tr.t.setColor(QColor::fromHsv(0, 200, 200));
    QSignalSpy spy(&tr.t, &ColorTriangle::colorChanged);
    // A press straight up lands on the current hue 0: still one signal, a valid colour.
    QTest::mousePress(&tr.t, Qt::LeftButton, Qt::NoModifier, tr.ring(90));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<QColor>().isValid());
    EXPECT_EQ(tr.t.hue(), 0);
    QTest::mouseMove(&tr.t, tr.ring(90));
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseMove(&tr.t, tr.ring(0)); // a quarter turn clockwise: hue 90
    EXPECT_EQ(spy.count(), 2);
    EXPECT_NEAR(tr.t.hue(), 90, 1);
    EXPECT_NEAR(tr.t.color().toHsv().hsvHue(), 90, 1);
    const int hue = tr.t.hue();
    QTest::mouseRelease(&tr.t, Qt::LeftButton, Qt::NoModifier, tr.ring(0));
    // Right and middle presses do nothing.
    QTest::mousePress(&tr.t, Qt::RightButton, Qt::NoModifier, tr.ring(180));
    QTest::mousePress(&tr.t, Qt::MiddleButton, Qt::NoModifier, tr.t.centre().toPoint());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(tr.t.hue(), hue);
    // QTest keeps the buttons it pressed for every later widget of the program.
    QTest::mouseRelease(&tr.t, Qt::MiddleButton, Qt::NoModifier, tr.t.centre().toPoint());
    QTest::mouseRelease(&tr.t, Qt::RightButton, Qt::NoModifier, tr.ring(180));
}

TEST(ColorTriangle, InsideDragStaysOnTheTriangle)
{
    Triangle tr;
    tr.t.setColor(QColor::fromHsv(0, 255, 255));
    QTest::mousePress(&tr.t, Qt::LeftButton, Qt::NoModifier, tr.t.centre().toPoint());
    // Beyond the hue corner (straight up, inside the ring's hole) the selector sits on it.
    const QPointF c = tr.t.centre();
    QTest::mouseMove(&tr.t, QPointF(c.x(), tr.t.hueVertex().y() - 8).toPoint());
    EXPECT_NEAR(tr.t.selector().x(), tr.t.hueVertex().x(), 0.6);
    EXPECT_NEAR(tr.t.selector().y(), tr.t.hueVertex().y(), 0.6);
    // Below the black-white edge it stays on that edge.
    const QPointF edgeMid = (tr.t.blackVertex() + tr.t.whiteVertex()) / 2;
    QTest::mouseMove(&tr.t, (edgeMid + QPointF(0, 6)).toPoint());
    EXPECT_NEAR(tr.t.selector().y(), edgeMid.y(), 0.6);
    QTest::mouseRelease(&tr.t, Qt::LeftButton);
    EXPECT_EQ(tr.t.hue(), 0); // dragging inside never turns the hue
}

TEST(ColorTriangle, KeysStepHueSaturationAndValue)
{
    Triangle tr;
    struct Case {
        QColor start;
        int key;
        Qt::KeyboardModifiers mods;
        int hue, sat, val;
    } cases[] = {
        {QColor::fromHsv(100, 200, 3), Qt::Key_Up, Qt::NoModifier, -1, -1, 0},
        {QColor::fromHsv(100, 252, 200), Qt::Key_Down, Qt::ShiftModifier, 100, 255, 200},
        {QColor::fromHsv(359, 255, 255), Qt::Key_Right, Qt::NoModifier, 0, 255, 255},
        {QColor::fromHsv(0, 255, 255), Qt::Key_Left, Qt::NoModifier, 359, 255, 255},
        {QColor::fromHsv(100, 200, 252), Qt::Key_Down, Qt::NoModifier, 100, 200, 255},
    };
    for (const Case &c : cases) {
        tr.t.setColor(c.start);
        QTest::keyClick(&tr.t, Qt::Key(c.key), c.mods);
        const QColor hsv = tr.t.color().toHsv();
        if (c.hue >= 0) {
            // The stored colour is RGB; a hue away from the sector borders may read back one off.
            EXPECT_NEAR(tr.t.hue(), c.hue, c.hue % 60 == 0 || c.hue == 359 ? 0 : 1);
        }
        if (c.sat >= 0) {
            EXPECT_NEAR(hsv.hsvSaturation(), c.sat, 1);
        }
        EXPECT_EQ(hsv.value(), c.val);
    }
}

TEST(ColorTriangle, BlackAndWhiteSitOnTheirCornersAndRedIsNamed)
{
    QtColorTriangle ct;
    ct.resize(200, 260);
    ct.show();
    ct.setColor(Qt::black);
    EXPECT_EQ(ct.triangle()->selector(), ct.triangle()->blackVertex());
    ct.setColor(Qt::white);
    EXPECT_EQ(ct.triangle()->selector(), ct.triangle()->whiteVertex());
    ct.setColor(QColor(255, 0, 0));
    EXPECT_EQ(ct.display()->toolTip(), "#ff0000");
    EXPECT_EQ(ct.triangle()->colorAtPoint(ct.triangle()->hueVertex()), QColor(255, 0, 0));
    const QImage img = ct.grab().toImage();
    img.save("colortriangle_test.png");
    // Near the hue corner (below the selector's circle there) the triangle is red.
    const QPointF h = ct.triangle()->mapTo(&ct, ct.triangle()->hueVertex().toPoint());
    const QColor atCorner = img.pixelColor(QPointF(h.x(), h.y() + 16).toPoint());
    EXPECT_GT(atCorner.red(), 200);
    EXPECT_LT(atCorner.green(), 60);
}

TEST(ColorTriangle, TinyTrianglesDrawTheFrameOnlyAndIgnoreTheMouse)
{
    for (QSize s : {QSize(0, 0), QSize(3, 20), QSize(14, 14)}) {
        ColorTriangle t;
        t.resize(s);
        QSignalSpy spy(&t, &ColorTriangle::colorChanged);
        t.grab();
        QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        EXPECT_EQ(spy.count(), 0);
        t.setColor(Qt::gray);
        t.pointOfColor(QColor(10, 200, 30));
    }
}

} // namespace
