// Clip waveforms in the arranger: per-pixel columns when zoomed out, the sample curve when
// zoomed in, squares on the samples further in; crossfade sections mixed in, and the
// ducking of the track above applied through a duck clip. Only the visible part of a clip
// is computed, so the cost follows its width in pixels, not its length.

#include "arranger/ArrangerEdit.h"

#include "arranger/DuckClipDoc.h"
#include "basic/laneRect.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/track/DisplayData.h"
#include "gui/view/ClipEditBase.h"

#include <QPainter>

#include <algorithm>

namespace {
// The visible samples [first, end) of a source at locator in the rectangle, and their
// pixel span; false when nothing of it is visible.
struct VisiblePart {
    int32_t first = 0, end = 0;
    int px0 = 0, px1 = 0;
};

// Moves a row computed in the display data's own row layout into the view's lane.
// Full scale reaches one row past a row's height; each row keeps to its own lane.
void moveIntoLane(QPolygon &row, const QRect &from, const QRect &to)
{
    if (from.height() <= 0 || to.height() <= 0)
        return;
    for (QPoint &pt : row) {
        const int64_t dy = int64_t(pt.y()) - from.top();
        const int y = from == to ? pt.y() : to.top() + int(dy * to.height() / from.height());
        pt.setY(std::clamp(y, to.top(), to.bottom()));
    }
}

void drawSquares(QPainter &p, const QPolygon &points)
{
    p.setBrush(Qt::NoBrush);
    for (const QPoint &pt : points)
        p.drawRect(QRect(QPoint(pt.x() - 2, pt.y() - 2), QPoint(pt.x() + 2, pt.y() + 2)));
}
} // namespace

void addCrossfadeRow(QPolygon &a, const QPolygon &b, int middle)
{
    int j = 0;
    for (int i = 0; i < a.size() && j < b.size(); ++i) {
        while (j < b.size() && b[j].x() < a[i].x())
            ++j;
        if (j < b.size() && b[j].x() == a[i].x()) {
            a[i].setY(a[i].y() + b[j].y() - middle);
            ++j;
        }
    }
}

int ArrangerEdit::setupDisplayRows(DisplayData &data, const ref_ptr<ClipDoc> &clip) const
{
    if (_showWaveForm == 0 || !clip)
        return 0;
    data.setSource(clip);
    data.setChannelMask(~ChannelMask(0));
    switch (_showWaveForm) {
    case 2:
        data.setChannelMode(DisplayData::SeparateRows);
        break;
    case 3:
        data.setChannelMode(DisplayData::MagnitudeRow);
        break;
    default:
        data.setChannelMode(DisplayData::MixedRow);
        break;
    }
    return data.rowCount();
}

int ArrangerEdit::buildWaveformRows(const QRect &r, int mode, const ref_ptr<ClipDoc> &s, LocatorPos p,
                                    const ref_ptr<FadeClipDoc> &x, DuckClipDoc *d, QList<QPolygon> &rows,
                                    QList<QPolygon> &squares)
{
    rows.clear();
    squares.clear();
    if (!s || s->Length() < 1 || s->Channels() < 1 || !r.isValid())
        return 0;
    const int64_t len = s->Length();
    const int64_t f = std::clamp<int64_t>(int64_t(locatorAtX(r.left())) - p, 0, len);
    const int64_t e = std::clamp<int64_t>(int64_t(locatorAtX(r.right() + 1)) - p, 0, len);
    const int px0 = std::max(xAt(f + p), r.left()), px1 = std::min(xAt(e + p), r.right() + 1);
    if (e <= f || px1 <= px0)
        return 0;
    // One display-data reader for every clip: its buffers are grown once, not per clip.
    if (!_waveData)
        _waveData = std::make_unique<DisplayData>();
    DisplayData &data = *_waveData;
    struct Release {
        DisplayData &d;
        ~Release() { d.setSource(nullptr); }
    } release{data};
    const int n = setupDisplayRows(data, s);
    if (n <= 0)
        return 0;
    MarkerListParent *extra = x.get();
    int32_t extraPos = 0;
    const bool ducked = d && d->SecondVolumeList() && d->SecondVolumeList()->Count() > 0;
    if (ducked) {
        d->setSource(ref_ptr<ClipDoc>(x.get()), -p);
        extra = d;
        extraPos = p;
    }
    QPolygon all;
    int rc = 0;
    if (mode == ZoomColumns)
        rc = data.computeColumns(px0, px1, int32_t(f), int32_t(e - f), r.top(), r.height(), r.top(), r.bottom(),
                                 px1 - px0, e - f, all, extra, extraPos);
    else
        rc = data.computeAllChannels(px0, px1, int32_t(f), int32_t(e - f), r.top(), r.height(), -30000, 30000, all,
                                     nullptr, extra, extraPos);
    if (ducked)
        d->setSource(nullptr, 0);
    if (rc != 0 || all.isEmpty())
        return 0;
    const int per = int(all.size()) / n;
    const QRect whole(0, r.top(), 1, r.height());
    for (int row = 0; row < n; ++row) {
        QPolygon points = all.mid(row * per, per);
        if (n > 1)
            moveIntoLane(points, laneRect(whole, row, n, 0, false), laneRect(r, row, n, 1, false));
        else
            moveIntoLane(points, r, r);
        if (mode == ZoomSquares)
            squares.append(points);
        rows.append(points);
    }
    return n;
}

