/*
 * Joins the track view, track heads, marker bar and position bar into one panel and keeps them
 * showing the same stretch of the arrangement. A scroll, zoom, selection or locator change in one
 * child arrives as a signal, is limited to the document where it is a range or position, and is
 * then pushed to the children that display it. The free functions do the arithmetic for document
 * length and view limits. The panel also observes the arrangement, so document events refresh the
 * length and track range. The document length has to be set before a time view is applied, because
 * the limits are read back from the track view.
 */
#include "arranger/ArrangerPanel.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/ArrangerRequestLog.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "doc/markers/MarkerLock.h"

#include <QGridLayout>

#include <algorithm>

namespace {
// Reads the last entry under the list's read lock, so the result is the furthest marker only if
// the list is in position order. A null or empty list gives 0.
int64_t lastMarkerOf(const ref_ptr<TextMarkerList> &list)
{
    if (!list)
        return 0;
    MarkerReadLocker lock(list->lockWord());
    return list->Count() > 0 ? list->Marker(list->Count() - 1)->Locator() : 0;
}
} // namespace

// Takes the furthest of the text markers, CD markers, track ends and track markers, so a marker
// beyond the last track still extends the content. Null tracks are skipped.
LocatorPos arrangementContentLength(const ref_ptr<ArrangerDoc> &arrangement)
{
    if (!arrangement)
        return 0;
    int64_t len = std::max(lastMarkerOf(ref_ptr<TextMarkerList>(arrangement->TextMarkers().get())),
                           lastMarkerOf(ref_ptr<TextMarkerList>(arrangement->CDMarkers().get())));
    for (int i = 0; i < arrangement->TrackCount(); ++i) {
        const ref_ptr<TrackDoc> track = arrangement->Track(i);
        if (!track)
            continue;
        len = std::max<int64_t>(len, track->Length());
        len = std::max(len, lastMarkerOf(track->TextMarkers()));
    }
    // The maximum is built in 64 bits and limited only here, so a large value saturates instead of
    // wrapping negative.
    return LocatorPos(std::clamp<int64_t>(len, 0, INT32_MAX));
}

// Rounds the content up to a step that grows by one minute for every ten minutes of content. At
// 12.5 minutes k is 2, the step is two minutes and the result is 14 minutes. An exact multiple
// still gains a whole step, so an empty arrangement gets one minute.
LocatorDiff arrangementDocLength(const ref_ptr<ArrangerDoc> &arrangement, int sampleRate)
{
    if (!arrangement)
        return 0;
    // Keeps the divisions below from dividing by zero.
    const int64_t rate = std::max(sampleRate, 1);
    const int64_t len = arrangementContentLength(arrangement);
    const int64_t k = len / (600 * rate) + 1;
    const int64_t unit = k * 60 * rate;
    return LocatorDiff(std::min<int64_t>(len + unit - len % unit, INT32_MAX));
}

// Fixes the length first, since the latest allowed start depends on it.
void clampTimeView(LocatorDiff docLength, LocatorPos &start, LocatorDiff &length)
{
    length = length < 100 ? 100 : std::min(length, docLength);
    start = start < 0 ? 0 : LocatorPos(std::min<int64_t>(start, int64_t(docLength) - length));
    // A document shorter than the minimum length of 100 makes the limit above negative; this
    // brings start back to 0.
    start = std::max(start, 0);
}

// Track positions count 1000 units per track. With 5 tracks, start 4500 and length 2000 become
// start 3000, so the view ends exactly at 5000.
void clampTrackView(int trackCount, int &start, int &length)
{
    const int64_t T = int64_t(trackCount) * 1000;
    length = length < 1000 ? 1000 : int(std::min<int64_t>(length, T));
    start = start < 0 ? 0 : int(std::min<int64_t>(start, T - length));
    start = std::max(start, 0);
}

// Allows 26 pixels of height per track: a height of 260 gives 10000, or ten tracks, reduced to
// 4000 if there are only four. The result is at least one track, even for a height of 0.
int fittingTrackLength(int trackCount, int viewHeight)
{
    const int64_t fit = int64_t(std::max(viewHeight, 0)) * 1000 / 26;
    return int(std::max<int64_t>(std::min<int64_t>(int64_t(trackCount) * 1000, fit), 1000));
}

