/*
 * Maps document positions to pixels and back, keeps the view range, the selection and the
 * locators, and paints through an off-screen image. The setters store a value and ask for a later
 * paint. Zooming and the wheel change nothing themselves: they emit the wanted range or locator
 * and rely on the receiver to call setView or setLocator. A paint event leads through draw() to
 * the subclass's paintView(), which can use the drawing helpers here; two of these also remember
 * their rectangle.
 */
#include "gui/view/TimeViewBase.h"

#include "basic/Globals.h"
#include "basic/gui/guiscale.h"
#include "basic/timetext.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// A 64-bit result brought into the 32-bit range the signals carry.
LocatorPos toPos(int64_t v)
{
    return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Pixel results far outside the widget stay far outside, without wrapping.
int toPixel(int64_t v)
{
    // The limit of 2^30 leaves room to add or subtract widget coordinates afterwards without
    // leaving the int range.
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
}
} // namespace

TimeViewBase::TimeViewBase(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags), RepaintScheduler(this)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The view paints every pixel from its off-screen image: no erase before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    _viewColor = palette().color(backgroundRole());
    buildSelectionTile();
    setMouseTracking(true);
    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, &TimeViewBase::TimedAction);
    _timer->start(50);
}

TimeViewBase::~TimeViewBase()
{
    _timer->stop();
}

int TimeViewBase::sampleRate() const
{
    // A rate of 0 or less in the view means that the global one applies.
    return _sampleRate > 0 ? _sampleRate : ::sampleRate();
}

QRect TimeViewBase::handleRect(int x, int y, int r)
{
    // The right and bottom edges are one short, so the sides are 2 * r long: x 10 with r 3 covers
    // 7 to 12.
    return QRect(QPoint(x - r, y - r), QPoint(x + r - 1, y + r - 1));
}

QRect TimeViewBase::viewRect() const
{
    return QRect(QPoint(_borderWidthLR, _borderWidthLR),
                 QPoint(width() - 1 - _borderWidthLR, height() - 1 - _borderWidthLR));
}

// The position and the view start are rounded to pixels separately, so the distance between two
// positions stays the same while the view scrolls. With W 100, a length of 1000 and a start of 95,
// position 250 gives 25 - 10 = 15 pixels from the left edge; rounding the difference of 155 at
// once would give 16. A view of no length puts everything in the middle.
int TimeViewBase::xOfLocator(LocatorPos pos) const
{
    const QRect r = viewRect();
    // A rectangle narrower than nothing (a widget smaller than its borders) counts as 0 wide.
    const int64_t W = std::max(r.right() - r.left() + 1, 0);
    const int64_t L = _viewLength;
    if (L == 0)
        return r.left() + int(W / 2);
    auto R = [&](int64_t v) { return (v * W + L / 2) / L; };
    return toPixel(r.left() + R(pos) - R(_viewStart));
}

LocatorPos TimeViewBase::locatorAtX(int x) const
{
    const QRect r = viewRect();
    const int64_t W = std::max(r.right() - r.left() + 1, 0);
    const int64_t L = _viewLength;
    if (W == 0 || L == 0)
        return 0;
    // The start is rounded as in xOfLocator, so that the two agree: in the example there, 15
    // pixels give (15 + 10) * 1000 / 100 = 250. An x outside the rectangle gives a position
    // outside the view.
    const int64_t rs = (int64_t(_viewStart) * W + L / 2) / L;
    return toPos(((int64_t(x) - r.left() + rs) * L) / W);
}

// Works on the rectangle of the last drawSelectionMarkers() call, so the result is of use only
// after a paint that drew the markers. The left marker stays h + 1 pixels or more before the right
// edge: in a rectangle from x 0 to 199 and 21 high, h is 20 and the result is at most 178.
int TimeViewBase::selectionLeftX() const
{
    const QRect &r = _selectionMarkerRect;
    const int h = r.bottom() - r.top();
    if (_selStart < _viewStart)
        return r.left();
    if (_selStart > viewEnd())
        return r.right() - h - 1;
    return std::min(xOfLocator(_selStart), r.right() - h - 1);
}

