/*
 * Paints a clip's waveform behind a scroll bar thumb and keeps it in step with the clip through
 * observer events. A change to the clip or the wave colour sets _cacheWidth to 0, which makes the
 * next background paint rebuild the pixmap from the display data. Later paints copy that pixmap.
 * The locator and the text markers are drawn in the thumb paint and never enter the pixmap, so
 * moving or recolouring them needs a repaint but no rebuild.
 */
#include "cutter/ClipPositionBar.h"

#include "doc/markers/TextMarkerList.h"
#include "gui/view/ClipEditBase.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

ClipPositionBar::ClipPositionBar(QWidget *parent, const char *name) : PositionBar(parent, name) {}

ClipPositionBar::~ClipPositionBar()
{
    if (_clip && _clip->isAttached(this))
        _clip->detach(this);
}

void ClipPositionBar::setClip(ref_ptr<ClipDoc> clip)
{
    // The old clip is detached while _clip still holds it, as the assignment below may give back
    // the last reference.
    if (_clip && _clip->isAttached(this))
        _clip->detach(this);
    _clip = clip;
    if (_clip)
        _clip->attach(this);
    // Drops the former clip from the display data; rebuild() sets the new source at the next
    // paint.
    _data.setSource(nullptr);
    invalidate();
    update();
}

int ClipPositionBar::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && _clip &&
        subject == static_cast<ObservedSubject *>(_clip.get())) {
        // Sent from the clip's destructor: its count is already going, so the reference is
        // forgotten rather than given back.
        _clip->detach(this);
        // Placement new writes an empty reference over the member without running the old one's
        // destructor. A plain assignment would count down a clip that is already being destroyed.
        new (&_clip) ref_ptr<ClipDoc>();
    }
    invalidate();
    scheduleRepaint();
    return 0;
}

void ClipPositionBar::setWaveColor(const QColor &c)
{
    _waveColor = c;
    invalidate();
    update();
}

void ClipPositionBar::setLocatorColor(const QColor &c)
{
    _locatorColor = c;
    update();
}

void ClipPositionBar::setMarkerColor(const QColor &c)
{
    _markerColor = c;
    update();
}

void ClipPositionBar::setUseAlphaSlider(bool on)
{
    _useAlphaSlider = on;
    update();
}

int ClipPositionBar::pixelOf(LocatorPos pos) const
{
    // Width times a position passes 32 bits from about a million samples on.
    const int64_t len = docLength();
    return int(int64_t(width()) * pos / (len > 0 ? len : 1));
}

void ClipPositionBar::setLocator(LocatorPos pos)
{
    if (docLength() <= 0) {
        _locator = pos;
        return;
    }
    // With 600 pixels for 6,000,000 samples a pixel spans 10,000 samples, so a move from 10,000 to
    // 19,999 stays on pixel 1 and schedules no paint.
    const bool moved = pixelOf(_locator) != pixelOf(pos);
    _locator = pos;
    if (moved)
        scheduleRepaint();
}

void ClipPositionBar::normalisePoints(QPolygon &points, double oldCentre, double newCentre, double height)
{
    double m = 0;
    for (const QPoint &p : points)
        m = std::max(m, std::fabs(p.y() - oldCentre));
    // One factor serves both sides of the centre, so the zero line stays put. With oldCentre 100,
    // newCentre 50, height 20 and a largest distance of 40 the factor is 0.25, and y 140 becomes
    // 60. A flat line has m = 0 and is just moved.
    const double factor = m > 0 ? height / (2 * m) : 1.0;
    for (QPoint &p : points)
        p.setY(int(std::trunc((p.y() - oldCentre) * factor + newCentre)));
}

void ClipPositionBar::drawBackground(QPainter *p, const QRect &r, const QPalette &pal)
{
    _lane = r.adjusted(0, 3, 0, -3);
    if (!_clip || _clip->Length() <= 0 || _clip->Channels() <= 0 || _lane.height() <= 0 || _lane.width() <= 0) {
        PositionBar::drawBackground(p, r, pal);
        return;
    }
    // An invalidated cache has width 0, which no lane reaching this point has. The size comparison
    // also catches a change in height alone.
    if (_cacheWidth != _lane.width() || _cache.size() != size())
        rebuild(r, pal);
    if (_cacheWidth > 0)
        p->drawPixmap(0, 0, _cache);
    else
        PositionBar::drawBackground(p, r, pal);
}

