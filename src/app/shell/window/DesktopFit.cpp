/*
 * Clips a window rectangle to the desktop and moves it back when too little of it shows. One
 * helper treats each axis alone; the other overloads unpack a QRect or supply the current desktop
 * size.
 */
#include "app/shell/window/DesktopFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QSize desktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().size() : QSize(0, 0);
}

namespace {

void fitAxis(int &pos, int &extent, int desktop)
{
    extent = std::min(extent, desktop);
    // With extent 800 on a desktop of 1920, pos -760 is below -750 and becomes 0, while 1900 is
    // above 1870 and becomes 1120.
    if (pos < 50 - extent)
        pos = 0;
    else if (pos > desktop - 50)
        pos = desktop - extent;
}

} // namespace

void fitToDesktop(int &x, int &y, int &width, int &height, const QSize &desktop)
{
    fitAxis(x, width, desktop.width());
    fitAxis(y, height, desktop.height());
}

void fitToDesktop(int &x, int &y, int &width, int &height)
{
    fitToDesktop(x, y, width, height, desktopSize());
}

void fitRectToDesktop(QRect &rect, const QSize &desktop)
{
    int x = rect.left(), y = rect.top(), w = rect.width(), h = rect.height();
    fitToDesktop(x, y, w, h, desktop);
    rect = QRect(x, y, w, h);
}

void fitRectToDesktop(QRect &rect)
{
    fitRectToDesktop(rect, desktopSize());
}