ArrangerPanel::ArrangerPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _view = new ArrangerEdit(this, "tracks");
    _heads = new TrackHeadScrollView(this, "trackHeads");
    _heads->setFixedWidth(180);
    _markerBar = new TextMarkerBar(this, "markerLine");
    _markerBar->setFixedHeight(20);
    _positionBar = new ArrangerPositionBar(this, "timePositionBar");
    _positionBar->setFixedHeight(16);
    // Both bars share the column of the track view, so their time axes have the same width as the
    // tracks.
    layout->addWidget(_markerBar, 0, 1);
    layout->addWidget(_heads, 1, 0);
    layout->addWidget(_view, 1, 1);
    layout->addWidget(_positionBar, 2, 1);
    connect(_heads, &TrackHeadScrollView::trackHeadsMoving, this, &ArrangerPanel::trackHeadsMoving);
    connect(_heads, &TrackHeadScrollView::setLocator, this, &ArrangerPanel::locatorChanged);
    connect(_positionBar, &PositionBar::ViewChanged, this, &ArrangerPanel::timeViewChanged);
    connect(_markerBar, &TimeViewBase::ViewChanged, this, &ArrangerPanel::timeViewChanged);
    connect(_markerBar, &TimeViewBase::LocatorChanged, this, &ArrangerPanel::locatorChanged);
    connect(_markerBar, &TimeViewBase::LocatorChangedFinished, this, &ArrangerPanel::locatorChanged);
    connect(_markerBar, &TimeViewBase::SelectionChanged, this, &ArrangerPanel::selectionChanged);
    connect(_view, &TimeViewBase::SelectionChanged, this, &ArrangerPanel::selectionChanged);
    connect(_view, &TimeViewBase::ViewChanged, this, &ArrangerPanel::timeViewChanged);
    connect(_view, &ArrangerEdit::changeTrackView, this, &ArrangerPanel::trackViewChanged);
    connect(_view, &TimeViewBase::LocatorChanged, this, &ArrangerPanel::locatorChanged);
    connect(_view, &TimeViewBase::LocatorChangedFinished, this, &ArrangerPanel::locatorChanged);
    // No control runs the edit requests yet: the log shows what they would be.
    const auto logLine = [](const QString &line) { logMessage("arranger: %s", qPrintable(line)); };
    // Returns the member at the time of the call, so a later setArrangement needs no new
    // connections.
    const auto arrangement = [this] { return _arrangement; };
    arrangerlog::connectRequests(_view, this, logLine, false);
    arrangerlog::connectMarkerBar(_markerBar, arrangement, this, logLine);
    arrangerlog::connectTrackHeads(_heads, arrangement, this, logLine);
    connect(_view, &ArrangerEdit::resized, this, [this](const QSize &) {
        if (!_arrangement)
            return;
        // The first real size shows the whole document with as many tracks as fit.
        if (!_placed && _view->height() > 0) {
            _placed = true;
            trackViewChanged(0, fittingTrackLength(_arrangement->TrackCount(), _view->height()));
            timeViewChanged(0, _view->docLength());
            return;
        }
        // Later resizes keep the visible track range, but go through trackViewChanged again so the
        // heads receive the current track height.
        trackViewChanged(_view->trackViewStart(), _view->trackViewLength());
    });
}

ArrangerPanel::~ArrangerPanel()
{
    // The arrangement may outlive the panel and must not keep a destroyed observer.
    if (_arrangement)
        _arrangement->detach(this);
}

// Moves the observer registration from the old arrangement to the new one, hands the document to
// the children and then resets the view to the start. Null is accepted and empties the panel.
void ArrangerPanel::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    if (_arrangement)
        _arrangement->detach(this);
    _arrangement = arrangement;
    if (_arrangement)
        _arrangement->attach(this);
    _view->setArrangement(arrangement);
    _heads->setArrangement(arrangement);
    if (arrangement) {
        _markerBar->setMarkerLists(arrangement->TextMarkers(), _view->textMarkerColor());
        _markerBar->addMarkerList(arrangement->CDMarkers(), _view->CDMarkerColor());
    } else {
        _markerBar->setMarkerLists(nullptr, QColor());
    }
    _trackCount = arrangement ? arrangement->TrackCount() : 0;
    updateDocLength();
    // Without a height yet, the track range set below is only provisional, and the resize handler
    // places the view once a height is known.
    _placed = arrangement && _view->height() > 0;
    if (!arrangement) {
        // The limits turn this into start 0 and length 100.
        timeViewChanged(0, 0);
        return;
    }
    trackViewChanged(0, fittingTrackLength(_trackCount, _view->height()));
    timeViewChanged(0, _view->docLength());
}

// A removal event drops the reference and stops there. Any other event recomputes the length, and
// the track range is reapplied only when the count differs from the cached one.
int ArrangerPanel::notify(ObservedSubject *subject, Event *event)
{
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (_arrangement)
            _arrangement->detach(this);
        _arrangement = nullptr;
        return 0;
    }
    updateDocLength();
    if (_arrangement && _arrangement->TrackCount() != _trackCount) {
        _trackCount = _arrangement->TrackCount();
        trackViewChanged(_view->trackViewStart(), _view->trackViewLength());
    }
    return 0;
}

void ArrangerPanel::updateDocLength()
{
    const LocatorDiff D = arrangementDocLength(_arrangement, ::sampleRate());
    if (D != _view->docLength())
        _view->setDocLength(D);
    _positionBar->setDocLength(D);
    _markerBar->setLength(D);
}

void ArrangerPanel::timeViewChanged(LocatorPos start, LocatorDiff length)
{
    clampTimeView(_view->docLength(), start, length);
    _view->setView(start, length);
    _markerBar->setView(start, length);
    _positionBar->setView(start, length);
}

// Does nothing without tracks, so the previous range stays.
void ArrangerPanel::trackViewChanged(int start, int length)
{
    const int n = _arrangement ? _arrangement->TrackCount() : 0;
    if (n == 0)
        return;
    clampTrackView(n, start, length);
    _view->setTrackView(start, length);
    // Converts track units to pixels, using the track height as it stands after the new range is
    // set. The product is formed in 64 bits to avoid overflow.
    _heads->setTrackGeometry(int(int64_t(start) * _view->trackHeight() / 1000), _view->trackHeight());
}

// Inverse of the conversion in trackViewChanged: with tracks 52 pixels high, y 130 becomes 2500,
// the middle of the third track. The horizontal value is ignored.
void ArrangerPanel::trackHeadsMoving(int, int y)
{
    const int h = std::max(_view->trackHeight(), 1);
    trackViewChanged(int(int64_t(y) * 1000 / h), _view->trackViewLength());
}

void ArrangerPanel::selectionChanged(LocatorPos start, LocatorDiff length)
{
    _view->setSelection(start, length);
    _markerBar->setSelection(start, length);
}

// Serves both the running and the finished locator signals, so all three displays follow during a
// drag as well.
void ArrangerPanel::locatorChanged(LocatorPos pos)
{
    const LocatorPos p = std::clamp<LocatorPos>(pos, 0, _view->docLength());
    _view->setLocator(p);
    _markerBar->setLocator(p);
    _positionBar->setLocator(p);
}
