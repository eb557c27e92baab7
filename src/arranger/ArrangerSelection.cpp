// Clip selection by click and rubber band, rubber-band zooms and the history of views.

#include "arranger/ArrangerEdit.h"

#include <QAbstractScrollArea>

#include <algorithm>
#include <cstdlib>

namespace {
int clampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

// Returns whether a clip lies under p, not whether the selection changed. Ctrl toggles the clip,
// shift selects the span from _editClip to it, and a plain click replaces the selection.
bool ArrangerEdit::selectAt(const QPoint &p, int state)
{
    const ref_ptr<ClipDoc> c = clipAt(p);
    if (!c)
        return false;
    const bool ctrl = state & ControlKey, shift = state & ShiftKey;
    int anchorTrack = -1, clipIndex = -1;
    if (shift && _editClip)
        anchorTrack = _arrangement->findTrackOfClip(_editClip.get());
    // anchorTrack is still -1 when there is no edit clip or it lies on no track; a shift click
    // then acts like a ctrl click. With both keys and a valid anchor the span branch runs.
    if ((ctrl && !shift) || (shift && anchorTrack < 0)) {
        toggleSelected(c, true);
        _editClip = c;
    } else if (shift) {
        const int clipTrack = _arrangement->findTrackOfClip(c.get(), &clipIndex);
        int anchorIndex = -1;
        _arrangement->findTrackOfClip(_editClip.get(), &anchorIndex);
        const ref_ptr<TrackDoc> ta = _arrangement->Track(anchorTrack), tc = _arrangement->Track(clipTrack);
        if (!ta || !tc)
            return true;
        // The span runs from the earlier start to the later end: an anchor at 1000 with length 500
        // and a clicked clip at 3000 with length 200 give 1000 to 3200. _editClip is left alone,
        // so the next shift click measures from the same anchor.
        const int64_t sa = ta->ClipLocator(anchorIndex), sc = tc->ClipLocator(clipIndex);
        const int64_t spanStart = std::min(sa, sc);
        const int64_t spanEnd = std::max(sa + _editClip->Length(), sc + c->Length());
        for (int t = std::min(anchorTrack, clipTrack); t <= std::max(anchorTrack, clipTrack); ++t) {
            const ref_ptr<TrackDoc> track = _arrangement->Track(t);
            for (int k = 0; track && k < track->ClipCount(); ++k) {
                const ref_ptr<ClipDoc> clip = track->Clip(k);
                if (!clip)
                    continue;
                const int64_t s = track->ClipLocator(k);
                // Only clips wholly inside the span are added: with 1000 to 3200, a clip from 900
                // to 1200 stays out.
                if (s >= spanStart && s + clip->Length() <= spanEnd && !isSelected(clip.get()))
                    _selectedClips.append(clip);
            }
        }
    } else {
        _editClip = c;
        // A click on one of several selected clips keeps them all and only moves the edit clip.
        if (isSelected(c.get()))
            return true;
        _selectedClips.clear();
        _selectedClips.append(c);
    }
    emit selectedClipsChanged();
    doUpdate(false);
    return true;
}

// With toggle false this only adds, so a clip already selected stays. The properties signal goes
// out even if the list did not change.
void ArrangerEdit::toggleSelected(const ref_ptr<ClipDoc> &clip, bool toggle)
{
    const int i = _selectedClips.find(clip);
    if (i >= 0) {
        if (toggle)
            _selectedClips.removeAt(i);
    } else if (clip) {
        _selectedClips.append(clip);
    }
    emit updatePropertiesClip(clip);
}

// Without ctrl, a null clip or one already selected leaves the list as it is, so the menu can act
// on the whole selection.
void ArrangerEdit::selectForMenu(const ref_ptr<ClipDoc> &clip, int state)
{
    if (state & ControlKey) {
        toggleSelected(clip, false);
    } else if (clip && !isSelected(clip.get())) {
        _selectedClips.clear();
        _selectedClips.append(clip);
    }
    doUpdate(false);
}

void ArrangerEdit::rubberBandSelect(const QPoint &q)
{
    if (!_arrangement)
        return;
    const int64_t a = _anchorPos, b = locatorAtX(q.x());
    const int64_t lo = std::min(a, b), hi = std::max(a, b);
    const int t2 = trackAt(q, true);
    // A negative track index at either end makes the loop stop before its first round, so nothing
    // is selected.
    for (int t = std::min(_pressTrack, t2); t >= 0 && t <= std::max(_pressTrack, t2); ++t) {
        const ref_ptr<TrackDoc> track = _arrangement->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            const ref_ptr<ClipDoc> clip = track->Clip(k);
            if (!clip)
                continue;
            const int64_t s = track->ClipLocator(k);
            // Overlap is enough here, unlike the shift span, and touching edges count: a band from
            // 200 to 300 takes a clip from 100 to 200.
            if (s + clip->Length() >= lo && s <= hi && !isSelected(clip.get()))
                _selectedClips.append(clip);
        }
    }
}