int TimeViewBase::selectionRightX() const
{
    const QRect &r = _selectionMarkerRect;
    const int h = r.bottom() - r.top();
    // Added in 64 bits, since start plus length can pass the 32-bit range.
    const int64_t e = int64_t(_selStart) + _selLength;
    if (e < _viewStart)
        return r.left() + h + 1;
    if (e > viewEnd())
        return r.right();
    return std::max(xOfLocator(LocatorPos(e)), r.left() + h + 1);
}

void TimeViewBase::buildSelectionTile()
{
    // A ready tile of one colour; it has to be built again whenever the selection colour changes.
    QImage tile(64, 64, QImage::Format_ARGB32);
    tile.fill(_selectionColor);
    _selectionTile = QPixmap::fromImage(tile);
}

void TimeViewBase::setShowSelection(bool on)
{
    _showSelection = on;
    update();
}

void TimeViewBase::setSelectionColor(const QColor &c)
{
    _selectionColor = c;
    buildSelectionTile();
    update();
}

void TimeViewBase::setSelectionTextColor(const QColor &c)
{
    _selectionTextColor = c;
    buildSelectionTile();
    update();
}

void TimeViewBase::setHeadColor(const QColor &c)
{
    _headColor = c;
    update();
}

void TimeViewBase::setViewColor(const QColor &c)
{
    _viewColor = c;
    update();
}

void TimeViewBase::setAbMarkerColor(const QColor &c)
{
    _abMarkerColor = c;
    update();
}

void TimeViewBase::setEditMarkerColor(const QColor &c)
{
    _editMarkerColor = c;
    update();
}

void TimeViewBase::doRepaint(bool)
{
    scheduleRepaint();
}

void TimeViewBase::doUpdate(bool)
{
    scheduleRepaint();
}

void TimeViewBase::setView(LocatorPos start, LocatorDiff length)
{
    // An unchanged range ends here, so a receiver may answer ViewChanged with setView without
    // causing another paint.
    if (start == _viewStart && length == _viewLength)
        return;
    _viewStart = start;
    _viewLength = length;
    doUpdate(false);
}

void TimeViewBase::setYView(LocatorPos start, LocatorDiff length)
{
    // The vertical range is kept as fractions of _yRange, while the signal carries the values as
    // given.
    const double s = double(start) / _yRange, l = double(length) / _yRange;
    if (s == _yViewStart && l == _yViewLength)
        return;
    _yViewStart = s;
    _yViewLength = l;
    emit YViewChanged(start, length);
    scheduleRepaint();
}

void TimeViewBase::setSelection(LocatorPos start, LocatorDiff length)
{
    if (start == _selStart && length == _selLength)
        return;
    const LocatorPos oldStart = _selStart;
    const LocatorDiff oldLength = _selLength;
    // The new selection is stored before the damage is asked for, so an override compares the old
    // values it is passed with the members. The base answers false, which repaints the whole view.
    _selStart = start;
    _selLength = length;
    QRegion part;
    if (selectionChangeDamage(oldStart, oldLength, part))
        scheduleRepaint(part);
    else
        doUpdate(false);
}

bool TimeViewBase::selectionChangeDamage(LocatorPos, LocatorDiff, QRegion &) const
{
    return false;
}

void TimeViewBase::setLocator(LocatorPos pos)
{
    if (pos == _locator)
        return;
    _locator = pos;
    doUpdate(false);
}

void TimeViewBase::setEditLocator(LocatorPos pos)
{
    if (pos == _editLocator)
        return;
    _editLocator = pos;
    doUpdate(false);
}

void TimeViewBase::setStopLocator(LocatorPos pos)
{
    if (pos == _stopLocator)
        return;
    _stopLocator = pos;
    doUpdate(false);
}