void ArrangerEdit::drawClipWaveform(QPainter &p, const QRect &r, const ref_ptr<ClipDoc> &clip, LocatorPos locator,
                                    DuckClipDoc *duck, bool cached)
{
    if (!clip || clip->Length() < 1 || clip->Channels() < 1 || !r.isValid())
        return;
    const int state = checkClipDisplayFiles(clip);
    if (state < 0)
        return;
    if (state > 0) {
        // Drawn again once the display data is there.
        doUpdate(false);
        return;
    }
    const int64_t len = clip->Length();
    const int64_t f = std::clamp<int64_t>(int64_t(locatorAtX(r.left())) - locator, 0, len);
    const int64_t e = std::clamp<int64_t>(int64_t(locatorAtX(r.right() + 1)) - locator, 0, len);
    const int px0 = std::max(xAt(f + locator), r.left()), px1 = std::min(xAt(e + locator), r.right() + 1);
    if (e <= f || px1 <= px0)
        return;
    int mode = ZoomColumns;
    if (e - f < 2 * int64_t(px1 - px0))
        mode = 5 * (e - f) < px1 - px0 ? ZoomSquares : ZoomSamples;
    QList<QPolygon> rows, squares;
    // At coarse zoom each row is drawn as its columns joined into one another, as
    // ClipEditBase::drawWaveformPolygon draws them; the joined columns are kept, so that a
    // repaint from kept rows neither copies nor joins them again.
    std::vector<std::vector<QLine>> lines;
    const void *duckKey = duck ? static_cast<const void *>(duck->SecondVolumeList().get()) : nullptr;
    WaveRows *kept = nullptr;
    const WaveRows *hit = nullptr;
    if (cached) {
        // A repaint of an unchanged view computes no column twice (thousands of clips
        // in view made the display data reads most of a repaint).
        if (_waveRows.size() > 20000)
            _waveRows.clear();
        WaveRows &w = _waveRows[clip.get()];
        if (w.rect == r && w.mode == mode && w.viewStart == _viewStart && w.viewLength == _viewLength &&
            w.showWaveForm == _showWaveForm && w.locator == locator && w.length == clip->Length() &&
            w.regions == clip->RegionCount() && w.duck == duckKey && w.filled) {
            hit = &w;
        } else {
            kept = &w;
        }
    }
    if (!hit) {
        // A duck clip without a source lends its own envelope, read at arrangement time.
        if (buildWaveformRows(r, mode, clip, locator, nullptr, duck, rows, squares) <= 0)
            return;
        if (mode == ZoomColumns) {
            lines.reserve(std::size_t(rows.size()));
            for (const QPolygon &row : rows)
                lines.push_back(joinedColumns(row));
            rows.clear();
        }
        if (kept) {
            *kept = WaveRows{r, mode, _viewStart, _viewLength, _showWaveForm, locator, clip->Length(),
                             clip->RegionCount(), duckKey, true, rows, squares, lines};
        }
    }
    const QList<QPolygon> &drawnRows = hit ? hit->rows : rows;
    const QList<QPolygon> &drawnSquares = hit ? hit->squares : squares;
    const std::vector<std::vector<QLine>> &drawnLines = hit ? hit->lines : lines;
    // Columns filled as rectangles: the line rasteriser cost a thousand instructions per
    // column, and columns inside the rectangle need no clip of their own.
    const QPen pen = p.pen();
    const bool plainPen = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.widthF() <= 1.0 &&
                          !p.testRenderHint(QPainter::Antialiasing) &&
                          p.deviceTransform().type() <= QTransform::TxTranslate;
    if (plainPen && drawnRows.isEmpty() && drawnSquares.isEmpty() && columnRects(drawnLines, r, _columnRects)) {
        const QBrush brush = p.brush();
        p.setPen(Qt::NoPen);
        p.setBrush(pen.brush());
        p.drawRects(_columnRects.data(), int(_columnRects.size()));
        p.setPen(pen);
        p.setBrush(brush);
        return;
    }
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    for (const std::vector<QLine> &row : drawnLines)
        if (!row.empty())
            p.drawLines(row.data(), int(row.size()));
    for (const QPolygon &row : drawnRows)
        p.drawPolyline(row);
    for (const QPolygon &sq : drawnSquares)
        drawSquares(p, sq);
    p.restore();
}