void ClipPositionBar::rebuild(const QRect &r, const QPalette &pal)
{
    _cacheWidth = 0;
    // A negative result leaves the plain background. A result of 1 asks for another paint, which
    // comes back here and checks again.
    const int ready = checkClipDisplayFiles(_clip);
    if (ready < 0)
        return;
    if (ready == 1) {
        update();
        return;
    }
    ++_rebuilds;
    _cache = QPixmap(size());
    _cache.fill(pal.color(backgroundRole()));
    QPainter cp(&_cache);
    PositionBar::drawBackground(&cp, r, pal);
    _data.setSource(_clip);
    _data.setChannelMode(DisplayData::MixedRow);
    _data.setChannelMask(~ChannelMask(0));
    const int64_t n = _clip->Length();
    const int w = _lane.right() - _lane.left();
    const int d = _lane.height();
    // The display data centres its values on the middle of the lane it is given.
    // It is asked for a lane far taller than the real one, so that even a very quiet clip
    // keeps its shape through the integer rows before the peak is scaled to the lane.
    constexpr int kVirtualHeight = 1 << 22;
    const double oldCentre = kVirtualHeight / 2.0;
    const double newCentre = _lane.top() + (d - 1) / 2.0;
    cp.setPen(_waveColor);
    _overview = OverviewNone;
    // Below two samples per pixel a line is drawn, otherwise one column per pixel. For w = 600 the
    // line is used under 1200 samples, and under 120 samples a curve is requested too.
    if (n < 2 * int64_t(w) || w < 1) {
        const bool curve = n * 5 < w;
        if (_data.computeAllChannels(_lane.left(), _lane.left() + std::max(w, 1), 0, int32_t(n), 0, kVirtualHeight,
                                     INT_MIN / 4, INT_MAX / 4, _points, curve ? &_curve : nullptr, nullptr, 0) == 0) {
            normalisePoints(_points, oldCentre, newCentre, d - 1);
            _points.translate(-2, 0);
            if (curve && !_curve.isEmpty()) {
                normalisePoints(_curve, oldCentre, newCentre, d - 1);
                cp.drawPolyline(_curve);
            } else {
                cp.drawPolyline(_points);
            }
            _overview = OverviewPolyline;
        }
    } else if (_data.computeColumns(_lane.left(), _lane.left() + w, 0, int32_t(n), 0, kVirtualHeight, INT_MIN / 4,
                                    INT_MAX / 4, w, n, _points, nullptr, 0) == 0) {
        normalisePoints(_points, oldCentre, newCentre, d - 1);
        ClipEditBase::drawWaveformPolygon(&cp, _points);
        _overview = OverviewPolygon;
    }
    cp.end();
    // Set even when no waveform could be computed: the bare background then counts as the cache
    // until the next invalidation, instead of being tried again at each paint.
    _cacheWidth = _lane.width();
}

void ClipPositionBar::drawThumb(QPainter *p, const QRect &r, const QPalette &pal, int state)
{
    if (_useAlphaSlider && _clip && r.width() > 0 && r.height() > 0) {
        QImage img(r.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        {
            QPainter ip(&img);
            PositionBar::drawThumb(&ip, QRect(QPoint(0, 0), r.size()), pal, state);
        }
        // Halving every byte keeps the premultiplied pixels valid and lets the overview
        // show through.
        for (int y = 0; y < img.height(); ++y) {
            uchar *line = img.scanLine(y);
            for (qsizetype i = 0, e = qsizetype(img.width()) * 4; i < e; ++i)
                line[i] = uchar(line[i] >> 1);
        }
        p->drawImage(r.topLeft(), img);
    } else {
        PositionBar::drawThumb(p, r, pal, state);
    }
    const int64_t len = docLength();
    if (!_clip || len <= 0)
        return;
    // Positions are scaled to the painter's window and not to r, so the lines can also fall
    // outside the thumb. A negative locator is not drawn.
    const QRect w = p->window();
    p->save();
    if (_locator >= 0) {
        p->setPen(_locatorColor);
        const int x = w.left() + int(int64_t(w.width()) * _locator / len);
        p->drawLine(x, w.top() + 2, x, w.bottom() - 2);
    }
    if (const ref_ptr<TextMarkerList> &markers = _clip->TextMarkers()) {
        p->setPen(_markerColor);
        for (int i = 0; i < markers->Count(); ++i) {
            const int x = w.left() + int(int64_t(w.width()) * markers->Marker(i)->Locator() / len);
            p->drawLine(x, w.top() + 2, x, w.bottom() - w.top() - 3);
        }
    }
    p->restore();
}
