#pragma once
// How far a time-axis widget scrolls while the user drags beyond its left or right edge:
// the farther the pointer is from the edge, the faster; while the pointer is pinned against
// the screen's left or right border the speed keeps growing. The owner asks on every tick
// of its own drag timer. GUI thread only.

#include <QPoint>
#include <QRect>

class QWidget;

// Where the global cursor is and how large the desktop is. The real one reads QCursor and
// the screens; tests put in their own.
class ICursorSource {
public:
    virtual ~ICursorSource() = default;
    virtual QPoint globalCursorPos() const = 0;
    virtual QRect desktopFrame() const = 0;
    virtual void setGlobalCursorPos(const QPoint &pos) = 0;
};

// The source every DragAutoScroll reads (not owned; null restores the real one); returns the
// previous one.
ICursorSource *setCursorSource(ICursorSource *source);
ICursorSource &cursorSource();

class DragAutoScroll {
public:
    explicit DragAutoScroll(QWidget *widget);

    // No anchor, speed 1.0: the owner calls it while no drag is in progress.
    void reset();

    // The amount to scroll, in the unit of amount (a view length in samples); negative to
    // the left. r is the scrollable area, p the pointer, both in the widget's coordinates.
    int step(const QRect &r, const QPoint &p, int amount);
    // The same as a fraction of r's width.
    double stepFraction(const QRect &r, const QPoint &p);

    float speed() const { return _speed; }
    int anchorY() const { return _anchorY; }

private:
    void updateSpeed();
    void takeAnchor(const QRect &r);
    // Distance of p beyond r's nearer edge (with the anchor's height), negative on the left;
    // 0 inside.
    bool outside(const QRect &r, const QPoint &p, float &d, int &sign);

    float _speed = 1.0f;
    int _anchorY = -1;
    QWidget *_widget;
};
