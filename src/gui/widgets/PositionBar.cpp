/*
 * Shows and edits a view, a start and length in document positions, as a thumb measured in pixels.
 * setView() and thumbFromView() turn the view into the thumb, recalc() turns the thumb into the
 * view. Dragging changes both and reports through emitView(), whereas the step buttons and the
 * wheel go through emitRequest() and leave the bar as it is until someone calls setView().
 * paintEvent() stores the thumb and button rectangles that the mouse handlers test against, so
 * hits refer to the last painted state.
 */
#include "gui/widgets/PositionBar.h"

#include "basic/gui/guiscale.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>

namespace {

using i64 = long long;

// Positions computed in 64 bits come back into the 32-bit sample range.
int32_t to32(i64 v)
{
    return int32_t(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

} // namespace

PositionBar::PositionBar(QWidget *parent, const char *name) : QWidget(parent), RepaintScheduler(this)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Derives the first view from the thumb's initial pixels.
    recalc();
    connect(&_timer, &QTimer::timeout, this, &PositionBar::TimedAction);
    // The timer runs all the time; TimedAction() returns at once while no step button is held.
    _timer.start(50);
}

// With the margin on, a view may be at most twice the document, in a range of three times the
// document. Its share is then two thirds, which the limit of 0.66 matches.
void PositionBar::setKeepViewMargin(bool on)
{
    _keepViewMargin = on;
    _maxThumbFraction = on ? 0.66 : 1.0;
}

void PositionBar::setHorizontal(bool on)
{
    _horizontal = on;
    update();
}

void PositionBar::setStepRatio(float r)
{
    _stepRatio = std::clamp(r, 0.0f, 1.0f);
}

void PositionBar::setNoButtons(bool on)
{
    _noButtons = on;
    update();
}

int PositionBar::maxThumb() const
{
    return int(barLength() * _maxThumbFraction);
}

void PositionBar::draw()
{
    repaint();
}

void PositionBar::doRepaint(bool)
{
    scheduleRepaint();
}

// Fits a requested view into the range. What sticks out is cut off rather than shifted: without
// the margin, a document of 1000 and a request for 300 from 900 give 900 to 1000, unless the
// minimum length asks for more.
void PositionBar::applyView(LocatorPos start, LocatorDiff length)
{
    if (_keepViewMargin) {
        // The range extends half a view beyond both ends of the document, so the view's centre can
        // reach either end. Document 1000 and length 400 give a range from -200 to 1200.
        length = to32(std::min<i64>(length, 2LL * _docLength));
        _rangeLength = to32(i64(_docLength) + length);
        _rangeStart = -(length / 2);
    }
    const i64 s = std::max<i64>(start, _rangeStart);
    const i64 e = std::min<i64>(i64(start) + length, i64(_rangeStart) + _rangeLength);
    if (e != i64(_viewStart) + _viewLength || s != _viewStart) {
        // The minimum wins if it exceeds the maximum, which also keeps the bounds of clamp() in
        // order.
        _viewLength = to32(std::clamp<i64>(e - s, _minViewLength, std::max(_minViewLength, _maxViewLength)));
        // A view lengthened to the minimum may pass the end, so its start moves back.
        _viewStart = to32(std::min<i64>(s, i64(_rangeStart) + _rangeLength - _viewLength));
    }
}

void PositionBar::setView(LocatorPos start, LocatorDiff length)
{
    // Receivers of ViewChanged often answer with setView(). During emitView() that is ignored, so
    // the dragged thumb is not recomputed from rounded positions.
    if (_settingView)
        return;
    if (start != _viewStart || length != _viewLength) {
        applyView(start, length);
        const int L = barLength();
        // Without a range there is nothing to divide by, and the thumb takes its largest size.
        if (_rangeLength < 1) {
            _thumbStart = 0;
            _thumbEnd = _thumbStart + maxThumb();
        } else {
            _thumbStart = int(i64(L) * (i64(_viewStart) - _rangeStart) / _rangeLength);
            _thumbEnd = _thumbStart + int(i64(L) * _viewLength / _rangeLength);
        }
    }
    scheduleRepaint();
}

// Rounds both ends separately, while setView() rounds start and length, so the thumb's size can
// differ by a pixel between the two.
void PositionBar::thumbFromView()
{
    const int L = barLength();
    if (L < 0 || _rangeLength <= 0)
        return;
    _thumbStart = int(i64(L) * (i64(_viewStart) - _rangeStart) / _rangeLength);
    _thumbEnd = int(i64(L) * (i64(_viewStart) + _viewLength - _rangeStart) / _rangeLength);
}

// Computes the view from the thumb, and without the margin the range from the document. A bar
// without length leaves everything unchanged.
void PositionBar::recalc()
{
    const int L = barLength();
    if (L <= 0)
        return;
    // The end pixel counts as part of the thumb: 20 to 39 is 20 pixels. On a bar of 100 and a
    // document of 1000 without the margin, that gives a view of 200 from 200.
    const i64 t = i64(_thumbEnd) + 1 - _thumbStart;
    const i64 maxLen = std::max(_minViewLength, _maxViewLength);
    if (!_keepViewMargin) {
        _rangeStart = 0;
        _rangeLength = _docLength;
        const i64 s = i64(_docLength) * _thumbStart / L;
        const i64 n = std::min<i64>(t * _docLength / L, _docLength - s);
        _viewLength = to32(std::clamp<i64>(n, _minViewLength, maxLen));
        _viewStart = to32(std::min<i64>(s, i64(_docLength) - _viewLength));
    } else {
        // A thumb that fills the bar stands for no particular range: the range stays.
        if (L - t > 0)
            _rangeLength = to32(i64(L) * _docLength / (L - t));
        // The range contains the view's own length, so it was solved from range = document + view.
        // Bar 100, thumb 20 to 39 and document 1000 give a range of 100 * 1000 / 80 = 1250, a view
        // of 250, a range start of -125 and a view start of 125.
        _viewLength = to32(std::clamp<i64>(t * _rangeLength / L, _minViewLength, maxLen));
        _rangeStart = -(_viewLength / 2);
        const i64 v = i64(_rangeStart) + i64(_thumbStart) * _rangeLength / L;
        _viewStart = to32(std::clamp<i64>(v, _rangeStart, std::max<i64>(_rangeStart, i64(_docLength) - _viewLength / 2)));
    }
}

void PositionBar::setDocLength(LocatorDiff n)
{
    if (n == _docLength)
        return;
    _docLength = n;
    // The thumb keeps its place and the view scales with the document: when 1000 grows to 2000, a
    // thumb of 20 to 39 on a bar of 100 now means 400 from 400. The thumb is then aligned with the
    // limited view. No signal is emitted.
    recalc();
    thumbFromView();
    scheduleRepaint();
}

// Reports a view the bar has already adopted, with setView() shut out meanwhile, and repaints at
// once so that the thumb follows the mouse.
void PositionBar::emitView()
{
    _settingView = true;
    emit ViewChanged(_viewStart, _viewLength);
    emit ViewStartChanged(_viewStart);
    _settingView = false;
    draw();
}

// Announces a wanted view without storing it. The receiver has to call setView() for the bar to
// move.
void PositionBar::emitRequest(LocatorPos start, LocatorDiff length)
{
    emit ViewChanged(start, length);
    emit ViewStartChanged(start);
}

// Returns 2 for the start edge, 3 for the end edge, 1 for the inside and 0 elsewhere. Edges come
// first and reach 2 pixels to either side. A hit inside also overwrites _grabOffset, so a caller
// that merely looks has to restore it.
int PositionBar::hitTest(int c)
{
    const int a = _horizontal ? _thumbRect.left() : _thumbRect.top();
    const int b = _horizontal ? _thumbRect.right() : _thumbRect.bottom();
    if (!_noResize) {
        if (std::abs(c - a) <= 2)
            return 2;
        if (std::abs(c - b) <= 2)
            return 3;
    }
    if (c > a && c < b) {
        _grabOffset = c - _thumbStart;
        return 1;
    }
    return 0;
}

void PositionBar::dragTo(int c, bool symmetric)
{
    const int L = barLength();
    // A bar of no length maps no pixel to a position.
    if (L <= 0)
        return;
    const int maxT = maxThumb();
    if (_dragMode == 1) {
        // A move keeps the thumb's size and recomputes just the view's start, so rounding cannot
        // change the view's length while scrolling.
        const int k = std::min(maxT, _thumbEnd - _thumbStart);
        int p = c - _grabOffset;
        p = std::max(p, 0);
        if (p + k > L)
            p = L - k;
        _thumbStart = p;
        _thumbEnd = p + k;
        // With the margin, the last start leaves half a view beyond the document's end; without
        // it, the view ends with the document.
        const i64 hi = _keepViewMargin ? i64(_docLength) - _viewLength / 2 : i64(_docLength) - _viewLength;
        const i64 v = i64(_rangeStart) + i64(_rangeLength) * _thumbStart / L;
        _viewStart = to32(std::clamp<i64>(v, _rangeStart, std::max<i64>(_rangeStart, hi)));
        emitView();
        return;
    }
    // Drags the start edge, with d positive as the thumb grows. Thumb 40 to 60 pulled to 30 gives
    // d = 10, and symmetric dragging makes it 30 to 70. With a maximum of 36, d shrinks to (36 -
    // 20) / 2 = 8, giving 32 to 68.
    if (_dragMode == 2) {
        if (c >= _thumbEnd)
            return;
        c = std::max(c, 0);
        int d = _thumbStart - c;
        if (symmetric && _thumbEnd - _thumbStart + 2 * d > maxT)
            d = (maxT - _thumbEnd + _thumbStart) / 2;
        _thumbStart -= d;
        if (symmetric)
            _thumbEnd = std::clamp(_thumbEnd + d, _thumbStart, L);
        if (_thumbEnd - _thumbStart > maxT)
            _thumbStart = _thumbEnd - maxT;
    } else if (_dragMode == 3) {
        if (c <= _thumbStart)
            return;
        c = std::min(c, L);
        // Mirrors the case above with the sign turned: pulling the end from 60 to 70 gives d =
        // -10, and adding it to the start moves that outwards too.
        int d = _thumbEnd - c;
        if (symmetric && _thumbEnd - 2 * d - _thumbStart > maxT)
            d = -(maxT - _thumbEnd + _thumbStart) / 2;
        _thumbEnd -= d;
        if (symmetric)
            _thumbStart = std::clamp(_thumbStart + d, 0, _thumbEnd);
        if (_thumbEnd - _thumbStart > maxT)
            _thumbEnd = _thumbStart + maxT;
    } else {
        return;
    }
    // The longest permitted view as pixels: 500 in a range of 1000 on a bar of 100 gives 50. The
    // dragged edge gives way and the opposite one stays.
    if (_maxViewLength < _rangeLength) {
        const int m = int(i64(_maxViewLength) * L / _rangeLength);
        if (_thumbEnd - _thumbStart > m) {
            if (_dragMode == 2)
                _thumbStart = _thumbEnd - m;
            else
                _thumbEnd = _thumbStart + m;
        }
    }
    recalc();
    emitView();
}

// Runs on every timer tick and also straight from the press, so the first step comes without
// delay.
void PositionBar::TimedAction()
{
    if (_stepDir == 0)
        return;
    // A view of 4000 at a ratio of 0.25 steps by 1000; the minimum of 1 keeps very short views
    // moving.
    const i64 step = std::max<i64>(1, i64(_viewLength * double(_stepRatio)));
    i64 n = std::max<i64>(i64(_viewStart) + _stepDir * step, _rangeStart);
    n = std::min<i64>(n, i64(_rangeStart) + _rangeLength - _viewLength);
    if (n == _viewStart)
        return;
    // The thumb can change during emitRequest() if a receiver calls setView() directly. If none
    // does, nothing has moved and the pointer stays where it is.
    const int before = _thumbStart;
    emitRequest(to32(n), _viewLength);
    // The step button travels with the thumb; the pointer goes along so it stays on it.
    const int moved = _thumbStart - before;
    if (moved != 0) {
        ICursorSource &cursor = cursorSource();
        const QPoint pos = cursor.globalCursorPos();
        cursor.setGlobalCursorPos(_horizontal ? pos + QPoint(moved, 0) : pos + QPoint(0, moved));
    }
}

void PositionBar::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (barLength() < 0 || _rangeLength <= 0)
        return;
    const QPoint p = e->position().toPoint();
    _dragMode = hitTest(along(p));
    // Kept for later events: the right button makes a drag symmetric, and the middle button turns
    // the wheel into a zoom.
    _pressedButton = int(e->button());
    if (_dragMode == 0) {
        _stepDir = 0;
        if (!_noButtons) {
            if (_forwardButtonRect.contains(p))
                _stepDir = 1;
            else if (_backButtonRect.contains(p))
                _stepDir = -1;
        }
        if (_stepDir != 0) {
            update();
            TimedAction();
        }
    } else {
        emit modeChanged(true);
    }
}

