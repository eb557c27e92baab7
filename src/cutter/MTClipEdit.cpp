// The cutter view's state, geometry and drawing; its gestures are in MTClipEditMouse.cpp.
#include "cutter/MTClipEdit.h"
#include "basic/gui/QtColor.h"

#include "basic/laneRect.h"
#include "basic/timetext.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {
// A scaled lane taller than this draws nothing more useful and would only risk overflow.
constexpr int kMaxScaledHeight = 1 << 24;

// Limits a 64-bit coordinate to plus or minus 2^30, so the narrowing to int keeps its value and
// the few pixels Qt adds for a rectangle's size cannot overflow.
int pixelOf(int64_t v)
{
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
}
} // namespace

MTClipEdit::MTClipEdit(QWidget *parent, const char *name)
    : ClipEditBase(parent, name), _zeroLineColor(QColor(Qt::red).darker(200)),
      _autoScroll(std::make_unique<DragAutoScroll>(this))
{
    _showClipMarker = true;
    _showVolumeMarker = true;
    setShowPanMarker(true);
    _editVolMarker = false;
    _editPanMarker = false;
    setAcceptDrops(true);
    // Qt no longer erases the widget before a paint, so pixels that painting leaves out keep their
    // old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

MTClipEdit::~MTClipEdit()
{
    // The gesture dies with the view; nobody is left to answer its signals.
    blockSignals(true);
    _mode = ModeNone;
}

// A clip of length 0 counts as no document. paintView then shows only its message, and the drawing
// code behind that check can rely on a length of at least 1.
bool MTClipEdit::hasDoc() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    return clip && clip->Length() >= 1;
}

QRect MTClipEdit::viewRect() const
{
    return _waveRect;
}

LocatorPos MTClipEdit::clipLength() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    return clip ? clip->Length() : 0;
}

void MTClipEdit::setClip(ref_ptr<ClipDoc> clip)
{
    // This must run before the base class swaps the clip, so that the abort still finds the clip
    // its gesture began on. Setting the same clip again leaves a running gesture alone.
    if (_mode != ModeNone && clip != Clip())
        abortGesture(true);
    // The display data holds the clip it last drew; a clip the pane lets go must not be
    // kept alive (and observed) by it until the next paint.
    if (clip != Clip())
        _data.setSource(nullptr);
    // The wave key identifies the clip by its address only. Dropping the kept columns here makes
    // sure that a new clip at a reused address cannot match an old key.
    _waveKept = false;
    ClipEditBase::setClip(clip);
    if (!hasDoc())
        setCursor(Qt::ArrowCursor);
}

int MTClipEdit::notify(ObservedSubject *subject, Event *event)
{
    // Only the removal of the clip itself ends a gesture; removal events from other subjects pass
    // straight on. The abort comes before the base class handles the event.
    if (_mode != ModeNone && dynamic_cast<RemoveObservedSubjectEvent *>(event) && Clip() &&
        subject == static_cast<ObservedSubject *>(Clip().get()))
        abortGesture(true);
    // Regions, fades, envelopes and gain all change what the waveform shows.
    _waveKept = false;
    return ClipEditBase::notify(subject, event);
}

void MTClipEdit::setUseClipColor(bool on)
{
    // Colours are applied when the lines are drawn and are not part of the kept waveform, so a
    // plain update is enough and the columns are not computed again.
    _useClipColor = on;
    update();
}

void MTClipEdit::setClipColor(const QColor &c)
{
    _clipColor = c;
    update();
}

void MTClipEdit::setFadeMarkerColor(const QColor &c)
{
    _fadeMarkerColor = c;
    update();
}

void MTClipEdit::setXfadeMarkerColor(const QColor &c)
{
    _xfadeMarkerColor = c;
    update();
}

void MTClipEdit::setChannelSpacing(int n)
{
    // Negative spacing becomes 0. The spacing is part of the wave key, so a changed value makes
    // the next paint compute the columns again.
    _channelSpacing = std::max(n, 0);
    doRepaint(false);
}

void MTClipEdit::setZeroLineColor(const QColor &c)
{
    _zeroLineColor = c;
    update();
}

void MTClipEdit::setShowText(bool on)
{
    _showText = on;
    update();
}

// Counts allocated points, not bytes and not points in use. drawWaveform adds rows to these arrays
// but never removes any, so the sum also covers rows that the present clip no longer draws.
std::size_t MTClipEdit::pointArrayCapacity() const
{
    std::size_t n = 0;
    for (const QPolygon &p : _points)
        n += std::size_t(p.capacity());
    for (const QPolygon &p : _marks)
        n += std::size_t(p.capacity());
    return n;
}

