/*
 * Draws the text markers and CD markers of an arrangement in a narrow strip and turns mouse
 * gestures on them into signals. Drawing sets the marker area, and the conversions between samples
 * and pixels, the hit test and the drags all work from that area. A press picks one gesture and
 * records it in flags, moves emit requests according to those flags, and the release ends the
 * gesture and clears them. The bar leaves its lists, the view and the selection to the receivers
 * of its signals, so a drag reads the selection back at its next move. The lists in turn notify
 * the bar as their observer, which schedules a repaint.
 */
#include "arranger/TextMarkerBar.h"

#include "basic/timetext.h"
#include "doc/actions/CDRAction.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

namespace {
QString trBar(const char *text) { return QCoreApplication::translate("TextMarkerBar", text); }
} // namespace

TextMarkerBar::TextMarkerBar(QWidget *parent, const char *name) : TimeViewBase(parent, name)
{
    setAcceptDrops(false);
    // Without tracking, moves would arrive only while a button is down, and mouseMove() could not
    // change the cursor over a marker or a selection edge.
    setMouseTracking(true);
    // Until the controller applies the colour scheme the strip has the window's colour,
    // not whatever an unfilled picture holds.
    setViewColor(palette().color(QPalette::Window));
}

TextMarkerBar::~TextMarkerBar()
{
    // The lists are shared and may outlive the bar, so it has to leave them before it goes;
    // otherwise they would notify a destroyed observer.
    for (MarkerDoc &d : _markerLists)
        d.list->detach(this);
}

void TextMarkerBar::setMarkerLists(const ref_ptr<TextMarkerList> &list, const QColor &color)
{
    // Detaching comes before the clear, which may release the last reference to a list. A null
    // list then leaves the bar empty, and an empty bar ignores the mouse and draws nothing.
    for (MarkerDoc &d : _markerLists)
        d.list->detach(this);
    _markerLists.clear();
    addMarkerList(list, color);
}

void TextMarkerBar::addMarkerList(const ref_ptr<TextMarkerList> &list, const QColor &color)
{
    if (list) {
        _markerLists.push_back({list, color});
        list->attach(this);
    }
    scheduleRepaint();
}

void TextMarkerBar::setShowText(bool on)
{
    _showText = on;
    scheduleRepaint();
}

void TextMarkerBar::setLength(LocatorDiff length)
{
    if (length == _length)
        return;
    _length = length;
    scheduleRepaint();
}

void TextMarkerBar::setLocator(LocatorPos pos)
{
    // The new position is stored in every case, but a repaint is due only if the locator's pixel
    // column changes. During playback at a wide zoom many positions fall on the same column.
    const int before = xOfLocator(_barLocator);
    _barLocator = pos;
    if (xOfLocator(pos) != before)
        scheduleRepaint();
}

int TextMarkerBar::notify(ObservedSubject *, Event *)
{
    scheduleRepaint();
    return 0;
}

// Maps a sample to a pixel column. Sample and view start are rounded separately, so the distance
// between two markers stays the same while the view scrolls. With left 1, width 100, view start
// 1000 and view length 1000, sample 1500 gives 150 + 1 - 100 = 51. The products need 64 bits.
int TextMarkerBar::xOfLocator(LocatorPos s) const
{
    const int64_t L = _markerArea.left();
    const int64_t W = _markerArea.width();
    const int64_t S = _viewStart;
    const int64_t N = _viewLength;
    if (N == 0)
        return int(L);
    return int((int64_t(s) * W + N / 2) / N + L - (S * W + N / 2) / N);
}

LocatorPos TextMarkerBar::locatorAtX(int x) const
{
    const int64_t L = _markerArea.left();
    const int64_t W = _markerArea.width();
    const int64_t S = _viewStart;
    const int64_t N = _viewLength;
    // Before the controller has set a view, or while the bar has no width, no pixel
    // stands for a sample.
    if (W <= 0 || N <= 0)
        return 0;
    // The view start is rounded as in xOfLocator(), so both directions share one origin. In the
    // example there, F is 100 and column 51 gives (51 - 1 + 100) * 1000 / 100 = 1500. Columns left
    // of sample 0 yield negative values, which the clamp turns into 0.
    const int64_t F = (W * S + N / 2) / N;
    const int64_t v = ((x - L + F) * N) / W;
    return LocatorPos(std::clamp<int64_t>(v, 0, INT32_MAX));
}

