/*
 * Turns the pointer's distance from an anchor on the crossed edge into a signed scroll amount, in
 * whole units by step() and as a fraction of the width by stepFraction(). Both first let
 * updateSpeed() read the global cursor through the installed source, then call outside(), which
 * takes or drops the anchor. Anchor and speed live on between calls, so a result depends on the
 * drag so far and on how often the owner asks.
 */
#include "gui/widgets/DragAutoScroll.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

class RealCursorSource : public ICursorSource {
public:
    QPoint globalCursorPos() const override { return QCursor::pos(); }
    QRect desktopFrame() const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->virtualGeometry() : QRect();
    }
    void setGlobalCursorPos(const QPoint &pos) override { QCursor::setPos(pos); }
};

RealCursorSource realSource;
ICursorSource *installed = nullptr;

} // namespace

ICursorSource *setCursorSource(ICursorSource *source)
{
    ICursorSource *previous = installed;
    installed = source;
    return previous;
}

ICursorSource &cursorSource()
{
    return installed ? *installed : realSource;
}

DragAutoScroll::DragAutoScroll(QWidget *widget) : _widget(widget) {}

void DragAutoScroll::reset()
{
    _anchorY = -1;
    _speed = 1.0f;
}

void DragAutoScroll::updateSpeed()
{
    const ICursorSource &src = cursorSource();
    const QPoint global = src.globalCursorPos();
    const int y = _widget ? _widget->mapFromGlobal(global).y() : global.y();
    const QRect frame = src.desktopFrame();
    const bool atBorder = global.x() == frame.left() || global.x() == frame.right();
    // Off the border, or 10 or more pixels above or below the anchor, the speed falls back to 1.
    // Otherwise it jumps to 2 and grows by 2.5 percent a call: 2, 2.05, 2.10 and so on up to 100.
    if (std::abs(y - _anchorY) >= 10 || !atBorder)
        _speed = 1.0f;
    else
        _speed = std::clamp(_speed * 1.025f, 2.0f, 100.0f);
}

void DragAutoScroll::takeAnchor(const QRect &r)
{
    if (_anchorY != -1)
        return;
    const QPoint global = cursorSource().globalCursorPos();
    const int y = _widget ? _widget->mapFromGlobal(global).y() : global.y();
    // Clamping to 0 or more keeps a real anchor apart from -1, which stands for none.
    _anchorY = std::clamp(y, 0, std::max(0, r.height()));
}

bool DragAutoScroll::outside(const QRect &r, const QPoint &p, float &d, int &sign)
{
    int dx;
    if (p.x() < r.left()) {
        dx = r.left() - p.x();
        sign = -1;
    } else if (p.x() > r.right()) {
        dx = p.x() - r.right();
        sign = 1;
    } else {
        // The anchor goes once the pointer is more than 10 pixels inside both edges, so jitter
        // around an edge keeps it.
        if (_anchorY != -1 && p.x() - r.left() > 10 && r.right() - p.x() > 10) {
            _anchorY = -1;
            _speed = 1.0f;
        }
        return false;
    }
    takeAnchor(r);
    const float fx = float(dx), fy = float(p.y() - _anchorY);
    // 30 pixels beyond the edge and 40 below the anchor give 50.
    d = std::sqrt(fx * fx + fy * fy);
    return true;
}

int DragAutoScroll::step(const QRect &r, const QPoint &p, int amount)
{
    updateSpeed();
    float d = 0.0f;
    int sign = 0;
    // An area without width has no scale to scroll by.
    if (!outside(r, p, d, sign) || r.width() <= 0)
        return 0;
    // Amount 44100, d 50 and width 500 give 4410, and a fifth of that is 882. Small results are
    // raised to one unit, and the cap below keeps the conversion to int defined.
    const long long base = (static_cast<long long>(amount) * static_cast<long long>(d) / r.width()) / 5;
    const double v = double(std::max(1LL, base)) * double(_speed);
    return sign * int(std::min(v, 2147483647.0));
}

double DragAutoScroll::stepFraction(const QRect &r, const QPoint &p)
{
    updateSpeed();
    float d = 0.0f;
    int sign = 0;
    if (!outside(r, p, d, sign) || r.width() <= 0)
        return 0.0;
    return sign * (double(d) * double(_speed) / r.width());
}