void TimeViewBase::zoomIn()
{
    // Halves the view around the edit locator, down to 10 frames. A length of 1000 with the edit
    // locator at 300 becomes 500 frames from 50; a start below 0 becomes 0.
    const LocatorDiff length = std::max<LocatorDiff>(_viewLength / 2, 10);
    emit ViewChanged(std::max<LocatorPos>(toPos(int64_t(_editLocator) - length / 2), 0), length);
}

void TimeViewBase::zoomOut()
{
    const LocatorDiff doc = docLength();
    // A view longer than half the document takes the document's length, so doubling does not go
    // past it: of 1000 frames, 600 become 1000 and 400 become 800.
    const LocatorDiff length = _viewLength > doc / 2 ? doc : toPos(2 * int64_t(_viewLength));
    emit ViewChanged(std::max<LocatorPos>(toPos(int64_t(_editLocator) - length / 2), 0), length);
}

void TimeViewBase::zoomSelection()
{
    if (_selLength > 0)
        emit ViewChanged(_selStart, _selLength);
}

void TimeViewBase::wheelEvent(QWheelEvent *e)
{
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (delta == 0) {
        e->ignore();
        return;
    }
    e->accept();
    const int s = delta > 0 ? 1 : -1;
    if (_pressedButton & Qt::MiddleButton) {
        // The locator keeps its relative place in the view. A view of no length has no
        // place to keep: 0 / 0 would be NaN, which passes any range test and turns into an
        // undefined integer below.
        double ratio = 0.5;
        if (_viewLength != 0) {
            ratio = double(int64_t(_locator) - _viewStart) / double(_viewLength);
            if (!std::isfinite(ratio) || ratio < 0.0 || ratio > 1.0)
                ratio = 0.5;
        }
        const int64_t L = _viewLength;
        // A step changes the length by a fifth: 1000 becomes 800 with the wheel up and 1200 with
        // it down. With the locator at 300 in a view from 0, the ratio is 0.3 and the new start is
        // 300 - 240 = 60, where the locator again lies at 0.3.
        int64_t length = L - (s * 2 * L) / 10;
        int64_t start = std::max<int64_t>(int64_t(std::trunc(double(_locator) - double(length) * ratio)), 0);
        const int64_t doc = docLength();
        // draw() paints nothing for a view that ends past the document, so the length is cut and
        // the start kept.
        if (start + length > doc)
            length = doc - start;
        emit ViewChanged(toPos(start), toPos(length));
        return;
    }
    // Without the middle button the wheel moves the locator by a fiftieth of the view, at least
    // one frame; up goes back in time.
    const int64_t step = std::max<int64_t>(_viewLength / 50, 1);
    emit LocatorChanged(toPos(int64_t(_locator) - s * step));
    // The controller has answered by now; keep its locator in sight.
    if (_locator < _viewStart)
        emit ViewChanged(_locator, _viewLength);
    else if (_locator > viewEnd())
        emit ViewChanged(toPos(int64_t(_locator) - _viewLength), _viewLength);
}

void TimeViewBase::mousePressEvent(QMouseEvent *e)
{
    if (!hasDoc())
        return;
    // Set before the handler runs, so that mousePress() can already use the position and the
    // button.
    _lastX = e->position().toPoint().x();
    _pressedButton = int(e->button());
    mousePress(e);
    e->accept();
}

void TimeViewBase::mouseReleaseEvent(QMouseEvent *e)
{
    if (!hasDoc())
        return;
    e->accept();
    // The handler runs before the button and the position are updated: it still sees which button
    // was down and the x of the event before.
    mouseRelease(e);
    _pressedButton = 0;
    _lastX = e->position().toPoint().x();
}

void TimeViewBase::mouseMoveEvent(QMouseEvent *e)
{
    if (!hasDoc())
        return;
    _lastX = e->position().toPoint().x();
    mouseMove(e);
    e->accept();
}