// Gives the pixel height the whole amplitude range would need if the lane shows only _yViewLength
// of it: a lane of 100 pixels with a view length of 0.25 gives 400. The result lies between 0 and
// 2^24, which keeps later sums of half heights and offsets in range.
int MTClipEdit::scaledHeight(int laneHeight) const
{
    // The amplitude ruler may ask for a view of no height; the smallest view it can give
    // otherwise is one unit of its range.
    const double length = std::max(_yViewLength, 1.0 / _yRange);
    const double s = std::trunc(double(laneHeight) / length);
    return int(std::clamp(s, 0.0, double(kMaxScaledHeight)));
}

// ---- handles ----

QRect MTClipEdit::fadeInLengthHandle() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return QRect();
    const FadeParams &f = clip->Fadein();
    // The end of the fade is added in 64 bits and capped, since position plus length may exceed a
    // 32-bit locator.
    return handleRect(xOfLocator(LocatorPos(std::min<int64_t>(int64_t(f.Position()) + f.Length(), INT32_MAX))) + 2,
                      _waveRect.top() + 3, 4);
}

QRect MTClipEdit::fadeOutLengthHandle() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return QRect();
    const FadeParams &f = clip->Fadeout();
    // The fade-out position counts back from the clip end. With a clip of 1000, a length of 200
    // and a position of 50, the handle stands at 750, where the fade begins.
    const int64_t s = int64_t(clip->Length()) - f.Length() - f.Position();
    return handleRect(xOfLocator(LocatorPos(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX))) + 2, _waveRect.top() + 3,
                      4);
}

QRect MTClipEdit::fadeInCurveHandle() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return QRect();
    const FadeParams &f = clip->Fadein();
    const int x0 = xOfLocator(f.Position());
    const int x1 = xOfLocator(LocatorPos(std::min<int64_t>(int64_t(f.Position()) + f.Length(), INT32_MAX)));
    const QRect &W = _waveRect;
    // A fade without width on screen, or wholly outside the view, has no curve handle. drawFadeIn
    // recognises this by the null rectangle.
    if (x0 == x1 || x0 > W.right() || x1 < W.left())
        return QRect();
    const double t = W.top(), b = W.bottom(), h = b - t + 1;
    // The stretch moves the handle from the middle of the fade by up to half its width for values
    // from -1 to 1. With x0 = 100, x1 = 300 and a stretch of 0.5 it is 50 + 200 + 0.5, cut to 250.
    const int x = int(std::trunc((x1 - x0) * double(f.StretchHor()) * 0.5 + (x0 + x1) * 0.5 + 0.5));
    const int y = int(std::trunc(h * double(f.StretchVer()) * 0.5 + (t + b) * 0.5 + 0.5));
    return handleRect(x, y, 4);
}

QRect MTClipEdit::fadeOutCurveHandle() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return QRect();
    const FadeParams &f = clip->Fadeout();
    const int64_t L = clip->Length();
    const int x0 = xOfLocator(LocatorPos(std::clamp<int64_t>(L - f.Length() - f.Position(), INT32_MIN, INT32_MAX)));
    const int x1 = xOfLocator(LocatorPos(std::clamp<int64_t>(L - f.Position(), INT32_MIN, INT32_MAX)));
    const QRect &W = _waveRect;
    if (x0 == x1 || x0 > W.right() + 1 || x1 < W.left())
        return QRect();
    const double t = W.top(), b = W.bottom(), h = b - t + 1;
    const int x = int(std::trunc((x1 - x0) * double(f.StretchHor()) * 0.5 + (x0 + x1) * 0.5 + 0.5));
    // The vertical stretch is subtracted here but added in fadeInCurveHandle: a positive value
    // moves this handle up and the fade-in handle down. Code that turns a drag back into a stretch
    // has to keep the two signs apart.
    const int y = int(std::trunc((t + b) * 0.5 - h * double(f.StretchVer()) * 0.5 + 0.5));
    return handleRect(x, y, 4);
}

// Finds the crossfade at the edit locator. It succeeds only on a boundary between two regions, not
// at the clip's start or end, and leaves the output arguments untouched when it returns false.
bool MTClipEdit::xfadeAtEditLocator(LocatorPos &boundary, int &index, XFadeDoc &xfade) const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return false;
    const LocatorPos B = _editLocator;
    if (B <= 0 || B >= clip->Length() || !isRegionBoundary(clip, B))
        return false;
    const int i = clip->regionIndexAt(B);
    if (i <= 0 || i >= clip->RegionCount())
        return false;
    boundary = B;
    index = i - 1;
    // The crossfade of a boundary is stored in the region to its left, so index names that region
    // and not the one starting at the boundary.
    xfade = clip->Region(i - 1)->XFade();
    return true;
}

