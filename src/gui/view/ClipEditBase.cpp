/*
 * Holds what clip views share: mapping gain values to pixel rows and back, drawing envelopes, text
 * markers and waveform columns, and taking in dropped clips. Envelope drawing and node hit-testing
 * go through the same xOfLocator, yOfValue and handleRect, so a handle is hit where it is drawn. A
 * view first has setupDisplayData choose the channel rows. Drops resolve the dragged clip through
 * one row lookup shared by all views, which has to be registered before any drag is accepted.
 */
#include "gui/view/ClipEditBase.h"

#include "doc/clip/ClipDoc.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/DisplayData.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// ClipDrag.cpp spells the same type in clipMimeType(); the two strings must stay equal, or drags
// offered under one are not recognised under the other.
const QString kClipMimeType = QStringLiteral("snip/clip");

ClipEditBase::ClipRowLookup &rowLookup()
{
    // Built on first use, so a lookup can be registered even while other static objects are still
    // being set up.
    static ClipEditBase::ClipRowLookup lookup;
    return lookup;
}
} // namespace

ClipEditBase::ClipEditBase(QWidget *parent, const char *name) : TimeDocViewBase(parent, name)
{
    // Mouse tracking delivers move events while no button is pressed.
    setMouseTracking(true);
    setAcceptDrops(true);
}

ClipEditBase::~ClipEditBase() = default;

ref_ptr<ClipDoc> ClipEditBase::Clip() const
{
    return ref_ptr_cast<ClipDoc>(_doc);
}

void ClipEditBase::setClip(ref_ptr<ClipDoc> clip)
{
    setDoc(clip);
}

void ClipEditBase::setShowChannelMask(ChannelMask mask)
{
    // The mask takes effect only in the MaskedChannels mode; the other modes in setupDisplayData
    // pass a full mask.
    _showChannelMask = mask;
    scheduleRepaint();
}

void ClipEditBase::setEditPanMarker(bool on)
{
    // Adds the handles to the pan line, but only while the pan envelope is shown at all; the
    // volume switch below works likewise.
    _editPanMarker = on;
    doUpdate(false);
}

void ClipEditBase::setEditVolMarker(bool on)
{
    _editVolMarker = on;
    doUpdate(false);
}

void ClipEditBase::setShowVolumeMarker(bool on)
{
    _showVolumeMarker = on;
    doUpdate(false);
}

void ClipEditBase::setShowPanMarker(bool on)
{
    _showPanMarker = on;
    doUpdate(false);
}

void ClipEditBase::setShowClipMarker(bool on)
{
    _showClipMarker = on;
    doUpdate(false);
}

void ClipEditBase::setChannelMode(int mode)
{
    _channelMode = mode;
    update();
}

void ClipEditBase::setTextMarkerColor(const QColor &c)
{
    _textMarkerColor = c;
    doUpdate(false);
}

void ClipEditBase::setVolMarkerColor(const QColor &c)
{
    _volMarkerColor = c;
    doUpdate(false);
}

void ClipEditBase::setSkipMarkerColor(const QColor &c)
{
    _skipMarkerColor = c;
    doUpdate(false);
}

// Value 0 lies on the lane's bottom row, and larger values lie higher. With a lane from 0 to 99
// and _maxGain 2, gain 1 gives 99 - 100 * 0.5 = 49, while gain 2 gives -1, one row above the lane.
int ClipEditBase::yOfValue(double v, const QRect &lane) const
{
    const double b = lane.bottom(), h = double(lane.bottom()) - lane.top() + 1;
    return int(std::trunc(b - h * (v / _maxGain)));
}

// The inverse of yOfValue for rows inside the lane: with rows 0 to 99 and _maxGain 2, row 49 gives
// 50 * 2 / 100 = 1.0. The top row gives 1.98, so _maxGain itself is not reached.
float ClipEditBase::valueAtY(int y, const QRect &lane) const
{
    const int t = lane.top(), b = lane.bottom();
    const int h = b - t + 1;
    // An empty lane has a height of 0 and would lead to a division by zero.
    if (h <= 0)
        return 0.0f;
    y = std::clamp(y, t, std::max(t, b));
    return float(double(b - y) * _maxGain / h);
}

