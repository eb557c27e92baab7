/*
 * Holds the arranger view's state and converts between document and screen: sample positions to x,
 * track positions in thousandths of a track to y, and envelope gains to heights within a track.
 * The mappings share the view's start, length and track height, which setTrackView and the setters
 * keep above zero where they are divided by. setArrangement attaches the view as an observer, and
 * notify then drops cached waveforms and track data before asking for a repaint. Selection, edit,
 * preview and hanging clips are held by reference, so clips leaving the document have to be taken
 * out through forgetClip or forgetRemovedClips. Snapping works on these mappings, so its reach
 * follows the zoom.
 */
#include "arranger/ArrangerEdit.h"

#include "basic/levels.h"
#include "basic/timetext.h"
#include "doc/markers/MarkerLock.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/DisplayData.h"

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The limit of 2^30 rather than the int maximum leaves callers room to add offsets or widths
// without overflow.
int toPixel(int64_t v)
{
    return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative position.
LocatorPos toPos(int64_t v)
{
    return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

// The ARGB format keeps the colour's alpha, so a half-transparent colour gives a tile that lets
// the clip beneath show through.
QPixmap colorTile(const QColor &colour)
{
    QImage tile(64, 64, QImage::Format_ARGB32);
    tile.fill(colour);
    return QPixmap::fromImage(tile);
}

ArrangerEdit::ArrangerEdit(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : TimeViewBase(parent, name, flags)
{
    // This view maps positions over its whole width.
    setBorderWidthLR(0);
    // With these two attributes Qt does not clear the widget before painting, so the paint code
    // has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setAcceptDrops(true);
    _trackColor = Qt::black;
    _clipColor = Qt::gray;
    _waveColor = Qt::yellow;
    _textMarkerColor = Qt::cyan;
    _CDMarkerColor = QColor(Qt::cyan).darker(200);
    _selectClipColor = QColor(Qt::blue).darker(150);
    _frozenClipColor = QColor(Qt::gray).darker(150);
    _selectFrozenClipColor = QColor(Qt::blue).darker(200);
    _dragClipColor = QColor(Qt::blue).lighter(150);
    _titleBackColor = QColor(32, 32, 32, 128);
    _xfadeColor = Qt::blue;
    _fadeColor = Qt::green;
    _overlapColor = Qt::red;
    _duckEditColor = Qt::red;
    _otoneBackColor = QColor(Qt::blue).darker(250);
    _mutedBackColor = QColor(Qt::gray).darker(250);
    _mutedClipColor = QColor(4, 4, 4, 96);
    _mutedWaveColor = Qt::darkGray;
    _mutedOtoneColor = QColor(Qt::blue).lighter(150);
    _extraColor = QColor(Qt::cyan).darker(250);
    // The tiles are derived from the two colours, so they are built after them. The setters of
    // these colours rebuild them.
    _titleTile = colorTile(_titleBackColor);
    _mutedTile = colorTile(_mutedClipColor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    _autoScroll = std::make_unique<DragAutoScroll>(this);
}

ArrangerEdit::~ArrangerEdit()
{
    // The arrangement may outlive the view and must not notify a destroyed observer.
    if (_arrangement)
        _arrangement->detach(this);
    _dropQueue.clear();
}

// The order matters: an open gesture is ended while the old arrangement is still set, then the
// view detaches from the old one before the pointer is replaced. Passing the current arrangement
// again just detaches and reattaches.
void ArrangerEdit::setArrangement(ref_ptr<ArrangerDoc> arrangement)
{
    // A gesture whose arrangement goes away commits what it did; nothing more is sent.
    if (_editMode >= 9 && _editMode <= 27 && arrangement != _arrangement) {
        // Reset before the signal, so a slot that calls back into the view finds no gesture
        // running.
        _editMode = 0;
        emit endCommandGroup(false);
    }
    if (_arrangement)
        _arrangement->detach(this);
    _arrangement = arrangement;
    _trackCache.clear();
    _waveRows.clear();
    if (_arrangement) {
        _arrangement->attach(this);
    } else {
        // Without an arrangement these references would only keep clips alive that the view can no
        // longer show.
        _editClip = nullptr;
        _duckClip = nullptr;
        _selectedClips.clear();
        _previewClips.clear();
        _hangingClips.clear();
        _editMode = 0;
    }
    update();
}

int ArrangerEdit::notify(ObservedSubject *subject, Event *event)
{
    // Whatever changed may change a waveform (regions, gain, envelopes, the ducking).
    _waveRows.clear();
    // A change deep in the document arrives as nested child events. The walk goes inwards until it
    // meets a track and drops only that track's cache entry; an event that is no child change ends
    // it.
    for (Event *e = event; e;) {
        auto *child = dynamic_cast<ChildChangedEvent *>(e);
        if (!child)
            break;
        if (auto *track = dynamic_cast<TrackDoc *>(child->child())) {
            _trackCache.erase(track->uid());
            break;
        }
        e = child->childEvent();
    }
    // The arrangement itself is going away, so the view lets go of it. setArrangement already
    // repaints, hence the early return.
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event) && _arrangement &&
        subject == static_cast<ObservedSubject *>(_arrangement.get())) {
        setArrangement(nullptr);
        return 0;
    }
    // Tracks come and go: their envelopes are rebuilt from what is there now.
    if (dynamic_cast<AddedTrackEvent *>(event) || dynamic_cast<RemoveTrackEvent *>(event) ||
        dynamic_cast<RemovedTrackEvent *>(event))
        _trackCache.clear();
    doUpdate(false);
    return 0;
}

LocatorDiff ArrangerEdit::docLength() const
{
    // The stored length is a long, which can be wider than 32 bits, so it is limited when read
    // rather than when set.
    return LocatorDiff(std::clamp<long>(_docLength, 0, INT32_MAX));
}

int ArrangerEdit::xOfLocator(LocatorPos s) const
{
    return xAt(s);
}

// Position and view start are rounded to pixels separately and then subtracted, which fixes the
// pixel grid to the document and keeps distances from jittering while scrolling. With 800 pixels
// for 80000 samples and a start of 100, sample 1000 rounds to 10, the start to 1, and x is 9. A
// view of length 0 puts everything in the middle.
int ArrangerEdit::xAt(int64_t s) const
{
    const int64_t W = std::max(width(), 0);
    const int64_t N = _viewLength;
    if (N == 0)
        return int(W / 2);
    auto R = [&](int64_t v) { return (v * W + N / 2) / N; };
    return toPixel(R(s) - R(_viewStart));
}

// The inverse of xAt, using the same rounded view start. With the numbers given there, x = 9 leads
// to (9 + 1) * 80000 / 800 = 1000.
LocatorPos ArrangerEdit::locatorAtX(int x) const
{
    const int64_t W = std::max(width(), 0);
    const int64_t N = _viewLength;
    if (W == 0 || N == 0)
        return 0;
    const int64_t F = (int64_t(_viewStart) * W + N / 2) / N;
    return toPos(((int64_t(x) + F) * N) / W);
}

void ArrangerEdit::setStopLocator(LocatorPos pos)
{
    TimeViewBase::setStopLocator(pos);
}

// Start and length are in thousandths of a track. A view 400 pixels high showing a length of 4000
// has four tracks of 100 pixels each.
void ArrangerEdit::setTrackView(int start, int length)
{
    _trackViewStart = std::max(start, 0);
    _trackViewLength = std::max(length, 1);
    // A view of (almost) no height (before the first resize, in a collapsed splitter) still
    // keeps a row height the mappings can divide by.
    const int64_t h = height() < 5 ? 5 : int64_t(height()) * 1000 / _trackViewLength;
    _trackHeight = int(std::clamp<int64_t>(h, 5, INT32_MAX));
    doUpdate(false);
}

// With a view start of 500 and a track height of 100, track 2 begins at (1500 * 100 + 500) / 1000
// = 150. The 500 added rounds to the nearest pixel.
int ArrangerEdit::trackTop(int track) const
{
    return toPixel(((int64_t(track) * 1000 - _trackViewStart) * _trackHeight + 500) / 1000);
}

int ArrangerEdit::yOfTrackPos(int trackPos) const
{
    return toPixel(((int64_t(trackPos) - _trackViewStart) * _trackHeight + 500) / 1000);
}

// The inverse of yOfTrackPos: with start 500 and height 100, y = 150 gives 1500 + 500 = 2000, the
// top of track 2.
int ArrangerEdit::trackPosAtY(int y) const
{
    const int64_t H = std::max(_trackHeight, 1);
    return toPos((int64_t(y) * 1000 + H / 2) / H + _trackViewStart);
}

// Expects y counted from the track's top, with a margin of 2 pixels above and below. The gain is
// the square of the height: in a track of 104 pixels, y = 52 is halfway and gives 0.25. Points in
// the margins or beyond give 1 or 0.
float ArrangerEdit::envelopeGainAtY(int y) const
{
    const double span = std::max(_trackHeight - 4, 1);
    const double g = std::clamp(1.0 - (double(y) - 2.0) / span, 0.0, 1.0);
    return float(g * g);
}

// Takes the square root to undo the squaring, and the upper margin is not included: gain 0.25 in a
// track of 104 pixels gives 50. Gains above 1 are drawn as 1, and a NaN or infinite gain as 0.
int ArrangerEdit::envelopeYOfGain(float gain) const
{
    const double g = std::isfinite(gain) ? std::clamp(double(gain), 0.0, 1.0) : 0.0;
    return int((1.0 - std::sqrt(g)) * (_trackHeight - 4));
}

// Reports the last mouse point in document units. Either pointer may be null, and both targets
// stay untouched when no gesture is running.
bool ArrangerEdit::dragPosition(int *pos, int *trackPos) const
{
    if (_editMode == 0)
        return false;
    if (pos)
        *pos = locatorAtX(_mouseX);
    if (trackPos)
        *trackPos = trackPosAtY(_mouseY);
    return true;
}

// Hidden markers do not attract: only the kinds currently shown are offered for snapping.
TextMarkerLists ArrangerEdit::markerListsForSnap() const
{
    TextMarkerLists lists;
    if (!_arrangement)
        return lists;
    if (_showMarker)
        lists.append(ref_ptr<TextMarkerList>(_arrangement->TextMarkers().get()));
    if (_showCDMarkers)
        lists.append(ref_ptr<TextMarkerList>(_arrangement->CDMarkers().get()));
    return lists;
}

// Returns the nearest candidate closer than 5 pixels, or the position unchanged. A track of -1
// searches all tracks, and a track number beyond the last one finds no clips.
LocatorPos ArrangerEdit::snapPosition(const TextMarkerLists &lists, LocatorPos pos, bool toMarkers, bool toStarts,
                                      bool toEnds, const MarkerRef &excludedMarker, int track,
                                      const ClipDocList *excludedClips, bool *snapped, MarkerRef *foundMarker) const
{
    if (snapped)
        *snapped = false;
    if (!_arrangement || (!toMarkers && !toStarts && !toEnds))
        return pos;
    // The reach is 5 pixels in samples, and the search starts with a candidate at just that
    // distance. At 100 samples per pixel, position 1000 has a reach of 500: a marker at 1400 wins,
    // one at 1500 does not.
    const int64_t first = locatorAtX(xOfLocator(pos) + 5);
    const int64_t reach = first - pos;
    int64_t best = first;
    auto offer = [&](int64_t candidate) {
        // Strictly nearer, so at equal distance the earlier offer stays: the locator before
        // markers, and markers before clip edges.
        if (std::llabs(candidate - pos) < std::llabs(best - pos)) {
            best = candidate;
            return true;
        }
        return false;
    };
    if (toMarkers) {
        // An excluded index of -2 stands for the locator, which is then not offered.
        if (excludedMarker.index != -2)
            offer(_locator);
        for (const ref_ptr<TextMarkerList> &list : lists) {
            if (!list)
                continue;
            // Held while this list is counted and read, and given back before the next list is
            // locked.
            MarkerReadLocker lock(list->lockWord());
            for (int i = 0; i < list->Count(); ++i) {
                if (excludedMarker.list == list && excludedMarker.index == i)
                    continue;
                if (offer(list->Marker(i)->Locator()) && foundMarker)
                    *foundMarker = MarkerRef(i, list);
            }
        }
    }
    if (toStarts || toEnds) {
        const int n = _arrangement->TrackCount();
        for (int t = track >= 0 ? track : 0; t < n && (track < 0 || t == track); ++t) {
            const ref_ptr<TrackDoc> tr = _arrangement->Track(t);
            if (!tr)
                continue;
            for (int k = 0; k < tr->ClipCount(); ++k) {
                const ref_ptr<ClipDoc> clip = tr->Clip(k);
                // Callers pass the clips being moved here, which would otherwise snap to their own
                // edges.
                if (!clip || (excludedClips && excludedClips->find(clip) >= 0))
                    continue;
                const int64_t start = tr->ClipLocator(k);
                if (toStarts)
                    offer(start);
                if (toEnds)
                    offer(start + clip->Length());
            }
        }
    }
    // If nothing was nearer, best is still the starting candidate at exactly the reach, and the
    // test fails.
    if (std::llabs(best - pos) < reach) {
        if (snapped)
            *snapped = true;
        return toPos(best);
    }
    return pos;
}

QString ArrangerEdit::clipTipText(const QPoint &p) const
{
    if (!_arrangement)
        return QString();
    const ref_ptr<ClipDoc> clip = clipAt(p);
    if (!clip)
        return QString();
    return clip->Title() + QStringLiteral("\n Länge ") + formatTime(clip->Length(), 0, false) +
           QStringLiteral("\n Verstärkung ") + QString::number(linearToDb(clip->Gain()), 'f', 1) +
           QStringLiteral(" dB");
}

bool ArrangerEdit::isSelected(const ClipDoc *clip) const
{
    for (const ref_ptr<ClipDoc> &c : _selectedClips)
        if (c.get() == clip)
            return true;
    return false;
}

// Null entries and clips already selected are skipped, so a clip is in the selection once at most.
void ArrangerEdit::setSelectedClips(const ClipDocList &clips, bool replace)
{
    if (replace)
        _selectedClips.clear();
    for (const ref_ptr<ClipDoc> &c : clips)
        if (c && !isSelected(c.get()))
            _selectedClips.append(c);
    doUpdate(false);
}

// Selected clips that are on no track are not counted, and null outputs are skipped.
void ArrangerEdit::countSelectedClipStates(int *frozen, int *duckMaster, int *underLocator, int *muted) const
{
    int f = 0, d = 0, u = 0, m = 0;
    if (_arrangement) {
        for (const ref_ptr<ClipDoc> &c : _selectedClips) {
            int k = -1;
            const int t = _arrangement->findTrackOfClip(c.get(), &k);
            const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
            if (!track || k < 0 || k >= track->ClipCount())
                continue;
            f += track->isClipFrozen(k) ? 1 : 0;
            d += track->isDuckMaster(k) ? 1 : 0;
            m += track->isClipMuted(k) ? 1 : 0;
            const int64_t start = track->ClipLocator(k);
            // Both edges are excluded: a clip from 1000 to 1500 counts for a locator at 1200, but
            // not at 1000 or 1500.
            if (start < _locator && start + c->Length() > _locator)
                ++u;
        }
    }
    if (frozen)
        *frozen = f;
    if (duckMaster)
        *duckMaster = d;
    if (underLocator)
        *underLocator = u;
    if (muted)
        *muted = m;
}

// Checks the references against the current tracks, for use after changes that may have removed
// several clips. The loop runs backwards because removeAt shifts the entries behind it.
void ArrangerEdit::forgetRemovedClips()
{
    if (!_arrangement)
        return;
    auto onTrack = [&](const ref_ptr<ClipDoc> &c) { return c && _arrangement->findTrackOfClip(c.get()) >= 0; };
    for (int i = _selectedClips.count() - 1; i >= 0; --i)
        if (!onTrack(_selectedClips.at(i)))
            _selectedClips.removeAt(i);
    if (_editClip && !onTrack(_editClip))
        _editClip = nullptr;
    if (_duckClip && !onTrack(_duckClip))
        _duckClip = nullptr;
    // Preview clips need not be on any track, so the test above cannot sort them. The next drag
    // event fills the list again.
    _previewClips.clear();
}

// Takes one clip out of every list the view keeps, whether or not it is still on a track. The
// loops do not stop at the first match, as a list may hold the clip twice.
void ArrangerEdit::forgetClip(ref_ptr<ClipDoc> clip)
{
    if (_editClip == clip)
        _editClip = nullptr;
    if (_duckClip == clip)
        _duckClip = nullptr;
    for (ClipDocList *list : {&_selectedClips, &_previewClips, &_hangingClips})
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->at(i) == clip)
                list->removeAt(i);
    // A queued placement loses the clip too; one left without clips sends nothing.
    for (auto &record : _dropQueue)
        for (int i = record->clips.count() - 1; i >= 0; --i)
            if (record->clips.at(i) == clip)
                record->clips.removeAt(i);
}

void ArrangerEdit::setDuckClip(ref_ptr<ClipDoc> clip)
{
    _duckClip = clip;
    doUpdate(false);
}

void ArrangerEdit::setOtoneTrack(int track)
{
    _otoneTrack = track;
    update();
}

void ArrangerEdit::setShowCDMarkers(bool on)
{
    _showCDMarkers = on;
    update();
}

// Clips collect here until placeHangingClips queues them together. Nothing is repainted;
// previewHangingClips does that once it has a position.
void ArrangerEdit::addDropClip(ref_ptr<ClipDoc> clip)
{
    _hangingClips.append(clip);
}

void ArrangerEdit::clearDropClips()
{
    _hangingClips.clear();
}

bool ArrangerEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        QRect r;
        const QString text = _arrangement ? clipTipText(help->pos()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        // The second lookup is for the clip's rectangle. Qt hides the tip again when the mouse
        // leaves it.
        clipAt(help->pos(), &r);
        QToolTip::showText(help->globalPos(), text, this, r);
        return true;
    }
    return TimeViewBase::event(e);
}

