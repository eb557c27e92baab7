#pragma once
// Pulls a stored window rectangle onto the desktop, so that a window remembered on a
// screen that is gone (or larger than the one now attached) opens where the user can grab
// it: at least 50 pixels of it stay visible on each axis, and it is never larger than the
// desktop.

#include <QRect>
#include <QSize>

// The virtual desktop of the running application (origin 0, 0).
QSize desktopSize();

void fitToDesktop(int &x, int &y, int &width, int &height);
void fitRectToDesktop(QRect &rect);

// The same against a given desktop size.
void fitToDesktop(int &x, int &y, int &width, int &height, const QSize &desktop);
void fitRectToDesktop(QRect &rect, const QSize &desktop);
