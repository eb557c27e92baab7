#include "app/shell/window/DesktopFit.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopFit, PullsWindowsOntoA1920x1080Desktop)
{
    const QSize desk(1920, 1080);
    struct Case {
        QRect in, out;
    } cases[] = {
        {{-500, 100, 400, 300}, {0, 100, 400, 300}},     // less than 50 pixels left of the edge
        {{1900, 100, 400, 300}, {1520, 100, 400, 300}},  // less than 50 pixels right of the edge
        {{100, 100, 3000, 300}, {100, 100, 1920, 300}},  // wider than the desktop
        {{-349, 100, 400, 300}, {-349, 100, 400, 300}},  // 51 pixels still show
        {{100, 1040, 400, 300}, {100, 780, 400, 300}},   // the same downwards
        {{100, -900, 400, 2000}, {100, -900, 400, 1080}}, // taller than the desktop, 180 pixels showing
        {{100, -1100, 400, 1080}, {100, 0, 400, 1080}},
        {{1870, 1030, 400, 300}, {1870, 1030, 400, 300}}, // exactly 50 pixels stay visible
    };
    for (const Case &c : cases) {
        QRect r = c.in;
        fitRectToDesktop(r, desk);
        EXPECT_EQ(r, c.out) << c.in.x() << "," << c.in.y();
        int x = c.in.x(), y = c.in.y(), w = c.in.width(), h = c.in.height();
        fitToDesktop(x, y, w, h, desk);
        EXPECT_EQ(QRect(x, y, w, h), c.out);
    }
}

TEST(DesktopFit, UsesTheApplicationsDesktop)
{
    const QSize desk = desktopSize();
    ASSERT_GT(desk.width(), 0);
    QRect r(desk.width() + 500, 0, 5000, 100);
    fitRectToDesktop(r);
    EXPECT_EQ(r, QRect(0, 0, desk.width(), 100));
}

} // namespace