void ArrangerEdit::resizeEvent(QResizeEvent *e)
{
    TimeViewBase::resizeEvent(e);
    // With updates off, the window is rearranging its panes (a layout switch): the sizes the
    // view passes through on the way are not reported, or the tracks would be fitted to a
    // height they only had for a moment. The size it ends with is reported once the
    // rearranging is over.
    if (!updatesEnabled()) {
        // Several resizes during one rearrangement lead to a single report. The timer fires once
        // control is back in the event loop, and size() is read only then. With the view as its
        // context, the call is dropped if the view is destroyed first.
        if (!_resizeReportDue) {
            _resizeReportDue = true;
            QTimer::singleShot(0, this, [this] {
                _resizeReportDue = false;
                emit resized(size());
            });
        }
        return;
    }
    emit resized(e->size());
}

// Properties: every setter but the snapping and single-clip switches repaints.
void ArrangerEdit::setTrackHeight(int h)
{
    // The mappings divide by it.
    _trackHeight = std::max(h, 5);
    update();
}

void ArrangerEdit::setTrackSpace(int s)
{
    _trackSpace = std::max(s, 0);
    update();
}

void ArrangerEdit::setDocLength(long length)
{
    // Stored as given; docLength() limits it to the valid range.
    _docLength = length;
    update();
}