LocatorPos TextMarkerBar::clampToLength(int64_t s) const
{
    // The inner maximum keeps the upper bound from falling below 0, as std::clamp requires; a
    // negative length counts as 0.
    return LocatorPos(std::clamp<int64_t>(s, 0, std::max<int64_t>(_length, 0)));
}

MarkerRef TextMarkerBar::markerAt(const QPoint &point, QRect *diamond) const
{
    const int d = _markerArea.height() / 2;
    // Starting at d + 1 accepts distances up to d: in an area 16 high, a marker at column 100 is
    // hit from 92 to 108. The strict comparison below leaves a tie to the earlier list and the
    // lower index. The point's height is not looked at, and without a hit *diamond stays
    // untouched.
    int best = d + 1;
    MarkerRef found;
    for (const MarkerDoc &doc : _markerLists) {
        for (int i = 0; i < doc.list->Count(); ++i) {
            const int px = xOfLocator(doc.list->Marker(i)->Locator());
            const int dist = std::abs(px - point.x());
            if (dist < best) {
                best = dist;
                found = MarkerRef(i, doc.list);
                if (diamond)
                    *diamond = QRect(QPoint(px - d, _markerArea.top()), QPoint(px + d, _markerArea.bottom()));
            }
        }
    }
    return found;
}

bool TextMarkerBar::gestureRunning() const
{
    // A held marker counts even before it moves: a right press waits for the release to open the
    // menu, and no second button may start another gesture meanwhile.
    return _locatorDrag || _markerMoving || _selStartDrag || _selEndDrag || _grabbedMarker.isValid();
}

bool TextMarkerBar::currentMarkerPos(LocatorPos *out) const
{
    if (!_grabbedMarker.isValid())
        return false;
    // This is the sample under the pointer's last column; callers that just ask whether a marker
    // is held may pass null.
    if (out)
        *out = locatorAtX(_lastX);
    return true;
}

void TextMarkerBar::paintView(QPainter &p) { draw(p); }

void TextMarkerBar::draw(QPainter &p)
{
    _drawnNumbers.clear();
    if (_markerLists.empty())
        return;
    // The base frames the strip with the painter as it is left: pen and brush go back.
    p.save();
    // The area must be set before the first xOfLocator() call, which depends on it. A window of
    // 200 by 20 at the origin gives columns 1 to 198 and rows 2 to 17, so 198 by 16.
    const QRect w = p.window();
    _markerArea = QRect(QPoint(w.left() + 1, w.top() + 2), QPoint(w.right() - 1, w.bottom() - 2));
    const int x = xOfLocator(_barLocator);
    QPolygon head;
    head << QPoint(x - 4, _markerArea.top()) << QPoint(x, _markerArea.bottom()) << QPoint(x + 4, _markerArea.top());
    p.setPen(Qt::black);
    p.setBrush(headColor());
    p.drawPolygon(head);
    for (const MarkerDoc &doc : _markerLists)
        drawMarkers(p, doc);
    // A negative length means no selection; an empty one of length 0 is still drawn.
    if (selLength() >= 0)
        drawSelectionMarkers(&p, _markerArea);
    p.restore();
}