void ArrangerEdit::rubberBandZoomIn(const QPoint &q, int mode)
{
    const int64_t e = std::clamp<int64_t>(locatorAtX(q.x()), 0, docLength());
    // A band under 5 pixels in both directions counts as a click and steps through the saved views
    // instead of zooming.
    if (std::abs(xOfLocator(_anchorPos) - q.x()) < 5 && std::abs(_anchorY - q.y()) < 5) {
        stepView(false);
        return;
    }
    // The view must be saved before the signals below, because pushView reads the current range,
    // which they ask to change.
    pushView(false);
    emit ViewChanged(LocatorPos(std::min<int64_t>(_anchorPos, e)), LocatorDiff(std::llabs(e - _anchorPos)));
    if (mode == 30) {
        const int p1 = trackPosAtY(_anchorY), p2 = trackPosAtY(q.y());
        const int start = std::max(std::min(p1, p2), 0);
        // Track positions count 1000 per track, so at least one track's height is shown: a band
        // from 2300 to 2700 gives start 2300 and length 1000.
        const int length = std::max(clampInt(std::llabs(int64_t(p1) - p2)), 1000);
        emit changeTrackView(start, length);
    }
}

// The inverse of the zoom in: the range visible now is shrunk into the drawn band, and the
// surroundings fill the rest.
void ArrangerEdit::rubberBandZoomOut(const QPoint &q)
{
    const int x0 = xOfLocator(_anchorPos);
    const int a = std::min(x0, q.x()), b = std::max(x0, q.x());
    const int c = std::min(_anchorY, q.y()), d = std::max(_anchorY, q.y());
    if (b - a < 5 && d - c < 5) {
        stepView(true);
        return;
    }
    // Both differences are divisors below. A band flat in one direction therefore changes neither
    // the view nor the history.
    if (b == a || d == c || width() <= 0)
        return;
    pushView(false);
    const int64_t W = width();
    // With a width of 1000, a view length of 100000 and a band from 200 to 450, n is 400000 and
    // the start moves back by 80000. The old view then covers exactly pixels 200 to 450, unless
    // the start is held at 0.
    const int64_t n = W * int64_t(_viewLength) / (b - a);
    const int64_t start = std::max<int64_t>(int64_t(_viewStart) - n * a / W, 0);
    emit ViewChanged(LocatorPos(std::min<int64_t>(start, INT32_MAX)), LocatorDiff(std::min<int64_t>(n, INT32_MAX)));
    const QRect V = visibleRect();
    if (V.height() <= 0)
        return;
    const int64_t T = trackPosAtY(V.top());
    const int64_t S = int64_t(trackPosAtY(V.top() + V.height())) - T;
    // The same rule for the tracks, measured on the visible slice: 6000 units in 600 pixels and a
    // band 300 high give 12000.
    const int64_t H = S * V.height() / (d - c);
    const int64_t newStart = T - H * (c - V.top()) / V.height();
    emit changeTrackView(clampInt(newStart), clampInt(H));
}

// A saved view is packed into a QRect: x and width hold the time range, y and height the track
// range. At most 10 are kept, dropped from the end opposite to the new one.
void ArrangerEdit::pushView(bool append)
{
    const QRect V = visibleRect();
    const int top = trackPosAtY(V.top());
    const int bottom = trackPosAtY(V.top() + V.height());
    const QRect view(_viewStart, top, _viewLength, bottom - top);
    if (append) {
        // Removes the entry at the index and those behind it. The index test matters: with -1 the
        // count would stay larger even on an empty list, and the loop would not end.
        while (_viewHistory.count() > _viewHistoryIndex && _viewHistoryIndex >= 0)
            _viewHistory.removeLast();
        _viewHistory.append(view);
        if (_viewHistory.count() > 10)
            _viewHistory.removeFirst();
        _viewHistoryIndex = int(_viewHistory.count()) - 1;
    } else {
        // Entries in front of the index go first, so the new view lies directly before the one the
        // index pointed to.
        for (int i = 0; i < _viewHistoryIndex && !_viewHistory.isEmpty(); ++i)
            _viewHistory.removeFirst();
        _viewHistory.prepend(view);
        if (_viewHistory.count() > 10)
            _viewHistory.removeLast();
        _viewHistoryIndex = 0;
    }
}