bool MTClipEdit::xfadeHandles(QRect &start, QRect &end, QRect &offset) const
{
    LocatorPos B = 0;
    int i = 0;
    XFadeDoc x;
    if (!xfadeAtEditLocator(B, i, x))
        return false;
    auto at = [](int64_t v) { return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int top = _waveRect.top() + 3;
    // The start rectangle lies at the right end of the crossfade and the end rectangle at the left
    // end. drawXFade depends on this when it sweeps from end to start.
    start = handleRect(xOfLocator(at(int64_t(B) + x.RightLength())) + 2, top, 4);
    end = handleRect(xOfLocator(at(int64_t(B) - x.LeftLength())) + 2, top, 4);
    // The offset is a fraction of the side it points to. With a right length of 400, 0.5 puts the
    // handle 200 after the boundary; with a left length of 100, -0.5 puts it 50 before.
    const double L = x.OffCenter() >= 0 ? x.RightLength() : x.LeftLength();
    const double b = _waveRect.bottom(), h = double(_waveRect.bottom()) - _waveRect.top() + 1;
    const int ox = xOfLocator(at(int64_t(B) + int64_t(std::trunc(L * x.OffCenter())))) + 2;
    // A steepness of 0 puts the handle 3 pixels above the bottom, and 1 raises it by nine tenths
    // of the height: with bottom 109 and height 100, y is 16.
    const int oy = int(std::trunc(b - 3 - h * 0.9 * x.Steep()));
    offset = handleRect(ox, oy, 4);
    return true;
}

// ---- painting ----

void MTClipEdit::paintView(QPainter &p)
{
    // Painting goes from back to front: selection fill, waveform, tiles, envelopes, crossfade and
    // fades, then the marker line. The waveform step fills _lanes anew each time, so the lanes of
    // an earlier paint must be cleared first.
    ++_paintCount;
    _waveDraw = DrawNone;
    _lanes.clear();
    if (!hasDoc()) {
        // An invalid rectangle keeps geometry from an earlier clip out of later calculations, such
        // as those of selectionChangeDamage.
        _waveRect = QRect();
        p.save();
        p.setPen(_textMarkerColor);
        p.drawText(_paintRect, Qt::AlignCenter, tr("kein Clip ausgewählt"));
        p.restore();
        return;
    }
    const int L = _paintRect.left(), R = _paintRect.right();
    // One row stays free between the marker line and the waveform. The raised frame drawn at the
    // end covers that row and the first row of the waveform.
    _waveRect = QRect(QPoint(L, _paintRect.top() + _markerLineHeight + 1), QPoint(R, _paintRect.bottom()));
    const QRect markerLine(L, _paintRect.top(), _paintRect.width(), _markerLineHeight);
    const bool selection = _showSelection && _selStart >= 0;
    if (selection)
        drawSelectionFill(&p, _waveRect);
    drawWaveform(p);
    if (_mode == ModeRubberBand && _rubberBand.isValid()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = _rubberBand;
        o.backgroundColor = palette().color(QPalette::Window);
        p.save();
        p.setPen(QPen(palette().color(QPalette::Window), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        p.drawRect(_rubberBand.adjusted(0, 0, -1, -1));
        p.restore();
    }
    if (selection)
        drawSelectionTiles(&p, _waveRect);
    drawEnvelopes(p);
    drawXFade(p);
    drawFadeIn(p);
    drawFadeOut(p);
    drawStopLocator(&p, _waveRect);
    drawMarkerLine(&p, markerLine, false, _markerLineHeight);
    drawLocatorHead(&p, markerLine, false, -1);
    if (selection)
        drawSelectionMarkers(&p, markerLine);
    QStyleOption o;
    o.initFrom(this);
    o.rect = QRect(L - _borderWidthLR, markerLine.bottom() + 1, R - L + 1 + 2 * _borderWidthLR, 2);
    o.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
}

// A selection changes the picture at its two ends (the edge of the fill and the tiles,
// the triangle in the marker line) and where its length is written. A selection that
// appears, vanishes or leaves the view repaints the whole view.
bool MTClipEdit::selectionChangeDamage(LocatorPos oldStart, LocatorDiff oldLength, QRegion &part) const
{
    const QRect &W = _waveRect;
    // False means that no partial region could be worked out. In that case part must not be used,
    // and the whole view needs painting.
    if (!_showSelection || !hasDoc() || !W.isValid() || _drawing)
        return false;
    if (oldStart < 0 || _selStart < 0 || oldLength <= 0 || _selLength <= 0)
        return false;
    const int64_t oldEnd = int64_t(oldStart) + oldLength;
    if (oldEnd < _viewStart || oldStart > viewEnd() || selectionOutsideView())
        return false;
    auto x = [this](int64_t pos) { return xOfLocator(LocatorPos(std::clamp<int64_t>(pos, INT32_MIN, INT32_MAX))); };
    // The margin leaves room for the selection triangle, which scales with the marker line height
    // and reaches past the exact pixel of the selection's end.
    const int margin = int(0.4 * _markerLineHeight) + 3;
    auto strip = [&](std::initializer_list<int> xs) {
        const auto [lo, hi] = std::minmax(xs);
        part += QRect(QPoint(lo - margin, 0), QPoint(hi + margin, height() - 1));
    };
    const int a0 = x(oldStart), a1 = x(_selStart);
    // Ends that fall on the same pixel before and after need no strip. When they differ, one
    // full-height strip covers the old and the new place and all between, so the old picture is
    // removed as well.
    if (a0 != a1)
        strip({a0, a1});
    const int64_t newEnd = int64_t(_selStart) + _selLength;
    // The end is compared both at the end locator and at the one after it, because rounding to
    // pixels can move either of them while the other stays.
    const int b0 = x(oldEnd), b1 = x(newEnd), c0 = x(oldEnd + 1), c1 = x(newEnd + 1);
    if (b0 != b1 || c0 != c1)
        strip({b0, b1, c0, c1});
    const QFontMetrics fm(font());
    // Both length texts are added even if no edge moved a pixel, since the text itself may have
    // changed. The old one is needed too, because it may be wider than the new one.
    for (const auto &[start, length] : {std::pair<int64_t, int64_t>(oldStart, oldLength), {_selStart, _selLength}}) {
        // A selection that begins left of the view has its text at the left edge of the waveform.
        const int left = std::max(x(start), W.left());
        const QString text = formatTime(LocatorDiff(length), sampleRate(), false);
        part += QRect(left - 2, W.bottom() - fm.ascent() - 2, fm.horizontalAdvance(text) + 6, fm.height() + 4);
    }
    return true;
}

void MTClipEdit::drawEnvelopes(QPainter &p)
{
    if (_waveRect.height() <= 0)
        return;
    // The envelope being edited is drawn last, so it lies on top where the two cross.
    if (_editPanMarker) {
        drawVolumeEnvelope(&p, _waveRect);
        drawPanEnvelope(&p, _waveRect);
    } else {
        drawPanEnvelope(&p, _waveRect);
        drawVolumeEnvelope(&p, _waveRect);
    }
}

void MTClipEdit::drawBorders(QPainter &p)
{
    const ref_ptr<ClipDoc> clip = Clip();
    const QRect &W = _waveRect;
    p.save();
    for (int i = 0; i < clip->RegionCount(); ++i) {
        const LocatorPos pos = clip->Region(i)->Locator();
        if (pos < _viewStart)
            continue;
        // Stopping here relies on the regions being sorted by locator. The text markers below are
        // tested one by one and need no order.
        if (pos > viewEnd())
            break;
        p.setPen(pos == _editLocator ? _editMarkerColor : _skipMarkerColor);
        const int x = xOfLocator(pos);
        p.drawLine(x, W.top(), x, W.bottom());
    }
    // The regions contribute only their starts, so the end of the clip needs a line of its own.
    const LocatorPos end = clip->Length();
    if (end >= _viewStart && end <= viewEnd()) {
        p.setPen(end == _editLocator ? _editMarkerColor : _skipMarkerColor);
        const int x = xOfLocator(end);
        p.drawLine(x, W.top(), x, W.bottom());
    }
    if (const ref_ptr<TextMarkerList> &markers = clip->TextMarkers()) {
        p.setPen(_textMarkerColor);
        for (int i = 0; i < markers->Count(); ++i) {
            const LocatorPos pos = markers->Marker(i)->Locator();
            if (pos < _viewStart || pos > viewEnd())
                continue;
            const int x = xOfLocator(pos);
            p.drawLine(x, W.top(), x, W.bottom());
        }
    }
    p.restore();
}

void MTClipEdit::drawZeroLines(QPainter &p, int lanes)
{
    p.save();
    p.setPen(QPen(_zeroLineColor, 0, Qt::DotLine));
    for (int i = 0; i < lanes && i < int(_lanes.size()); ++i) {
        const QRect &lane = _lanes[std::size_t(i)];
        const int lt = lane.top(), lb = lane.bottom();
        const int S = scaledHeight(lb - lt + 1);
        // The zero line is half the scaled height below the lane top, less the part scrolled away.
        // With a lane top of 0, a scaled height of 200 and a view start of 0.25 it is 0 + 100 - 50
        // = 50. It is drawn only when strictly inside the lane.
        const int64_t c = int64_t(lt) + S / 2 - int64_t(std::trunc(S * _yViewStart));
        if (lt < c && c < lb)
            p.drawLine(_waveRect.left(), int(c), _waveRect.right(), int(c));
    }
    p.restore();
}

void MTClipEdit::drawWaveform(QPainter &p)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip || clip->Length() < 1 || clip->Channels() < 1 || _waveRect.height() <= 0 || _waveRect.width() <= 0)
        return;
    // A negative result ends the drawing. A result of 1 ends it too but requests another paint, so
    // the view tries again until the display files are ready. Any result but 0 also discards the
    // kept columns.
    const int ready = checkClipDisplayFiles(clip);
    if (ready != 0)
        _waveKept = false;
    if (ready < 0)
        return;
    if (ready == 1) {
        update();
        return;
    }
    const int64_t s = std::max<int64_t>(_viewStart, 0);
    const int64_t e = std::min<int64_t>(viewEnd(), clip->Length());
    const int64_t n = e - s;
    const int x0 = xOfLocator(LocatorPos(s)), x1 = xOfLocator(LocatorPos(e));
    const int px = x1 - x0;
    const int rows = setupDisplayData(&_data, clip);
    // The arrays only grow, so their point storage is reused from paint to paint and when the
    // number of rows changes back.
    if (int(_points.size()) < rows) {
        _points.resize(std::size_t(rows));
        _marks.resize(std::size_t(rows));
    }
    // The lanes must be set before the branches below, because drawZeroLines reads them even when
    // there is no wave to draw.
    for (int i = 0; i < rows; ++i)
        _lanes.push_back(laneRect(_waveRect, i, rows, _channelSpacing, false));
    const QColor wave = _useClipColor ? toQColor(clip->Color()) : _clipColor;
    if (rows <= 0 || n <= 0 || px <= 0) {
        drawBorders(p);
        drawZeroLines(p, rows);
    } else {
        const int H = _lanes[0].height();
        const int S = scaledHeight(H);
        const int offset = int(std::trunc(-double(S) * _yViewStart));
        // The display data is computed into one tall picture with all rows stacked at scaled
        // height. The product is formed in 64 bits and capped, as 32 rows at the greatest scale of
        // 2^24 already reach the cap.
        const int64_t total64 = int64_t(S) * rows;
        const int total = int(std::min<int64_t>(total64, INT_MAX / 4));
        const QRect all(0, 0, 1, total);
        // With more than two locators per pixel, each column becomes one vertical line. For 500
        // pixels, 1001 locators take this branch and 1000 take the other.
        if (int64_t(px) * 2 < n) {
            // The key has to hold every view setting that affects the position of a column; one
            // left out would leave a stale picture on screen. Changes inside the clip do not show
            // in the key and are covered by notify, which clears _waveKept.
            const WaveKey key{clip.get(), x0, x1, s, n, S, offset, rows, _channelSpacing, _waveRect, _channelMode,
                              _showChannelMask};
            if (!_waveKept || !(key == _waveKey)) {
                // Cleared before computing, so that a failed or short result is neither drawn now
                // nor taken for valid in the next paint.
                _waveKept = false;
                ++_waveComputes;
                if (_data.computeColumns(x0, x1, LocatorPos(s), LocatorPos(n), 0, total, INT_MIN / 4, INT_MAX / 4, px,
                                         n, _scratch, nullptr, 0) == 0 &&
                    _scratch.size() >= 2 * px * rows) {
                    for (int r = 0; r < rows; ++r) {
                        const QRect &lane = _lanes[std::size_t(r)];
                        // Moves a row from the tall picture to its lane and applies the vertical
                        // scroll. If a row starts at 200 there, its lane starts at 110 and the
                        // offset is -50, the shift is -140.
                        const int shift = lane.top() + offset - laneRect(all, r, rows, 0, false).top();
                        QPolygon &pts = _points[std::size_t(r)];
                        pts.resize(2 * px);
                        for (int k = 0; k < 2 * px; ++k) {
                            const QPoint q = _scratch.at(r * 2 * px + k);
                            // Clamping to the lane keeps zoomed columns out of their neighbours,
                            // so this branch needs no clip rectangle for each lane.
                            const int64_t y = std::clamp<int64_t>(int64_t(q.y()) + shift, lane.top(), lane.bottom());
                            pts[k] = QPoint(q.x(), int(y));
                        }
                        joinWaveformColumns(pts);
                    }
                    _waveKey = key;
                    _waveKept = true;
                }
            }
            if (_waveKept) {
                // One vertical line per column from x0 on: only the columns being painted.
                int first = 0, last = px - 1;
                if (p.hasClipping()) {
                    const QRect box = p.clipBoundingRect().toAlignedRect();
                    // Column k stands at x0 + k and owns points 2k and 2k + 1. With x0 = 10 and a
                    // painted area starting at 60, drawing starts at column 50, which is point
                    // 100.
                    first = std::max(first, box.left() - x0);
                    last = std::min(last, box.right() - x0);
                }
                if (first <= last) {
                    p.save();
                    p.setPen(wave);
                    for (int r = 0; r < rows; ++r)
                        p.drawLines(_points[std::size_t(r)].constData() + 2 * first, last - first + 1);
                    p.restore();
                }
                _waveDraw = DrawPolygon;
            }
            drawBorders(p);
            drawZeroLines(p, rows);
        } else {
            // The point arrays are the zoomed-in picture's now.
            _waveKept = false;
            drawBorders(p);
            drawZeroLines(p, rows);
            // Single samples get squares once there are more than five pixels for each locator:
            // 100 locators need at least 501 pixels.
            const bool marks = n * 5 < px;
            if (_data.computeAllChannels(x0, x1, LocatorPos(s), LocatorPos(n), 0, total, INT_MIN / 4, INT_MAX / 4,
                                         _scratch, marks ? &_scratchMarks : nullptr, nullptr, 0) == 0 &&
                _scratch.size() >= n * rows) {
                const int perMarks = marks ? int(_scratchMarks.size()) / rows : 0;
                // This is the greatest distance from the row's middle at which a sample point is
                // drawn. A scaled height of 200 gives 91, and larger swings are held there.
                const int64_t limit = int64_t(std::trunc(double(S) * 30000.0 / 65536.0));
                p.save();
                p.setPen(wave);
                p.setBrush(Qt::NoBrush);
                for (int r = 0; r < rows; ++r) {
                    const QRect &lane = _lanes[std::size_t(r)];
                    const int rowTop = laneRect(all, r, rows, 0, false).top();
                    const int shift = lane.top() + offset - rowTop;
                    const int64_t mid = rowTop + S / 2;
                    QPolygon &pts = _points[std::size_t(r)];
                    pts.resize(int(n));
                    for (int k = 0; k < n; ++k) {
                        const QPoint q = _scratch.at(r * int(n) + k);
                        // Here y may leave the lane, unlike in the column branch: pulling points
                        // to the lane's edge would change the slope of the connecting lines. The
                        // clip rectangle below cuts them off instead.
                        const int64_t y = std::clamp<int64_t>(q.y(), mid - limit, mid + limit) + shift;
                        // The squares are 4 pixels wide, so moving the point 2 to the left centres
                        // them horizontally on the sample.
                        pts[k] = QPoint(q.x() - 2, pixelOf(y));
                    }
                    // Within the part being painted: a repaint of part of the view keeps the rest.
                    p.save();
                    p.setClipRect(lane, Qt::IntersectClip);
                    if (marks) {
                        QPolygon &m = _marks[std::size_t(r)];
                        m.resize(perMarks);
                        for (int k = 0; k < perMarks; ++k) {
                            const QPoint q = _scratchMarks.at(r * perMarks + k);
                            m[k] = QPoint(q.x(), pixelOf(int64_t(q.y()) + shift));
                        }
                        p.drawPolyline(m);
                        for (const QPoint &q : pts)
                            p.drawRect(q.x(), q.y(), 4, 4);
                    } else {
                        p.drawPolyline(pts);
                    }
                    p.restore();
                }
                p.restore();
                _waveDraw = marks ? DrawMarks : DrawPolyline;
            }
        }
    }
    // Drawn after the waveform so that it stays visible on top. The early returns above skip this
    // line as well.
    if (_locator >= _viewStart && _locator <= viewEnd()) {
        p.save();
        p.setPen(_headColor);
        const int x = xOfLocator(_locator);
        p.drawLine(x, _waveRect.top(), x, _waveRect.bottom());
        p.restore();
    }
}

void MTClipEdit::drawXFade(QPainter &p)
{
    LocatorPos B = 0;
    int index = 0;
    XFadeDoc x;
    QRect hs, he, ho;
    if (!xfadeAtEditLocator(B, index, x) || !xfadeHandles(hs, he, ho))
        return;
    const QRect &W = _waveRect;
    p.save();
    p.setPen(_xfadeMarkerColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(hs.adjusted(0, 0, -1, -1));
    p.drawRect(he.adjusted(0, 0, -1, -1));
    p.drawRect(ho.adjusted(0, 0, -1, -1));
    const int left = he.left();
    const int right = std::min(hs.left(), W.right());
    const int64_t total = int64_t(x.LeftLength()) + x.RightLength();
    const double b = W.bottom(), h = double(W.bottom()) - W.top() + 1;
    const int64_t origin = int64_t(B) - x.LeftLength();
    int64_t lastQ = -1;
    // The curves start in opposite corners, the first at the top and the second at the bottom. If
    // the gain in the first column differs, a vertical line joins it to the corner.
    QPoint prev0(left, W.top()), prev1(left, W.bottom());
    for (int col = left; col <= right; ++col) {
        const int64_t q = std::clamp<int64_t>(int64_t(locatorAtX(col)) - origin, 0, total);
        // When zoomed in, several columns share one locator. They are skipped, and the next line
        // spans them, so the gains are computed once per distinct locator.
        if (q == lastQ)
            continue;
        lastQ = q;
        const double g0 = x.gainAt(false, double(q), int32_t(total));
        const double g1 = x.gainAt(true, double(q), int32_t(total));
        // A gain of 0 lies on the bottom row and a gain of 1 one full height above it.
        const QPoint c0(col, int(std::trunc(b - g0 * h))), c1(col, int(std::trunc(b - g1 * h)));
        p.drawLine(prev0, c0);
        p.drawLine(prev1, c1);
        prev0 = c0;
        prev1 = c1;
    }
    // Closes the curves at the right end: the first drops to the bottom and the second rises to
    // the top, whatever gain they ended on.
    p.drawLine(prev0, QPoint(prev0.x(), W.bottom()));
    p.drawLine(prev1, QPoint(prev1.x(), W.top()));
    p.restore();
}

void MTClipEdit::drawFadeIn(QPainter &p)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return;
    const FadeParams f(clip->Fadein());
    const QRect &W = _waveRect;
    const int64_t end = int64_t(f.Position()) + f.Length();
    // The drawing starts at the clip start and not at the fade's position, so the stretch before a
    // shifted fade is part of the picture.
    const int x0 = xOfLocator(0), x1 = xOfLocator(LocatorPos(std::min<int64_t>(end, INT32_MAX)));
    if (x0 > W.right() || x1 < W.left())
        return;
    p.save();
    p.setPen(_fadeMarkerColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(fadeInLengthHandle().adjusted(0, 0, -1, -1));
    if (x0 == x1) {
        p.drawLine(x0, W.top(), x0, W.bottom());
    } else {
        const QRect curve = fadeInCurveHandle();
        if (!curve.isNull())
            p.drawRect(curve.adjusted(0, 0, -1, -1));
        const int32_t L = clip->Length();
        // The fade is rebuilt as a temporary marker list so that drawEnvelope can draw its curve.
        // Its values run from 0 to 2, and the clip's own markers are not touched.
        ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(L));
        ref_ptr<FadeTmpVolumeMarkerList> list(new FadeTmpVolumeMarkerList(owner.get(), 0.0f, 2.0f));
        // A fade at position 0 gets no extra marker here, since the marker of the fade itself
        // already stands at 0.
        if (f.Position() > 0)
            list->_insertVolumeMarker(0, 0.0f, 0);
        const int k = list->_insertVolumeMarker(f.Position(), 0.0f, f.Type());
        // A negative index means that no marker was inserted, and there is nothing to set the
        // stretch on.
        if (k >= 0) {
            list->_setVolumeMarkerStretchHor(k, f.StretchHor());
            list->_setVolumeMarkerStretchVer(k, f.StretchVer());
        }
        list->_insertVolumeMarker(int32_t(std::min<int64_t>(end, INT32_MAX)), 2.0f, 0);
        if (end + 1 < L)
            list->_insertVolumeMarker(int32_t(end + 1), 2.0f, 0);
        p.save();
        // The column at x1 is left out, which keeps the level part of the envelope after the fade
        // from being drawn.
        p.setClipRect(QRect(QPoint(x0, W.top()), QPoint(x1 - 1, W.bottom())), Qt::IntersectClip);
        drawEnvelope(&p, W, ref_ptr<VolumeMarkerList>(list.get()), _fadeMarkerColor, 0);
        p.restore();
    }
    p.restore();
}

void MTClipEdit::drawFadeOut(QPainter &p)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return;
    const FadeParams f(clip->Fadeout());
    const QRect &W = _waveRect;
    const int64_t L = clip->Length();
    // Both the length and the position are taken from the clip end, so the picture runs from the
    // start of the fade through any shifted stretch to the end of the clip.
    const int64_t start = L - f.Length() - f.Position();
    const int x0 = xOfLocator(LocatorPos(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX)));
    const int x1 = xOfLocator(LocatorPos(L));
    if (x0 > W.right() + 1 || x1 < W.left())
        return;
    p.save();
    p.setPen(_fadeMarkerColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(fadeOutLengthHandle().adjusted(0, 0, -1, -1));
    if (x0 == x1) {
        p.drawLine(x0, W.top(), x0, W.bottom());
    } else {
        const QRect curve = fadeOutCurveHandle();
        if (!curve.isNull())
            p.drawRect(curve.adjusted(0, 0, -1, -1));
        ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(int32_t(L)));
        ref_ptr<FadeTmpVolumeMarkerList> list(new FadeTmpVolumeMarkerList(owner.get(), 2.0f, 0.0f));
        if (f.Length() > 0) {
            const int k = list->_insertVolumeMarker(int32_t(start), 2.0f, f.Type());
            if (k >= 0) {
                list->_setVolumeMarkerStretchHor(k, f.StretchHor());
                list->_setVolumeMarkerStretchVer(k, f.StretchVer());
            }
        }
        list->_insertVolumeMarker(int32_t(L - f.Position()), 0.0f, 0);
        // Holds the full level up to the fade. A fade that starts at 0 has no locator before it,
        // so the marker is left out.
        if (int64_t(f.Length()) + f.Position() < L && start >= 1)
            list->_insertVolumeMarker(int32_t(start - 1), 2.0f, 0);
        p.save();
        p.setClipRect(QRect(QPoint(x0, W.top()), QPoint(x1 - 1, W.bottom())), Qt::IntersectClip);
        drawEnvelope(&p, W, ref_ptr<VolumeMarkerList>(list.get()), _fadeMarkerColor, 0);
        p.restore();
    }
    p.restore();
}