std::vector<QLine> ArrangerEdit::joinedColumns(QPolygon segments)
{
    std::vector<QLine> lines;
    const int pairs = int(segments.size()) / 2;
    if (pairs < 1)
        return lines;
    ClipEditBase::joinWaveformColumns(segments);
    lines.reserve(std::size_t(pairs));
    for (int k = 0; k < pairs; ++k)
        lines.emplace_back(segments[2 * k], segments[2 * k + 1]);
    return lines;
}

bool ArrangerEdit::columnRects(const std::vector<std::vector<QLine>> &rows, const QRect &r, std::vector<QRect> &out)
{
    out.clear();
    for (const std::vector<QLine> &row : rows)
        for (const QLine &l : row) {
            const QRect c(QPoint(l.x1(), std::min(l.y1(), l.y2())), QPoint(l.x1(), std::max(l.y1(), l.y2())));
            if (l.x1() != l.x2() || !r.contains(c))
                return false;
            out.push_back(c);
        }
    return true;
}

void ArrangerEdit::drawCrossfadedWaveform(QPainter &p, const QRect &r, const ref_ptr<ClipDoc> &clip,
                                          LocatorPos locator, const ref_ptr<FadeClipDoc> &fade,
                                          const ref_ptr<ClipDoc> &prev, LocatorPos prevLocator,
                                          const ref_ptr<FadeClipDoc> &prevFade, const ref_ptr<ClipDoc> &next,
                                          LocatorPos nextLocator, const ref_ptr<FadeClipDoc> &nextFade,
                                          DuckClipDoc *duck)
{
    const int sc = clip ? checkClipDisplayFiles(clip) : -1;
    const int sp = prev ? checkClipDisplayFiles(prev) : -1;
    const int sn = next ? checkClipDisplayFiles(next) : -1;
    if (sc == 1 || sp == 1 || sn == 1)
        doUpdate(false);
    // The neighbours' sections are mixed into the clip's own rows: without them there is
    // nothing to mix into.
    if (sc != 0 || !r.isValid())
        return;
    const int64_t W = std::max(width(), 1);
    int mode = ZoomColumns;
    if (int64_t(_viewLength) * 5 < W)
        mode = ZoomSquares;
    else if (int64_t(_viewLength) < 2 * W)
        mode = ZoomSamples;
    QList<QPolygon> rows, squares;
    const int n = buildWaveformRows(r, mode, clip, locator, fade, duck, rows, squares);
    if (n <= 0)
        return;
    auto mixIn = [&](const ref_ptr<ClipDoc> &src, LocatorPos loc, const ref_ptr<FadeClipDoc> &x, int state) {
        if (!src || state != 0)
            return;
        QList<QPolygon> other, otherSquares;
        const int m = buildWaveformRows(r, mode, src, loc, x, duck, other, otherSquares);
        for (int row = 0; row < std::min(n, m); ++row) {
            const QRect lane = n > 1 ? laneRect(r, row, n, 1, false) : r;
            const int middle = lane.top() + lane.height() / 2;
            addCrossfadeRow(rows[row], other[row], middle);
            if (mode == ZoomSquares && row < squares.size() && row < otherSquares.size())
                addCrossfadeRow(squares[row], otherSquares[row], middle);
        }
    };
    mixIn(prev, prevLocator, prevFade, sp);
    mixIn(next, nextLocator, nextFade, sn);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    for (const QPolygon &row : rows)
        p.drawPolyline(row);
    if (mode == ZoomSquares)
        for (const QPolygon &row : rows)
            drawSquares(p, row);
    p.restore();
}
