// The arranger's navigation: zoom presets around the locator, locator jumps and scrolling,
// the time selection from the locator, the loop modes, clip-to-clip jumps, the snapped
// locator move and the O-Ton blocks the locator keeps to in O-Ton mode.

#include "arranger/ArrangerCdTracks.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/gui/guiscale.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/track/TrackDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/PositionBar.h"

#include <algorithm>
#include <climits>

// Walks forward over each clip that starts before the running end, so overlapping clips merge and
// a clip starting exactly at the end opens the next block. On return i is the first clip after the
// block, or ClipCount() if none follows. This needs the clips ordered by start. With clips 0..100,
// 80..150 and 150..200 and i = 0 it returns 150 and leaves i at 2. An index outside the track
// returns 0 and keeps i.
LocatorPos otoneBlockEnd(const TrackDoc &track, int &i)
{
    if (i < 0 || i >= track.ClipCount())
        return 0;
    int64_t end = int64_t(track.ClipLocator(i)) + track.Clip(i)->Length();
    for (++i; i < track.ClipCount() && track.ClipLocator(i) < end; ++i)
        end = std::max<int64_t>(end, int64_t(track.ClipLocator(i)) + track.Clip(i)->Length());
    // The sum is made in 64 bits and capped here, since a start plus a length can exceed what a
    // locator holds.
    return LocatorPos(std::min<int64_t>(end, INT32_MAX));
}

// Steps back as long as the preceding clip ends after the start found so far; one that ends
// exactly there is a different block. With clips 0..100 and 80..150, i = 1 gives 0. An index
// outside the track counts as the nearest clip.
LocatorPos otoneBlockStart(const TrackDoc &track, int i)
{
    if (track.ClipCount() == 0)
        return 0;
    i = std::clamp(i, 0, track.ClipCount() - 1);
    int64_t start = track.ClipLocator(i);
    while (i > 0) {
        --i;
        if (start >= int64_t(track.ClipLocator(i)) + track.Clip(i)->Length())
            break;
        start = std::min<int64_t>(start, track.ClipLocator(i));
    }
    return LocatorPos(start);
}

// Gives -1 for a track without clips, which scrollLeft takes as no move. If the clip found does
// not start before pos, the search goes one clip back, so repeated calls move on instead of
// staying at the same start; at the first clip they stay there.
LocatorPos prevOtoneBlockStart(const TrackDoc &track, LocatorPos pos)
{
    const int n = track.ClipCount();
    if (n == 0)
        return -1;
    int i = track.clipIndexAt(pos);
    if (i < 0 || i >= n)
        i = n - 1;
    else if (track.ClipLocator(i) >= pos && i > 0)
        --i;
    return otoneBlockStart(track, i);
}

// One setting, arrangerSnapSample, fills two of the snap arguments, so both follow the same
// toggle.
LocatorPos MTArrangerControl::snapLocator(LocatorPos pos) const
{
    if (!_tracks || !_host)
        return pos;
    const MTSettings &s = _host->settings();
    return _tracks->snapPosition(_tracks->markerListsForSnap(), pos, s.arrangerSnapMarker, s.arrangerSnapSample,
                                 s.arrangerSnapSample, MarkerRef(), -1, nullptr);
}

// A position at or before the start of the clip found gives that start; one further inside goes on
// to the next block, and after the last block to the first clip. With blocks 0..100 and 200..300,
// position 50 gives 200 and 250 gives 0.
LocatorPos MTArrangerControl::otoneLocator(LocatorPos pos) const
{
    if (!otoneMode() || !_doc)
        return pos;
    const ref_ptr<TrackDoc> track = _doc->Track(_tracks->otoneTrack());
    if (!track || track->ClipCount() == 0)
        return pos;
    int i = track->clipIndexAt(pos);
    if (i >= 0 && i < track->ClipCount()) {
        if (pos > track->ClipLocator(i)) {
            // Called only for its effect on i, which moves on to the first clip of the next block.
            otoneBlockEnd(*track, i);
            if (i >= track->ClipCount())
                i = 0;
        }
    } else {
        i = 0;
    }
    return track->ClipLocator(i);
}

void MTArrangerControl::moveLocatorSnapped(LocatorPos pos)
{
    // The O-Ton rule comes last, so in that mode the result is a clip start whatever the snapping
    // chose.
    const LocatorPos p =
        otoneLocator(snapLocator(std::clamp<LocatorPos>(pos, 0, LocatorPos(std::max<LocatorDiff>(docLength(), 0)))));
    // During playback followPlayback keeps writing the play position to _locator, so the target is
    // stored as the stop locator instead.
    if (_playing) {
        if (_tracks)
            _tracks->setStopLocator(p);
        return;
    }
    _locator = p;
    showLocator();
    emit LocatorChanged(_locator);
    // Holding Ctrl moves the cutters along for this one move even with the setting off.
    if (_host && (_host->settings().arrangerSyncLocator || (keyboardModifiers() & Qt::ControlModifier)))
        _host->syncCutterLocators(p);
}