// Generates setters that only store and repaint. A colour that also feeds a tile needs a setter of
// its own, as the two below.
#define RM_ARRANGER_COLOUR_SETTER(Name, member)                                                                       \
    void ArrangerEdit::Name(const QColor &c)                                                                           \
    {                                                                                                                  \
        member = c;                                                                                                    \
        update();                                                                                                      \
    }
RM_ARRANGER_COLOUR_SETTER(setTrackColor, _trackColor)
RM_ARRANGER_COLOUR_SETTER(setClipColor, _clipColor)
RM_ARRANGER_COLOUR_SETTER(setWaveColor, _waveColor)
RM_ARRANGER_COLOUR_SETTER(setTextMarkerColor, _textMarkerColor)
RM_ARRANGER_COLOUR_SETTER(setCDMarkerColor, _CDMarkerColor)
RM_ARRANGER_COLOUR_SETTER(setSelectClipColor, _selectClipColor)
RM_ARRANGER_COLOUR_SETTER(setFrozenClipColor, _frozenClipColor)
RM_ARRANGER_COLOUR_SETTER(setSelectFrozenClipColor, _selectFrozenClipColor)
RM_ARRANGER_COLOUR_SETTER(setDragClipColor, _dragClipColor)
RM_ARRANGER_COLOUR_SETTER(setXFadeColor, _xfadeColor)
RM_ARRANGER_COLOUR_SETTER(setFadeColor, _fadeColor)
RM_ARRANGER_COLOUR_SETTER(setOverlapColor, _overlapColor)
RM_ARRANGER_COLOUR_SETTER(setDuckEditColor, _duckEditColor)
RM_ARRANGER_COLOUR_SETTER(setOtoneBackColor, _otoneBackColor)
RM_ARRANGER_COLOUR_SETTER(setMutedBackColor, _mutedBackColor)
RM_ARRANGER_COLOUR_SETTER(setMutedWaveColor, _mutedWaveColor)
RM_ARRANGER_COLOUR_SETTER(setMutedOtoneColor, _mutedOtoneColor)
#undef RM_ARRANGER_COLOUR_SETTER

void ArrangerEdit::setTitleBackColor(const QColor &c)
{
    // Colour and tile must change together, or painting from the tile would go on showing the old
    // colour.
    _titleBackColor = c;
    _titleTile = colorTile(c);
    update();
}

void ArrangerEdit::setMutedClipColor(const QColor &c)
{
    _mutedClipColor = c;
    _mutedTile = colorTile(c);
    update();
}

void ArrangerEdit::setShowWaveForm(int mode)
{
    _showWaveForm = mode;
    update();
}

void ArrangerEdit::setShowMarker(bool on)
{
    // This also affects editing: markerListsForSnap leaves the text markers out while they are
    // hidden.
    _showMarker = on;
    update();
}

void ArrangerEdit::setShowFades(bool on)
{
    _showFades = on;
    update();
}

void ArrangerEdit::setShowDuck(bool on)
{
    _showDuck = on;
    update();
}