void TextMarkerBar::drawMarkers(QPainter &p, const MarkerDoc &doc)
{
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    const int points = int(0.7 * _markerArea.height());
    if (points > 0)
        font.setPointSize(points);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int t = 2 * fm.horizontalAdvance(QLatin1Char('0'));
    const int d = _markerArea.height() / 2;
    const int top = _markerArea.top();
    const int bottom = _markerArea.bottom();
    const bool cd = isCDMarkerList(doc.list.get());
    // -100 stands for "no number written yet" in this list.
    int previousNumber = -100;
    const int n = doc.list->Count();
    for (int i = 0; i < n; ++i) {
        const TextMarker *m = doc.list->Marker(i);
        const int x = xOfLocator(m->Locator());
        // The wide margin keeps markers whose text starts left of the strip but reaches into it,
        // while far ones cost no drawing.
        if (x + d + 2 < _markerArea.left() - 1000 || x - d > _markerArea.right() + 1000)
            continue;
        p.setPen(Qt::black);
        p.setBrush(doc.color);
        QPolygon diamond;
        if (cd && isCDStartMarker(m->Text())) {
            diamond << QPoint(x, top + 2 * d) << QPoint(x, top) << QPoint(x + d, top + d);
            p.drawPolygon(diamond);
            const int at = x + d + 2;
            // A number is left out if it would run into the one written before it. With t = 18 and
            // the previous number at 100, the next has to start at 123 or later. Skipped numbers
            // don't move the limit.
            if (previousNumber == -100 || at > previousNumber + t + 4) {
                const int number = cdMarkerTrackNumber(m->Text()) + 1;
                p.drawText(at, bottom, QString::asprintf("%i", number));
                _drawnNumbers.push_back(number);
                previousNumber = at;
            }
        } else if (cd && isCDEndMarker(m->Text())) {
            // An end marker is the left half of the diamond with its number to the left, the
            // mirror image of a start marker, so the two enclose their track.
            diamond << QPoint(x, top + 2 * d) << QPoint(x - d, top + d) << QPoint(x, top);
            p.drawPolygon(diamond);
            const int at = x - d - t - 2;
            if (previousNumber == -100 || at > previousNumber + t + 4) {
                const int number = cdMarkerTrackNumber(m->Text()) + 1;
                p.drawText(at, bottom, QString::asprintf("%2i", number));
                _drawnNumbers.push_back(number);
                previousNumber = at;
            }
        } else {
            diamond << QPoint(x, top + 2 * d) << QPoint(x - d, top + d) << QPoint(x, top) << QPoint(x + d, top + d);
            p.drawPolygon(diamond);
            if (!cd && _showText && !m->Text().isEmpty()) {
                // The text may run up to the next marker's diamond. With d = 8 and markers at 100
                // and 150 it gets columns 110 to 139; if no column is left, it is dropped. The
                // inner save and restore keep the clip from the markers that follow.
                const int right =
                    i + 1 < n ? xOfLocator(doc.list->Marker(i + 1)->Locator()) - (d + 3) : _markerArea.right() - 1;
                const int left = x + d + 2;
                if (right > left) {
                    p.save();
                    p.setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)));
                    p.drawText(left, bottom, m->Text());
                    p.restore();
                }
            }
        }
    }
}