ref_ptr<ClipDoc> MTArrangerControl::nearestClipStart(LocatorPos pos, LocatorDiff range) const
{
    if (!_doc)
        return nullptr;
    return arrangercd::nearestClipStart(*_doc, pos, range, _tracks ? _tracks->selectedClips() : ClipDocList());
}

int MTArrangerControl::zoomComplete()
{
    timeViewChanged(0, _doc ? docLength() : 0);
    return 0;
}

int MTArrangerControl::jumpToLocator()
{
    // The current view length is kept, so only the position changes and the zoom stays.
    const LocatorDiff v = _timePositionBar ? _timePositionBar->viewLength() : 0;
    timeViewChanged(LocatorPos(int64_t(_locator) - v / 2), v);
    return 0;
}

namespace {

LocatorDiff seconds(int s)
{
    // Multiplied in 64 bits before the cap. At 48000 Hz, 300 seconds are 14400000 samples.
    return LocatorDiff(std::min<int64_t>(int64_t(s) * Globals::AudioConfig().sampleRate(), INT32_MAX));
}

} // namespace

int MTArrangerControl::zoom300s()
{
    // Half the span lies before the locator: at 48000 Hz and locator 20000000 the view starts at
    // 12800000. Near the beginning the start passed on is negative.
    timeViewChanged(LocatorPos(int64_t(_locator) - seconds(300) / 2), seconds(300));
    return 0;
}

int MTArrangerControl::zoom60s()
{
    timeViewChanged(LocatorPos(int64_t(_locator) - seconds(60) / 2), seconds(60));
    return 0;
}

int MTArrangerControl::zoom30s()
{
    timeViewChanged(LocatorPos(int64_t(_locator) - seconds(30) / 2), seconds(30));
    return 0;
}

int MTArrangerControl::zoom10s()
{
    timeViewChanged(LocatorPos(int64_t(_locator) - seconds(10) / 2), seconds(10));
    return 0;
}

int MTArrangerControl::zoom2s()
{
    timeViewChanged(LocatorPos(int64_t(_locator) - seconds(1)), seconds(2));
    return 0;
}

int MTArrangerControl::setLocatorToSelectionStart()
{
    // A negative length means no selection, as clearSelection sets it; an empty selection of
    // length 0 still has a start to go to.
    if (_selectionLength >= 0)
        moveLocatorByHotkey(_selectionStart);
    return 0;
}

int MTArrangerControl::setLocatorToSelectionEnd()
{
    if (_selectionLength >= 0)
        moveLocatorByHotkey(LocatorPos(std::min<int64_t>(int64_t(_selectionStart) + _selectionLength, INT32_MAX)));
    return 0;
}

int MTArrangerControl::setLocatorToStart()
{
    moveLocatorByHotkey(0);
    return 0;
}

int MTArrangerControl::setLocatorToEnd()
{
    moveLocatorByHotkey(_doc ? LocatorPos(docLength()) : 0);
    return 0;
}

// Keeps the old end: with 100..300 selected and the locator at 200, the result is 200 with length
// 100. A locator past the old end gives an empty selection at the locator.
int MTArrangerControl::setSelectionStartToLocator()
{
    const int64_t end = int64_t(_selectionStart) + _selectionLength;
    selectionChanged(_locator, LocatorDiff(std::max<int64_t>(end, _locator) - _locator));
    return 0;
}

int MTArrangerControl::setSelectionEndToLocator()
{
    // The old start is kept only if it is valid and before the locator. Start 100 and locator 250
    // give length 150; start 300 gives an empty selection at 250.
    const LocatorPos s = _selectionStart >= 0 && _selectionStart < _locator ? _selectionStart : _locator;
    selectionChanged(s, _locator - s);
    return 0;
}

int MTArrangerControl::scrollLeft()
{
    // O-Ton mode needs its own way back: moveLocatorByHotkey runs otoneLocator, which would carry
    // a small step back into a block forward again.
    if (otoneMode() && _doc) {
        const ref_ptr<TrackDoc> track = _doc->Track(_tracks->otoneTrack());
        const LocatorPos p = track ? prevOtoneBlockStart(*track, _locator) : -1;
        if (p >= 0)
            moveLocatorByHotkey(p);
        return 0;
    }
    // A fiftieth of the view, but at least 1, so a view shorter than 50 still moves.
    const LocatorDiff step = std::max<LocatorDiff>(_timePositionBar ? _timePositionBar->viewLength() / 50 : 1, 1);
    const int64_t end = _doc ? docLength() : 0;
    moveLocatorByHotkey(LocatorPos(std::clamp<int64_t>(int64_t(_locator) - step, 0, end)));
    return 0;
}