void PositionBar::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (barLength() < 0 || _rangeLength <= 0)
        return;
    const QPoint p = e->position().toPoint();
    const int c = along(p);
    if (_dragMode == 0) {
        // Mouse tracking brings moves without a button here, which just choose the cursor shape.
        const int grab = _grabOffset;
        const int hit = hitTest(c);
        _grabOffset = grab; // only a press grabs the thumb
        if (hit == 1)
            setCursor(Qt::PointingHandCursor);
        else if (hit == 2 || hit == 3)
            setCursor(_horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const bool symmetric = (e->modifiers() & Qt::AltModifier) || _pressedButton == int(Qt::RightButton);
    dragTo(c, symmetric);
}

void PositionBar::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // Releasing any button ends the drag, and modeChanged(false) answers the true sent by the
    // press.
    if (_dragMode != 0) {
        _dragMode = 0;
        emit modeChanged(false);
    }
    _stepDir = 0;
    update();
    _pressedButton = 0;
}

// Switches between the whole document and the view shown before. Unlike the wheel, it adopts the
// view itself and then reports it. Without a saved view the second direction does nothing.
void PositionBar::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    const int L = barLength();
    if (L < 0 || _rangeLength <= 0)
        return;
    if (hitTest(along(e->position().toPoint())) != 1)
        return;
    // With the margin, the widest view starts one document length before 0 and is two lengths
    // long, the limit applyView() sets.
    const LocatorPos wholeStart = _keepViewMargin ? -_docLength : 0;
    const LocatorDiff wholeLength = _keepViewMargin ? to32(2LL * _docLength) : _docLength;
    if (_viewStart != wholeStart || _viewLength != wholeLength) {
        _savedViewStart = _viewStart;
        _savedViewLength = _viewLength;
        setView(wholeStart, wholeLength);
        emitView();
    } else if (_savedViewLength > 0) {
        setView(_savedViewStart, _savedViewLength);
        emitView();
    }
}

