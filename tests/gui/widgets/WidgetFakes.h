#pragma once
// Stand-ins the widget tests share: a mouse cursor the test moves, and a count of paints.

#include "gui/widgets/DragAutoScroll.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QRect>

namespace widgettest {

// The cursor on a 1920 x 1080 desktop, or on the frame a test sets.
class FakeCursor : public ICursorSource {
public:
    QPoint pos;
    QRect frame{0, 0, 1920, 1080};
    QPoint globalCursorPos() const override { return pos; }
    QRect desktopFrame() const override { return frame; }
    void setGlobalCursorPos(const QPoint &p) override { pos = p; }
};

// Installed as an event filter: counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace widgettest