void TextMarkerBar::mousePress(QMouseEvent *e)
{
    if (_markerLists.empty() || gestureRunning())
        return;
    const QPoint point = e->position().toPoint();
    const int x = point.x();
    _pressPoint = point;
    _grabbedMarker = markerAt(point);
    if (_grabbedMarker.isValid()) {
        const bool right = e->button() == Qt::RightButton || (e->buttons() & Qt::RightButton);
        // A left press moves the marker at once and opens the command group that the release
        // closes. A right press stays undecided: moving makes it a drag, releasing it on the spot
        // opens the menu.
        _markerMoving = !right;
        if (_markerMoving)
            emit startCommandGroup(trBar(QT_TRANSLATE_NOOP("TextMarkerBar", "Textmarker verschieben")));
        // Keeps the marker from jumping to the pointer: gripped at 97 while drawn at 100, the
        // offset is 3, and a move to 120 puts it at 123.
        _grabOffset = xOfLocator(_grabbedMarker.list->Marker(_grabbedMarker.index)->Locator()) - x;
    } else if (e->button() == Qt::RightButton) {
        bool grabbed = false;
        if (selLength() >= 0) {
            const int tol = _markerArea.height() / 2;
            const int d1 = xOfLocator(selStart()) - x;
            const int d2 = xOfLocator(LocatorPos(std::min<int64_t>(rangeEnd(selStart(), selLength()), INT32_MAX))) - x;
            // The start wins only if it is strictly nearer, so on an empty selection, where both
            // edges coincide, the end is taken.
            if (std::abs(d1) <= tol && std::abs(d1) < std::abs(d2)) {
                _selStartDrag = true;
                _grabOffset = d1;
                grabbed = true;
            } else if (std::abs(d2) <= tol) {
                _selEndDrag = true;
                _grabOffset = d2;
                grabbed = true;
            }
        }
        if (!grabbed) {
            // A right press on free ground starts an empty selection and drags its end. The
            // following moves read selStart(), so they rely on the receiver having applied this
            // one.
            emit SelectionChanged(locatorAtX(x), 0);
            _grabOffset = 0;
            _selEndDrag = true;
        }
    } else if (e->button() == Qt::LeftButton) {
        emit LocatorChanged(locatorAtX(x));
        _locatorDrag = true;
    }
    _lastX = x;
    e->accept();
}