void PositionBar::wheelEvent(QWheelEvent *e)
{
    // Horizontal wheels report in x. Just the sign is used, so one event is one step whatever its
    // size.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (delta == 0) {
        e->ignore();
        return;
    }
    e->accept();
    const int s = delta > 0 ? 1 : -1;
    i64 n, length;
    if (_pressedButton == int(Qt::MiddleButton)) {
        // Zooms about the view's centre: a length of 1000 becomes 800 with the start moved by 100,
        // or 1200 with the start moved by -100.
        n = i64(_viewStart) + (i64(_viewLength) * s) / 10;
        length = std::min<i64>(i64(_viewLength) - (2LL * s * _viewLength) / 10, _rangeLength);
    } else {
        length = _viewLength;
        // Scrolls by a fiftieth of the view, 20 for a length of 1000. Below 50 the division gives
        // 0 and no request is sent.
        n = i64(_viewStart) + _viewLength / (50 * s);
    }
    n = std::max<i64>(n, _rangeStart);
    n = std::min<i64>(n, i64(_rangeStart) + _rangeLength - length);
    if (n != _viewStart || length != _viewLength)
        emitRequest(to32(n), to32(length));
}

void PositionBar::resizeEvent(QResizeEvent *e)
{
    // The view stays fixed when the bar's size changes, and its pixels are computed anew.
    thumbFromView();
    QWidget::resizeEvent(e);
}