void MTClipEdit::drawMarkerLine(QPainter *p, const QRect &r, bool flipped, int size)
{
    _markerLineRect = r;
    const ref_ptr<ClipDoc> clip = Clip();
    p->save();
    // The area is cleared into the side borders too, because diamonds and triangles near the edge
    // reach past the line's rectangle.
    p->fillRect(r.adjusted(-_borderWidthLR, 0, _borderWidthLR, 0), palette().color(QPalette::Window));
    const int l = int(std::trunc(size * 0.5));
    const int g = r.top() + (r.height() - size) / 2;
    p->setPen(Qt::black);
    if (clip && clip->TextMarkers()) {
        const ref_ptr<TextMarkerList> &markers = clip->TextMarkers();
        std::vector<int> xs;
        std::vector<int> shown;
        // The visible markers are collected first, because the room for each text depends on the
        // place of the next visible diamond.
        for (int i = 0; i < markers->Count(); ++i) {
            const LocatorPos pos = markers->Marker(i)->Locator();
            if (pos < _viewStart || pos > viewEnd())
                continue;
            xs.push_back(xOfLocator(pos));
            shown.push_back(i);
        }
        for (std::size_t k = 0; k < xs.size(); ++k) {
            const int x = xs[k];
            QPolygon diamond;
            diamond << QPoint(x, g + 2 * l) << QPoint(x - l, g + l) << QPoint(x, g) << QPoint(x + l, g + l);
            p->setPen(Qt::black);
            p->setBrush(_textMarkerColor);
            p->drawPolygon(diamond);
            const QString &text = markers->Marker(shown[k])->Text();
            if (!_showText || text.isEmpty())
                continue;
            const int left = x + l + 2;
            // The text stops before the next diamond, or at the right edge for the last one. With
            // a half width of 4 and diamonds at 100 and 160, it runs from 106 to 153; without room
            // it is not drawn.
            const int limit = k + 1 < xs.size() ? xs[k + 1] - l - 2 - 1 : r.right() - 1;
            if (limit < left)
                continue;
            p->save();
            p->setClipRect(QRect(QPoint(left, r.top()), QPoint(limit, r.bottom())), Qt::IntersectClip);
            p->setPen(Qt::black);
            p->drawText(left, r.bottom(), text);
            p->restore();
        }
    }
    if (clip) {
        // Flipping swaps the base and the tip, so the same triangle code points down normally and
        // up when flipped.
        const int o = flipped ? r.bottom() : r.top();
        const int m = flipped ? r.top() : r.bottom();
        auto triangle = [&](LocatorPos pos) {
            const int x = xOfLocator(pos);
            QPolygon t;
            t << QPoint(x - l, o) << QPoint(x + l, o) << QPoint(x, m) << QPoint(x - l, o);
            p->setPen(Qt::black);
            p->setBrush(pos == _editLocator ? _editMarkerColor : _skipMarkerColor);
            p->drawPolygon(t);
        };
        triangle(0);
        // Adding up the region lengths gives the end of each region, and the last sum is the end
        // of the clip. Lengths of 300 and 200 put triangles at 300 and 500. The sum is kept in 64
        // bits, so it cannot overflow before the view test.
        int64_t sum = 0;
        for (int i = 0; i < clip->RegionCount(); ++i) {
            sum += clip->Region(i)->Length();
            if (sum >= _viewStart && sum <= viewEnd())
                triangle(LocatorPos(sum));
        }
    }
    p->restore();
}
