/*
 * Paints a clip in lanes that share the view rectangle. Each paint forgets what the last one
 * recorded, points the display data at the clip and takes the number of rows from it, then draws
 * the waveform as column pairs or as single samples, depending on the zoom. The envelopes, the
 * selection and the locators follow, so they lie over the waveform.
 */
#include "gui/view/ClipWaveView.h"

#include "basic/laneRect.h"
#include "doc/clip/ClipDoc.h"

#include <QPainter>

ClipWaveView::ClipWaveView(QWidget *parent, const char *name) : ClipEditBase(parent, name) {}

std::vector<QRect> ClipWaveView::lanesFor(int rows) const
{
    std::vector<QRect> out;
    const QRect vr = viewRect();
    for (int i = 0; i < rows; ++i)
        out.push_back(laneRect(vr, i, rows, 0, false));
    return out;
}

void ClipWaveView::paintView(QPainter &p)
{
    ++_paintCount;
    // Cleared before the early return, so that a paint without a clip or without room reports no
    // lanes instead of the old ones.
    _lanes.clear();
    _columns.clear();
    _level = 0;
    const ref_ptr<ClipDoc> clip = Clip();
    const QRect vr = viewRect();
    if (!clip || vr.width() <= 0 || vr.height() <= 0 || _viewLength <= 0)
        return;
    const int rows = setupDisplayData(&_data, clip);
    _lanes = lanesFor(rows);
    if (rows <= 0)
        return;
    const int W = vr.width();
    p.save();
    p.setPen(_waveColor);
    // Columns need at least two frames per pixel: a view 800 pixels wide changes over at 1600
    // frames.
    if (int64_t(_viewLength) >= 2 * int64_t(W)) {
        _level = DisplayData::levelFor(_viewLength, W);
        QPolygon points;
        if (_data.computeColumns(vr.left(), vr.right() + 1, _viewStart, _viewLength, vr.top(), vr.height(), vr.top(),
                                 vr.bottom(), W, _viewLength, points, nullptr, 0) == 0) {
            // One run of column pairs per row; the neighbour rule stays within a row.
            for (int r = 0; r < rows && (r + 1) * 2 * W <= points.size(); ++r) {
                // Each column has two points, so with W at 100 row 1 takes points 200 to 399.
                QPolygon row = points.mid(r * 2 * W, 2 * W);
                drawWaveformPolygon(&p, row);
                _columns.push_back(row);
            }
        }
    } else {
        QPolygon samples;
        if (_data.computeAllChannels(vr.left(), vr.right() + 1, _viewStart, _viewLength, vr.top(), vr.height(),
                                     vr.top(), vr.bottom(), samples, nullptr, nullptr, 0) == 0) {
            const int perRow = _viewLength;
            // Stops before a row whose samples are not all there.
            for (int r = 0; r < rows && (r + 1) * perRow <= samples.size(); ++r)
                p.drawPolyline(QPolygon(samples.mid(r * perRow, perRow)));
        }
    }
    p.restore();
    for (const QRect &lane : _lanes)
        drawVolumeEnvelope(&p, lane);
    drawSelectionTiles(&p, vr);
    drawStopLocator(&p, vr);
    drawLocatorHead(&p, QRect(vr.left(), vr.top(), vr.width(), std::min(10, vr.height())), false, -1);
}