void TextMarkerBar::mouseMove(QMouseEvent *e)
{
    if (_markerLists.empty())
        return;
    const QPoint point = e->position().toPoint();
    const int x = point.x();
    _pressPoint = point;
    if (_grabbedMarker.isValid()) {
        // This is the first move after a right press; a left press has already opened its group,
        // so one drag opens one group.
        if (!_markerMoving)
            emit startCommandGroup(trBar(QT_TRANSLATE_NOOP("TextMarkerBar", "Textmarker verschieben")));
        _markerMoving = true;
        const LocatorPos p = clampToLength(locatorAtX(x + _grabOffset));
        // Moving past a neighbour can change the marker's index. The receiver reports it through
        // the reference, which needs a direct connection; -1 means the index still holds.
        int newIndex = -1;
        emit moveTextMarker(_grabbedMarker.list, _grabbedMarker.index, p, newIndex);
        if (newIndex >= 0)
            _grabbedMarker.index = newIndex;
    } else if (_locatorDrag) {
        emit LocatorChanged(locatorAtX(x));
    } else if (_selEndDrag) {
        const LocatorPos s = clampToLength(locatorAtX(x + _grabOffset));
        const LocatorPos a = selStart();
        // When the end is pulled across the start, the edges swap roles. With a selection from
        // 1000 to 1500 and the end dragged to 800, the bar requests 800 with length 200 and goes
        // on dragging the start, with 1000 as the fixed edge.
        if (s < a) {
            emit SelectionChanged(s, a - s);
            _selEndDrag = false;
            _selStartDrag = true;
        } else {
            emit SelectionChanged(a, s - a);
        }
    } else if (_selStartDrag) {
        const LocatorPos s = clampToLength(locatorAtX(x + _grabOffset));
        const int64_t end = rangeEnd(selStart(), selLength());
        if (s > end) {
            emit SelectionChanged(LocatorPos(end), LocatorDiff(s - end));
            _selStartDrag = false;
            _selEndDrag = true;
        } else {
            emit SelectionChanged(s, LocatorDiff(end - s));
        }
    } else {
        bool edge = markerAt(point).isValid();
        if (!edge && selLength() >= 0) {
            const int tol = _markerArea.height() / 2;
            edge = std::abs(xOfLocator(selStart()) - x) <= tol ||
                   std::abs(xOfLocator(LocatorPos(std::min<int64_t>(rangeEnd(selStart(), selLength()), INT32_MAX))) - x) <= tol;
        }
        setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
    _lastX = x;
    e->accept();
}

void TextMarkerBar::mouseRelease(QMouseEvent *e)
{
    if (_markerLists.empty())
        return;
    const int x = e->position().toPoint().x();
    if (_grabbedMarker.isValid()) {
        if (!_markerMoving)
            emit openMarkerMenu(_grabbedMarker.list, _grabbedMarker.index, e->globalPosition().toPoint());
        else
            emit endCommandGroup(false);
    } else if (_locatorDrag) {
        // The state is cleared after these signals, so the gesture still counts as running while
        // their receivers work, and a press arriving then is ignored.
        emit LocatorChangedFinished(locatorAtX(x));
    }
    _locatorDrag = _markerMoving = _selStartDrag = _selEndDrag = false;
    _grabbedMarker = MarkerRef();
}

void TextMarkerBar::endDrag()
{
    if (!gestureRunning())
        return;
    // A right press on a marker that never moved would open the menu: dropped.
    if (_grabbedMarker.isValid() && !_markerMoving)
        _grabbedMarker = MarkerRef();
    // The drag ends through the normal release at the last known pointer position, so an open
    // command group is closed, keeping its moves, and a locator drag reports its end.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(_pressPoint), mapToGlobal(QPointF(_pressPoint)),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    mouseRelease(&release);
}

void TextMarkerBar::focusOutEvent(QFocusEvent *event)
{
    TimeViewBase::focusOutEvent(event);
    endDrag();
}

void TextMarkerBar::TimedAction()
{
    if (!gestureRunning())
        return;
    const QRect v = viewRect();
    // An empty view rectangle (a bar without width) gives no distance to scroll by.
    if (v.width() <= 0)
        return;
    // Scrolls by a fifth of the pointer's distance outside the view per call. With 2000 samples on
    // 200 pixels, 50 pixels beyond the right edge are 500 samples, so the view moves by 100.
    const int64_t N = _viewLength;
    const int64_t S = _viewStart;
    int64_t a = 0;
    if (_lastX < v.left())
        a = -std::max<int64_t>(((int64_t(v.left()) - _lastX) * N / v.width()) / 5, 0);
    else if (_lastX > v.right())
        a = std::max<int64_t>(((int64_t(_lastX) - v.right()) * N / v.width()) / 5, 0);
    // Limits the step so that the view starts no earlier than 0 and does not scroll beyond the
    // arrangement's end. The inner maximum keeps the bounds in order when the arrangement is
    // shorter than the view.
    a = std::clamp<int64_t>(a, -S, std::max<int64_t>(int64_t(_length) - S - N, -S));
    if (a == 0)
        return;
    emit ViewChanged(LocatorPos(S + a), LocatorDiff(N));
    // After the scroll another sample lies under a resting pointer. A move made from the real
    // cursor position lets the drag follow, and it has to come after ViewChanged to be converted
    // in the new view.
    const QPointF local = mapFromGlobal(QPointF(cursorSource().globalCursorPos()));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(cursorSource().globalCursorPos()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMove(&move);
}

void TextMarkerBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_markerLists.empty()) {
        const QPoint point = event->position().toPoint();
        MarkerRef m = markerAt(point);
        if (!m.isValid()) {
            emit addTextMarker(_markerLists.front().list, locatorAtX(point.x()), QString());
            // Looks again instead of assuming success: if the receiver added no marker, nothing is
            // found and no editor is requested.
            m = markerAt(point);
        }
        if (m.isValid() && m.index < m.list->Count())
            emit editTextMarker(m.list, m.index);
    }
    event->accept();
}

QString TextMarkerBar::tipText(const QPoint &point, QRect *rect) const
{
    QRect diamond;
    const MarkerRef m = markerAt(point, &diamond);
    if (!m.isValid())
        return QString();
    if (rect)
        *rect = diamond;
    const TextMarker *marker = m.list->Marker(m.index);
    return marker->Text() + QStringLiteral(" @ ") + formatTime(marker->Locator());
}

bool TextMarkerBar::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        QRect r;
        const QString text = tipText(help->pos(), &r);
        // The rectangle passed below limits the tip to the marker's diamond, so Qt hides it once
        // the pointer leaves that.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, r);
        return true;
    }
    return TimeViewBase::event(e);
}