int ClipEditBase::nodeIndexAt(ref_ptr<VolumeMarkerList> envelope, const QRect &lane, const QPoint &p) const
{
    if (!envelope)
        return -1;
    for (int i = 0; i < envelope->Count(); ++i) {
        const VolumeMarker *m = envelope->Marker(i);
        // Ending the search here relies on the markers being sorted by position. Where handles
        // overlap, the one with the lowest index wins.
        if (m->Locator() > viewEnd())
            return -1;
        if (m->Locator() < _viewStart)
            continue;
        // The radius 4 equals the one the draw methods use in edit mode; change them together.
        if (handleRect(xOfLocator(m->Locator()), yOfValue(m->Gain(), lane), 4).contains(p))
            return i;
    }
    return -1;
}

void ClipEditBase::drawEnvelope(QPainter *painter, const QRect &lane, ref_ptr<VolumeMarkerList> envelope,
                                const QColor &colour, int handleRadius)
{
    if (!envelope)
        return;
    painter->save();
    painter->setBrush(colour);
    painter->setPen(colour);
    // Radius 0 means a line without handles.
    if (handleRadius > 0)
        for (int i = 0; i < envelope->Count(); ++i) {
            const VolumeMarker *m = envelope->Marker(i);
            if (m->Locator() < _viewStart || m->Locator() > viewEnd())
                continue;
            painter->drawRect(handleRect(xOfLocator(m->Locator()), yOfValue(m->Gain(), lane), handleRadius));
        }
    const int laneWidth = lane.right() - lane.left() + 1;
    // Whole samples per pixel column, rounded down: 500 samples on 1000 columns give 0 and are
    // drawn sample by sample, 1500 give 1 and are drawn column by column. A lane without width
    // also gives 0.
    const int64_t spp = laneWidth > 0 ? int64_t(double(_viewLength) / laneWidth) : 0;
    const int x0 = xOfLocator(_viewStart);
    const int x1 = xOfLocator(LocatorPos(std::min<int64_t>(viewEnd(), INT32_MAX)));
    QPolygon line;
    if (spp <= 0) {
        // Fewer samples than columns: one point per sample.
        for (int64_t s = _viewStart; s <= viewEnd(); ++s)
            line << QPoint(xOfLocator(LocatorPos(s)), yOfValue(envelope->VolumeAt(LocatorPos(s)), lane));
        painter->drawPolyline(line);
    } else if (envelope->Count() == 0) {
        // Without markers the value is taken once, at the view's start, and drawn as one level
        // line.
        const int y = yOfValue(envelope->VolumeAt(_viewStart), lane);
        painter->drawLine(x0, y, x1, y);
    } else {
        // One value per pixel column, at the column's first sample, as the waveform's
        // columns are laid out.
        for (int x = x0; x < x1; ++x)
            line << QPoint(x, yOfValue(envelope->VolumeAt(locatorAtX(x)), lane));
        painter->drawPolyline(line);
    }
    painter->restore();
}

void ClipEditBase::drawVolumeEnvelope(QPainter *p, const QRect &lane)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!_showVolumeMarker || !clip)
        return;
    drawEnvelope(p, lane, clip->VolumeMarkers(), _volMarkerColor, _editVolMarker ? 4 : 0);
}

void ClipEditBase::drawPanEnvelope(QPainter *p, const QRect &lane)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!_showPanMarker || !clip)
        return;
    // The pan list is drawn as a volume list, so pan values use the same scale up to _maxGain.
    drawEnvelope(p, lane, ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()), _panMarkerColor,
                 _editPanMarker ? 4 : 0);
}

void ClipEditBase::drawTextMarkers(QPainter *p, QPolygon glyph, ref_ptr<TextMarkerList> markers, LocatorDiff offset)
{
    if (!markers || glyph.size() < 3)
        return;
    for (int i = 0; i < markers->Count(); ++i) {
        const TextMarker *m = markers->Marker(i);
        const int64_t pos = int64_t(m->Locator()) + offset;
        if (pos < _viewStart || pos >= viewEnd())
            continue;
        // The glyph is the method's own copy and moves on from marker to marker; each shift is
        // measured from where point 0 stands now.
        glyph.translate(xOfLocator(LocatorPos(pos)) - glyph.at(0).x(), 0);
        p->drawPolygon(glyph, Qt::WindingFill);
        if (m->Text().isEmpty())
            continue;
        // The glyph's height, from point 2 down to point 0, sets the text box: a height of 12
        // gives t = 4 and o = 8, a box of 8 by 8 pixels. Point 0 must lie below point 2.
        const int h = glyph.at(0).y() - glyph.at(2).y();
        const int t = h / 3, o = (2 * h + 2) / 3;
        const int x0 = glyph.at(0).x(), y1 = glyph.at(1).y();
        const QRect box(QPoint(x0 - t + 1, y1 - t + 1), QPoint(x0 - t + o, y1 - t + o));
        QFont f = p->font();
        // Longer texts get a smaller font: at height 12 one character gives 48 / 8 = 6 pixels,
        // five give 48 / 12 = 4. The floor of 1 is needed because a pixel size of 0 is not valid.
        const unsigned size = unsigned(4 * h) / unsigned(m->Text().length() + 7);
        f.setPixelSize(int(std::max(1u, size)));
        p->save();
        p->setFont(f);
        p->drawText(box, Qt::AlignCenter, m->Text());
        p->restore();
    }
}