void PositionBar::leaveEvent(QEvent *)
{
    unsetCursor();
}

QPair<int, int> PositionBar::drawnThumb() const
{
    const int L = barLength();
    i64 a, b;
    if (_rangeLength < 1) {
        // No document: the thumb shows the largest share it may cover.
        a = 0;
        b = i64(L * _maxThumbFraction);
    } else {
        a = i64(L) * (i64(_viewStart) - _rangeStart) / _rangeLength;
        b = i64(L) * (i64(_viewStart) + _viewLength - _rangeStart) / _rangeLength;
    }
    // Widens a small thumb to 14 pixels about its centre: 50 to 54 becomes 45 to 59. At either end
    // it is pushed back into the bar. This affects the drawing and hit areas; _thumbStart and
    // _thumbEnd keep the true size.
    if (b - a < 14) {
        a = a + (b - a) / 2 - 7;
        b = a + 14;
        if (a < 0) {
            a = 0;
            b = 14;
        } else if (b > L) {
            b = L;
            a = L - 14;
        }
    }
    return {int(a), int(b)};
}

void PositionBar::initStyle(QStyleOptionSlider &opt, const QRect &r) const
{
    opt.initFrom(this);
    opt.rect = r;
    opt.orientation = _horizontal ? Qt::Horizontal : Qt::Vertical;
    // The parts are drawn as enabled even when the widget itself is disabled.
    opt.state |= QStyle::State_Enabled;
    if (_horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = 0;
    opt.maximum = 0;
}

void PositionBar::drawBackground(QPainter *p, const QRect &r, const QPalette &)
{
    drawStylePanel(this, p, r, true);
}

void PositionBar::drawThumb(QPainter *p, const QRect &r, const QPalette &, int state)
{
    QStyleOptionSlider opt;
    initStyle(opt, r);
    // paintEvent() passes 64 while the thumb is being moved, which gives it the pressed look.
    if (state == 64)
        opt.state |= QStyle::State_Sunken;
    opt.activeSubControls = QStyle::SC_ScrollBarSlider;
    style()->drawControl(QStyle::CE_ScrollBarSlider, &opt, p, this);
}

void PositionBar::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap pix(size());
    pix.fill(palette().color(backgroundRole()));
    QPainter p(&pix);
    _barRect = p.window();
    const auto [a, b] = drawnThumb();
    if (_horizontal)
        _thumbRect = QRect(QPoint(a + 1, 1), QPoint(b - 2, height() - 3));
    else
        _thumbRect = QRect(QPoint(1, a + 1), QPoint(width() - 2, b - 2));
    // The buttons are squares as thick as the thumb and sit against its two ends, so they travel
    // with it. At a height of 20 the thumb is 17 thick. The forward button shares a pixel with the
    // thumb, where a press goes to the thumb because hitTest() is asked first.
    const int t = _horizontal ? _thumbRect.height() : _thumbRect.width();
    if (_horizontal) {
        _backButtonRect = QRect(_thumbRect.left() - 1 - t, _thumbRect.top(), t, t);
        _forwardButtonRect = QRect(_thumbRect.right(), _thumbRect.top(), t, t);
    } else {
        _backButtonRect = QRect(_thumbRect.left(), _thumbRect.top() - 1 - t, t, t);
        _forwardButtonRect = QRect(_thumbRect.left(), _thumbRect.bottom(), t, t);
    }
    drawBackground(&p, _barRect, palette());
    if (!_noButtons && t > 0) {
        QStyleOptionSlider opt;
        initStyle(opt, _backButtonRect);
        opt.activeSubControls = QStyle::SC_ScrollBarSubLine;
        if (_stepDir == -1)
            opt.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_ScrollBarSubLine, &opt, &p, this);
        QStyleOptionSlider fwd;
        initStyle(fwd, _forwardButtonRect);
        fwd.activeSubControls = QStyle::SC_ScrollBarAddLine;
        if (_stepDir == 1)
            fwd.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_ScrollBarAddLine, &fwd, &p, this);
    }
    if (_thumbRect.isValid())
        drawThumb(&p, _thumbRect, palette(), _dragMode == 1 ? 64 : 0);
    p.end();
    // The widget is marked opaque with no system background, so the finished pixmap has to cover
    // all of it.
    QPainter w(this);
    w.drawPixmap(0, 0, pix);
}