// No O-Ton branch is needed here, because otoneLocator already carries a position past a block
// start on to the next block.
int MTArrangerControl::scrollRight()
{
    const LocatorDiff step = std::max<LocatorDiff>(_timePositionBar ? _timePositionBar->viewLength() / 50 : 1, 1);
    const int64_t end = _doc ? docLength() : 0;
    moveLocatorByHotkey(LocatorPos(std::clamp<int64_t>(int64_t(_locator) + step, 0, end)));
    return 0;
}

namespace {

int trackScrollStep(int viewLength)
{
    // A tenth of the view within 10 to 1000: a view of 400 scrolls by 40, one of 50 by 10.
    return std::clamp(viewLength / 10, 10, 1000);
}

} // namespace

int MTArrangerControl::scrollUp()
{
    if (!_trackPositionBar)
        return 0;
    const int s = int(_trackPositionBar->viewStart()), v = int(_trackPositionBar->viewLength());
    const int start = s - trackScrollStep(v);
    trackViewChanged(start, v);
    ensureVisible(-1, -1, start, 1000);
    return 0;
}

int MTArrangerControl::scrollDown()
{
    if (!_trackPositionBar)
        return 0;
    const int s = int(_trackPositionBar->viewStart()), v = int(_trackPositionBar->viewLength());
    const int start = s + trackScrollStep(v);
    trackViewChanged(start, v);
    ensureVisible(-1, -1, start, 1000);
    return 0;
}

int MTArrangerControl::clearSelection()
{
    selectionChanged(-1, -1);
    if (_tracks)
        _tracks->setSelectedClips(ClipDocList(), true);
    return 0;
}

int MTArrangerControl::selectAll()
{
    selectionChanged(0, _doc ? docLength() : 0);
    return 0;
}

int MTArrangerControl::selectIncludeLoopMode()
{
    // Read before _loopMode is overwritten; the engine is touched only if playback runs and the
    // mode really changes.
    const bool matters = _playing && _loopMode != 3;
    _loopMode = 3;
    if (_loopButton)
        _loopButton->setPixmapState(2);
    updateLoopToolTip();
    if (UIRealtimeEngineInterface *engine = Player(); matters && engine) {
        // Without a selected range the engine plays on unlooped, while _loopMode stays 3.
        if (_selectionLength <= 0) {
            engine->setLoopMode(0);
        } else {
            // The range goes in first, so it is in place when mode 3 takes hold.
            engine->setInnerRange(_selectionStart, _selectionLength);
            engine->setLoopMode(3);
        }
    }
    return 0;
}

int MTArrangerControl::selectExcludeLoopMode()
{
    // Recording never runs in mode 4, so the request is dropped without an error while the
    // recorder is armed or running.
    if (_trackRecorder && _trackRecorder->state() != 0)
        return 0;
    const bool matters = _playing && _loopMode != 4;
    _loopMode = 4;
    if (_loopButton)
        _loopButton->setPixmapState(1);
    updateLoopToolTip();
    // startPlay works out the outer range of mode 4, so a running playback has to be started anew.
    if (matters) {
        stopPlay(false);
        startPlay();
    }
    return 0;
}

int MTArrangerControl::selectNoLoopMode()
{
    const bool matters = _playing && _loopMode != 0;
    _loopMode = 0;
    if (_loopButton)
        _loopButton->setPixmapState(0);
    updateLoopToolTip();
    if (UIRealtimeEngineInterface *engine = Player(); matters && engine)
        engine->setLoopMode(0);
    return 0;
}

int MTArrangerControl::prevClip()
{
    if (!_doc)
        return rc::NO_OBJECT;
    int64_t best = -1;
    for (int t = 0; t < _doc->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const int64_t s = track->ClipLocator(k);
            // Strictly before the locator, over all tracks: with starts 0, 100 and 300 and the
            // locator at 300 the result is 100. Accepting an equal start would hold the locator in
            // place.
            if (s < _locator)
                best = std::max(best, s);
        }
    }
    // With no earlier clip the locator goes to 0.
    moveLocatorByHotkey(LocatorPos(std::max<int64_t>(best, 0)));
    return 0;
}

int MTArrangerControl::nextClip()
{
    if (!_doc)
        return rc::NO_OBJECT;
    int64_t best = INT64_MAX;
    for (int t = 0; t < _doc->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const int64_t s = track->ClipLocator(k);
            if (s > _locator)
                best = std::min(best, s);
        }
    }
    // INT64_MAX still standing means no clip starts later, and the jump goes to the end of the
    // content.
    moveLocatorByHotkey(best == INT64_MAX ? contentLength() : LocatorPos(best));
    return 0;
}