void TimeViewBase::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
}

void TimeViewBase::leaveEvent(QEvent *)
{
    unsetCursor();
}

void TimeViewBase::paintEvent(QPaintEvent *e)
{
    // Qt allows painting on a widget only inside its paint event; this flag tells draw() whether
    // it is in one.
    _inPaintEvent = true;
    _eventRegion = e->region();
    draw();
    _inPaintEvent = false;
}

// Can be called from anywhere. A call during a running draw queues another paint, and one outside
// a paint event goes through repaint(), which comes back here by way of paintEvent().
void TimeViewBase::draw()
{
    if (_drawing) {
        update();
        return;
    }
    if (!_inPaintEvent) {
        repaint();
        return;
    }
    // These tests stand before _drawing is set; a return after it would leave the flag on and
    // block every later paint.
    if (viewEnd() > docLength() || _viewStart < 0)
        return;
    if (width() <= 0 || height() <= 0)
        return;
    _drawing = true;
    // A part is painted over the kept picture; a new picture is painted whole.
    QRegion part = _eventRegion & rect();
    // A new pixmap has no defined contents, so after a size change the whole image must be
    // painted, whatever region the event names.
    if (_offscreen.size() != size()) {
        _offscreen = QPixmap(size());
        part = rect();
    }
    if (part.isEmpty())
        part = rect();
    const bool whole = part == QRegion(rect());
    {
        // The inner block ends this painter before the image is copied to the widget.
        QPainter p(&_offscreen);
        if (!whole)
            p.setClipRegion(part);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        _paintRect = p.window();
        p.fillRect(_paintRect, QBrush(_viewColor));
        // The rectangle left for subclasses leaves out the side borders and two pixels at the top
        // and bottom.
        _paintRect = QRect(_paintRect.left() + _borderWidthLR, _paintRect.top() + 2,
                           _paintRect.width() - 2 * _borderWidthLR, _paintRect.height() - 4);
        paintView(p);
        // Drawn last, so the panel lies over whatever paintView() put there.
        drawStylePanel(this, &p, _offscreen.rect(), true);
    }
    QPainter w(this);
    if (whole) {
        w.drawPixmap(0, 0, _offscreen);
    } else {
        w.setClipRegion(part);
        const QRect box = part.boundingRect();
        w.drawPixmap(box.topLeft(), _offscreen, box);
    }
    _drawing = false;
}

void TimeViewBase::drawLocatorHead(QPainter *p, const QRect &r, bool pointUp, int width)
{
    // Remembered even when the locator is out of view and no head is drawn.
    _locatorHeadRect = r;
    if (_locator < _viewStart || _locator > viewEnd())
        return;
    const int x = xOfLocator(_locator);
    // A negative width stands for the height of the rectangle: 10 high gives a head from x - 5 to
    // x + 5.
    const int w = width < 0 ? r.height() : width;
    QPolygon tri;
    if (pointUp)
        tri << QPoint(x - w / 2, r.bottom()) << QPoint(x + w / 2, r.bottom()) << QPoint(x, r.top());
    else
        tri << QPoint(x - w / 2, r.top()) << QPoint(x + w / 2, r.top()) << QPoint(x, r.bottom());
    p->save();
    p->setPen(Qt::black);
    p->setBrush(_headColor);
    p->drawPolygon(tri);
    p->restore();
}

void TimeViewBase::drawEditLocatorHead(QPainter *p, const QRect &r, bool pointUp, int width)
{
    if (_editLocator < _viewStart || _editLocator > viewEnd())
        return;
    const int x = xOfLocator(_editLocator);
    const int w = width < 0 ? r.height() : width;
    QPolygon tri;
    if (pointUp)
        tri << QPoint(x - w / 2, r.bottom()) << QPoint(x + w / 2, r.bottom()) << QPoint(x, r.top());
    else
        tri << QPoint(x - w / 2, r.top()) << QPoint(x + w / 2, r.top()) << QPoint(x, r.bottom());
    p->save();
    p->setPen(Qt::black);
    p->setBrush(_editMarkerColor);
    p->drawPolygon(tri);
    p->restore();
}