// Shows the entry at the index and only then moves the index, which stops at either end of the
// list.
void ArrangerEdit::stepView(bool forward)
{
    if (_viewHistoryIndex < 0 || _viewHistoryIndex >= _viewHistory.count())
        return;
    const QRect r = _viewHistory.at(_viewHistoryIndex);
    emit ViewChanged(r.x(), r.width());
    emit changeTrackView(r.y(), r.height());
    if (forward)
        _viewHistoryIndex = std::min(_viewHistoryIndex + 1, int(_viewHistory.count()) - 1);
    else
        _viewHistoryIndex = std::max(_viewHistoryIndex - 1, 0);
}

// A scrolled widget has a negative position in its viewport, so y() of -300 means that the visible
// part starts at 300.
QRect ArrangerEdit::visibleRect() const
{
    QWidget *vp = parentWidget();
    auto *area = vp ? qobject_cast<QAbstractScrollArea *>(vp->parentWidget()) : nullptr;
    if (area && area->viewport() == vp)
        return QRect(-x(), -y(), vp->width(), vp->height());
    return rect();
}

// The clip fills the middle half of the time range: at 10000 with length 4000 the range is 8000 to
// 16000. On track 2 the rows run from 1600 to 3400, cut at the last track's end. An unplaced clip
// gives an empty rectangle.
QRect ArrangerEdit::clipZoomRect(const ref_ptr<ClipDoc> &clip) const
{
    if (!_arrangement || !clip)
        return QRect();
    int k = -1;
    const int t = _arrangement->findTrackOfClip(clip.get(), &k);
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    if (!track || k < 0)
        return QRect();
    const int64_t p = track->ClipLocator(k), n = clip->Length();
    const int64_t x = std::max<int64_t>(p - n / 2, 0);
    const int64_t top = std::max<int64_t>(int64_t(t) * 1000 - 400, 0);
    const int64_t bottom = std::min<int64_t>(top + 1800, int64_t(_arrangement->TrackCount()) * 1000);
    return QRect(clampInt(x), clampInt(top), clampInt(2 * n), clampInt(bottom - top));
}

// The result refers to a member, and the next call with oneClip set refills that list.
const ClipDocList &ArrangerEdit::gestureClips(bool oneClip)
{
    if (!oneClip)
        return _selectedClips;
    _oneClip.clear();
    if (_editClip)
        _oneClip.append(_editClip);
    return _oneClip;
}

// Tries the start and end of each selected clip at its moved place and applies the smallest
// correction to all. With a delta of 500 and corrections of 30 and -10 the result is 490; without
// a snap the delta stays.
LocatorDiff ArrangerEdit::snapMoveDelta(LocatorDiff delta, int trackOffset) const
{
    if (!_arrangement)
        return delta;
    const TextMarkerLists lists = markerListsForSnap();
    const int count = _arrangement->TrackCount();
    bool found = false;
    int64_t best = 0;
    auto consider = [&](int64_t correction) {
        // found is needed because best starts at 0, which no correction could undercut.
        if (!found || std::llabs(correction) < std::llabs(best)) {
            best = correction;
            found = true;
        }
    };
    for (const ref_ptr<ClipDoc> &c : _selectedClips) {
        int k = -1;
        const int t = _arrangement->findTrackOfClip(c.get(), &k);
        const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
        if (!track || k < 0)
            continue;
        const int target = t + trackOffset;
        const bool onTrack = target >= 0 && target < count;
        // A target row that does not exist offers no clip edges, only markers.
        const int edgeTrack = onTrack ? target : INT32_MAX;
        const int64_t start = int64_t(track->ClipLocator(k)) + delta;
        const int64_t end = start + c->Length();
        bool snapped = false;
        if (start >= INT32_MIN && start <= INT32_MAX) {
            const LocatorPos s = snapPosition(lists, LocatorPos(start), _snapMarker, false, _snapSample && onTrack,
                                              MarkerRef(), edgeTrack, &_selectedClips, &snapped);
            if (snapped)
                consider(int64_t(s) - start);
        }
        if (end >= INT32_MIN && end <= INT32_MAX) {
            const LocatorPos s = snapPosition(lists, LocatorPos(end), _snapMarker, _snapSample && onTrack, false,
                                              MarkerRef(), edgeTrack, &_selectedClips, &snapped);
            if (snapped)
                consider(int64_t(s) - end);
        }
    }
    return LocatorDiff(std::clamp<int64_t>(int64_t(delta) + best, INT32_MIN, INT32_MAX));
}