// Returns the number of rows to draw. Source, mode and mask are set before rowCount() is asked; an
// unknown mode gives 0 rows.
int ClipEditBase::setupDisplayData(DisplayData *data, ref_ptr<ClipDoc> clip)
{
    data->setSource(clip);
    switch (_channelMode) {
    case Mixed:
        data->setChannelMode(DisplayData::MixedRow);
        data->setChannelMask(~ChannelMask(0));
        return 1;
    case MaskedChannels:
        data->setChannelMode(DisplayData::SeparateRows);
        data->setChannelMask(_showChannelMask);
        return data->rowCount();
    case AllChannels:
        data->setChannelMode(DisplayData::SeparateRows);
        data->setChannelMask(~ChannelMask(0));
        return data->rowCount();
    default:
        return 0;
    }
}

// Stretches each column until it touches its left neighbour, so that steep waveforms show no gaps.
// Each pair holds the lower end first, then the upper. After a column from 60 to 50, one from 40
// to 30 becomes 50 to 30. It works left to right in place, so the neighbour has already been
// stretched.
void ClipEditBase::joinWaveformColumns(QPolygon &segments)
{
    const int pairs = int(segments.size()) / 2;
    for (int k = 1; k < pairs; ++k) {
        QPoint &a = segments[2 * k];
        QPoint &b = segments[2 * k + 1];
        const QPoint &pa = segments[2 * k - 2];
        const QPoint &pb = segments[2 * k - 1];
        a.setY(std::max(a.y(), pb.y()));
        b.setY(std::min(b.y(), pa.y()));
    }
}

void ClipEditBase::drawWaveformPolygon(QPainter *p, QPolygon &segments)
{
    const int pairs = int(segments.size()) / 2;
    if (pairs < 1)
        return;
    // This changes the caller's polygon, not a copy.
    joinWaveformColumns(segments);
    std::vector<QLine> lines;
    lines.reserve(std::size_t(pairs));
    for (int k = 0; k < pairs; ++k)
        lines.emplace_back(segments[2 * k], segments[2 * k + 1]);
    p->drawLines(lines.data(), int(lines.size()));
}

void ClipEditBase::setClipRowLookup(ClipRowLookup lookup)
{
    rowLookup() = std::move(lookup);
}

bool ClipEditBase::canDecodeClip(const QMimeData *mime)
{
    return mime && mime->hasFormat(kClipMimeType);
}

ref_ptr<ClipDoc> ClipEditBase::clipOfDrag(const QMimeData *mime, QObject *source)
{
    // The clip comes from the row the drag started on, never from the drag's bytes.
    if (!canDecodeClip(mime) || !source || !source->parent() || !rowLookup())
        return nullptr;
    // The lookup receives the parent of the drag's source, not the source itself.
    return rowLookup()(source->parent());
}

bool ClipEditBase::acceptsDrag(const QMimeData *mime, QObject *source) const
{
    // Runs the whole lookup on every enter and move event, so the registered function should be
    // quick and change nothing.
    return bool(clipOfDrag(mime, source));
}

bool ClipEditBase::dropClip(const QMimeData *mime, QObject *source)
{
    const ref_ptr<ClipDoc> clip = clipOfDrag(mime, source);
    if (!clip)
        return false;
    // The clip is reported at the view's _locator; the point of the drop event is not passed in.
    emit ClipDrop(_locator, ref_ptr<const ClipDoc>(clip.get()));
    return true;
}

void ClipEditBase::dragEnterEvent(QDragEnterEvent *e)
{
    if (acceptsDrag(e->mimeData(), e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ClipEditBase::dragMoveEvent(QDragMoveEvent *e)
{
    if (acceptsDrag(e->mimeData(), e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ClipEditBase::dropEvent(QDropEvent *e)
{
    if (dropClip(e->mimeData(), e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}