void TimeViewBase::drawSelectionMarkers(QPainter *p, const QRect &r)
{
    _selectionMarkerRect = r;
    const int a = xOfLocator(_selStart);
    const int b = xOfLocator(toPos(int64_t(_selStart) + _selLength));
    // The flags take 40 percent of the height: at 20 pixels e is 8, so each flag is 8 wide and 16
    // high. The left one points right and the right one left, towards each other.
    const int e = int(0.4 * r.height());
    p->save();
    p->setPen(Qt::black);
    p->setBrush(_abMarkerColor);
    QPolygon left;
    left << QPoint(a, r.bottom()) << QPoint(a, r.top()) << QPoint(a + e, r.top() + e) << QPoint(a, r.top() + 2 * e);
    p->drawPolygon(left);
    QPolygon right;
    right << QPoint(b, r.bottom()) << QPoint(b, r.top()) << QPoint(b - e, r.top() + e) << QPoint(b, r.top() + 2 * e);
    p->drawPolygon(right);
    p->restore();
}

void TimeViewBase::drawStopLocator(QPainter *p, const QRect &r)
{
    if (_stopLocator < _viewStart || _stopLocator > viewEnd())
        return;
    const int x = xOfLocator(_stopLocator);
    p->save();
    // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling.
    p->setPen(QPen(_headColor, 0, Qt::DotLine));
    p->drawLine(x, r.top(), x, r.bottom());
    p->restore();
}

bool TimeViewBase::selectionOutsideView() const
{
    const int64_t selEnd = int64_t(_selStart) + _selLength;
    // A selection that only touches an edge of the view still counts as inside.
    return selEnd < _viewStart || _selStart > viewEnd();
}

void TimeViewBase::drawSelectionTiles(QPainter *p, const QRect &r)
{
    if (_selLength <= 0 || selectionOutsideView())
        return;
    const int x0 = std::max(xOfLocator(_selStart), r.left());
    // The position one frame past the end is used, so that the last frame is covered over its full
    // width.
    const int x1 = std::min(xOfLocator(toPos(int64_t(_selStart) + _selLength + 1)), r.right());
    if (x0 < x1 && !_selectionTile.isNull() && _selectionColor.alpha() > 0) {
        const int tw = _selectionTile.width(), th = _selectionTile.height();
        for (int y = r.top(); y <= r.bottom(); y += th)
            for (int x = x0; x <= x1; x += tw)
                p->drawPixmap(x, y, _selectionTile, 0, 0, std::min(tw, x1 - x + 1), std::min(th, r.bottom() - y + 1));
    }
    p->save();
    if (_selectionTextColor.isValid())
        p->setPen(_selectionTextColor);
    // The length is written even when the colour is fully transparent and no tile was drawn.
    p->drawText(x0, r.bottom(), formatTime(_selLength, sampleRate(), false));
    p->restore();
}

void TimeViewBase::drawSelectionFill(QPainter *p, const QRect &r)
{
    // Unlike the tiles, an empty selection is drawn here: the extra frame makes it a stripe one
    // frame wide, 10 pixels at 10 pixels per frame, and nothing once a frame is too narrow to
    // reach the next pixel.
    if (_selLength < 0 || selectionOutsideView())
        return;
    const int x0 = std::max(xOfLocator(_selStart), r.left());
    const int x1 = std::min(xOfLocator(toPos(int64_t(_selStart) + _selLength + 1)), r.right());
    if (x1 > x0)
        p->fillRect(QRect(x0, r.top(), x1 - x0, r.height()), QBrush(_selectionColor));
}
