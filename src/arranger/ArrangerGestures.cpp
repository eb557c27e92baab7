// The mouse on the arranger view: the press chooses the gesture from the edit zone under
// the pointer and opens its undo group, every movement becomes a request to the
// controller, the release commits the group or opens a menu. The view never changes a
// document: each drag step is a signal, and the whole drag one undo step.

#include "arranger/ArrangerEdit.h"

#include "doc/track/TrackDoc.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Translates Qt's modifiers into the view's own flags, which share one int with the button bits
// from gestureButtons; qtModifiers is the way back. The Meta key has no flag here and is dropped.
int gestureModifiers(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= ArrangerEdit::ShiftKey;
    if (m & Qt::ControlModifier)
        s |= ArrangerEdit::ControlKey;
    if (m & Qt::AltModifier)
        s |= ArrangerEdit::AltKey;
    return s;
}

// The Qt button values are kept as they are, cut down to the three buttons the view knows; further
// mouse buttons give 0.
int gestureButtons(Qt::MouseButtons b) { return int(b & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)); }

Qt::KeyboardModifiers qtModifiers(int state)
{
    // Looks only at the three modifier flags, so _pressState can be passed in whole, with its
    // button bits. TimedAction and focusOutEvent need this to build mouse events of their own.
    Qt::KeyboardModifiers m;
    if (state & ArrangerEdit::ShiftKey)
        m |= Qt::ShiftModifier;
    if (state & ArrangerEdit::ControlKey)
        m |= Qt::ControlModifier;
    if (state & ArrangerEdit::AltKey)
        m |= Qt::AltModifier;
    return m;
}

// Sums are formed in 64 bits and brought back here: a value of 3000000000 becomes INT32_MAX
// instead of wrapping round to a negative position.
LocatorPos toLocator(int64_t v) { return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// Gives the undo text for the modes 9 to 27, which are the ones that hold a command group; other
// values give an empty string. The macro only marks the literals for the translation tools, so the
// lookup itself happens in the last line.
QString ArrangerEdit::gestureGroupName(int zone) const
{
    const char *name = nullptr;
    switch (zone) {
    case 9:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Clip verschieben");
        break;
    case 10:
        // The text depends on which list the marker belongs to, so _editMarker must be set before
        // this is called; mousePress does it in that order.
        name = _arrangement && _editMarker.list && _editMarker.list == ref_ptr<TextMarkerList>(_arrangement->CDMarkers())
                   ? QT_TRANSLATE_NOOP("ArrangerEdit", "CD-Marker verschieben")
                   : QT_TRANSLATE_NOOP("ArrangerEdit", "Textmarker verschieben");
        break;
    case 11:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Clipanfang ändern");
        break;
    case 12:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Clipende ändern");
        break;
    case 13:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Einblende ändern");
        break;
    case 14:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Einblende Kurvenform ändern");
        break;
    case 15:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Ausblende ändern");
        break;
    case 16:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Ausblende Kurvenform ändern");
        break;
    case 17:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende Einblende Länge ändern");
        break;
    case 18:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende Einblende Kurvenform ändern");
        break;
    case 19:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende Ausblende Länge ändern");
        break;
    case 20:
        name = QT_TRANSLATE_NOOP("ArrangerEdit", "Kreuzblende Ausblende Kurvenform ändern");
        break;
    default:
        if (zone >= 21 && zone <= 27)
            name = QT_TRANSLATE_NOOP("ArrangerEdit", "Ducking verändern");
        break;
    }
    return name ? QCoreApplication::translate("ArrangerEdit", name) : QString();
}

// Returns -1 for a missing arrangement, a null clip or a clip that is on no track. In the first
// two cases index is not written, so callers set it to -1 beforehand.
int ArrangerEdit::trackOfClip(const ref_ptr<ClipDoc> &clip, int *index) const
{
    if (!_arrangement || !clip)
        return -1;
    int k = -1;
    const int t = _arrangement->findTrackOfClip(clip.get(), &k);
    if (index)
        *index = k;
    return k < 0 ? -1 : t;
}

void ArrangerEdit::mousePress(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const int button = gestureButtons(e->button());
    // The pressed button is taken out of the held ones, so state tells only what was already down.
    // It is added again for the calls that need it.
    const int state = gestureModifiers(e->modifiers()) | gestureButtons(e->buttons() & ~e->button());
    const QPoint clamped(std::clamp(p.x(), 0, std::max(width() - 1, 0)), p.y());
    const LocatorPos pos = locatorAtX(clamped.x());

    // Clips hanging on the pointer take the press before any hit test. The right button passes
    // them to the clipboard and lets go of them; another button only enters mode 39, and the
    // release places them.
    if (_editMode == 0 && _previewClips.isEmpty() && !_hangingClips.isEmpty()) {
        if (button == RightButton) {
            emit copyClipsToClipboard(_hangingClips, false);
            _hangingClips.clear();
            doUpdate(false);
        } else {
            _editMode = 39;
        }
        return;
    }

    if (_editMode == 1 && button == RightButton) {
        // A right click during a locator drag plays from the pointer.
        emit LocatorChanged(pos);
        emit LocatorChangedFinished(pos);
        emit startPlay();
        releaseMouse();
        _editMode = 0;
        return;
    }
    // A second button pressed during a gesture is ignored, so the anchors and the open group of
    // the first one stay intact.
    if (_editMode != 0)
        return;

    _mouseX = p.x();
    _mouseY = p.y();
    _pressY = p.y();
    _pressButton = button;
    _pressState = state;
    _grabOffset = 0;
    _failedTemplates.clear();

    ref_ptr<TrackDoc> track;
    ref_ptr<ClipDoc> clip;
    _editMode = hitTest(p, state | button, &track, &clip);

    const int zone = _editMode;
    // For edges, fades, ducking handles and clip menus the selection is settled before the gesture
    // starts, since the later steps may act on all selected clips. Zones 7 and 8 select in their
    // own cases below.
    const bool selectsOnPress = (zone >= 11 && zone <= 28) || (zone >= 36 && zone <= 38);
    if (selectsOnPress && clip)
        selectForMenu(clip, state);
    const LocatorPos clipStart = clip && track ? track->ClipLocator(track->indexOfClip(clip)) : 0;
    switch (zone) {
    case 1:
        if (pos != _locator)
            emit LocatorChanged(pos);
        _locatorTrack = trackAt(p, true);
        break;
    case 3:
        // The end stays where it is and the start jumps to the pointer: with a selection from 1000
        // to 1500, a press at 900 gives start 900 and length 600.
        emit SelectionChanged(pos, LocatorDiff(rangeEnd(_selStart, _selLength) - pos));
        break;
    case 4:
        emit SelectionChanged(_selStart, pos - _selStart);
        break;
    case 34:
        // Keeps the distance between pointer and selection start, so the range does not jump when
        // it is dragged. With the start at 1000 and a press at 1200 the offset is 200, and a
        // pointer at 1500 later means a start of 1300.
        _grabOffset = locatorAtX(clamped.x()) - _selStart;
        break;
    case 7:
        selectAt(p, state | button);
        doUpdate(false);
        break;
    case 8:
        selectAt(p, ControlKey);
        doUpdate(false);
        _editMode = 0;
        break;
    case 10:
    case 33:
        _editMarker = markerAt(p);
        // A marker that cannot be resolved cancels the gesture before a group is opened. Zone 33
        // opens none yet: it is still undecided between a drag and the marker menu, and
        // gestureStep opens the group on the first movement.
        if (!_editMarker.isValid() || _editMarker.index >= _editMarker.list->Count())
            _editMode = 0;
        else if (zone == 10)
            emit startCommandGroup(gestureGroupName(10));
        break;
    case 11:
    case 12:
        emit startCommandGroup(gestureGroupName(zone));
        // A trim is measured from the point of the press, not from the clip's edge, so grabbing
        // slightly beside the edge does not make it jump.
        _anchorPos = pos;
        _editClip = clip;
        break;
    case 13:
    case 14:
    case 16:
        emit startCommandGroup(gestureGroupName(zone));
        _anchorPos = clipStart;
        _editClip = clip;
        break;
    case 15:
        emit startCommandGroup(gestureGroupName(zone));
        // A fade-out is measured back from the clip's end, so its anchor is start plus length; the
        // sum is formed in 64 bits because it can pass the range of a locator.
        _anchorPos = toLocator(int64_t(clipStart) + (clip ? clip->Length() : 0));
        _editClip = clip;
        break;
    case 28:
        // Zone 28 waits to see what the press will be: the first movement turns it into the clip
        // drag of mode 9, a release without movement opens the clip menu. No group is open until
        // then.
        _pressTrack = trackAt(p, true);
        _anchorPos = pos;
        _editClip = clip;
        doUpdate(false);
        break;
    case 29:
        _selectedClips.clear();
        _anchorPos = pos;
        _anchorY = p.y();
        _pressTrack = trackAt(p, true);
        _rubberBand = QRect(p, QSize(0, 0));
        doUpdate(false);
        break;
    case 30:
    case 32:
        _anchorPos = pos;
        _anchorY = p.y();
        _rubberBand = QRect(p, QSize(0, 0));
        doUpdate(false);
        break;
    case 31:
        _anchorPos = pos;
        _anchorY = p.y();
        _rubberBand = QRect(p.x(), 0, 0, height() - 2);
        doUpdate(false);
        break;
    case 36:
    case 37:
    case 38:
        _editClip = clip;
        break;
    default:
        // Crossfade and ducking handles need no anchor, because crossfadeStep and duckStep work
        // out their values from the clip's position at each step.
        if (zone >= 17 && zone <= 27) {
            emit startCommandGroup(gestureGroupName(zone));
            _editClip = clip;
        }
        break;
    }
    e->accept();
}

void ArrangerEdit::mouseMove(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const int modifiers = gestureModifiers(e->modifiers());
    if (_editMode == 0)
        updateHoverCursor(p, modifiers);
    else
        gestureStep(e);
    // The last position and modifiers are kept for TimedAction, which repeats the movement while
    // the view scrolls, and for focusOutEvent, which ends the gesture there.
    _mouseX = p.x();
    _mouseY = p.y();
    _pressButton = gestureButtons(e->button());
    _pressState = modifiers | gestureButtons(e->buttons());
}

// Turns one movement into requests to the controller. Modes 6, 28, 33 and 34 stand for a press
// that has not yet moved; the first step changes them into a real drag, so their menus no longer
// open on release. Signals with a reference argument must be connected directly, since the
// caller's variable is filled during the emit.
void ArrangerEdit::gestureStep(QMouseEvent *e)
{
    QPoint p = e->position().toPoint();
    const int modifiers = gestureModifiers(e->modifiers());
    if (_editMode == 34)
        _editMode = 5;
    int64_t upper = docLength();
    if (_editMode == 5) {
        p.setX(std::clamp(p.x(), 0, std::max(width() - 1, 0)));
        // While a whole range is dragged, its end has to stay inside the document: with a length
        // of 10000 and 3000 selected, the start goes no further than 7000.
        upper = std::max<int64_t>(int64_t(docLength()) - std::max(_selLength, 0), 0);
    }
    const LocatorPos pos = toLocator(std::clamp<int64_t>(int64_t(locatorAtX(p.x())) - _grabOffset, 0, upper));
    // The Control key reverses the setting: with _trimSingleClip on, a plain drag trims one clip
    // and a drag with Control the selection; with it off, it is the other way round.
    const bool oneTrim = ((modifiers & ControlKey) != 0) != _trimSingleClip;
    const bool oneFade = ((modifiers & ControlKey) != 0) != _fadeSingleClip;
    ErrorCode rc = 0;

    switch (_editMode) {
    case 1:
        if (pos != _locator)
            emit LocatorChanged(pos);
        _locatorTrack = trackAt(p, true);
        break;
    case 6:
        // A right drag on an empty track starts a new selection.
        emit SelectionChanged(pos, 0);
        _editMode = 4;
        [[fallthrough]];
    case 3:
    case 4: {
        const LocatorPos s = snapPosition(markerListsForSnap(), pos, _snapMarker, _snapSample, _snapSample, MarkerRef(),
                                          -1, nullptr);
        const int64_t start = _selStart;
        const int64_t end = rangeEnd(_selStart, std::max(_selLength, 0));
        // The edge that is not dragged stays fixed, and a drag across it swaps the two modes so
        // the length does not turn negative. With a selection from 1000 to 1500, the left edge
        // pulled to 1700 gives 1500 with length 200 and goes on as mode 4.
        if (_editMode == 3) {
            if (s > end) {
                _editMode = 4;
                emit SelectionChanged(toLocator(end), LocatorDiff(s - end));
            } else {
                emit SelectionChanged(s, LocatorDiff(end - s));
            }
        } else if (s < start) {
            _editMode = 3;
            emit SelectionChanged(s, LocatorDiff(start - s));
        } else {
            emit SelectionChanged(toLocator(start), LocatorDiff(s - start));
        }
        break;
    }
    case 5:
        emit SelectionChanged(pos, _selLength);
        break;
    case 28:
        emit startCommandGroup(gestureGroupName(9));
        _editMode = 9;
        [[fallthrough]];
    case 9: {
        int frozen = 0;
        countSelectedClipStates(&frozen, nullptr, nullptr, nullptr);
        const int t = trackAt(p, true);
        // The last step is taken back before the new one runs, because the shift is measured from
        // the press and not from the step before. With an anchor at 1000, the pointer at 1100 and
        // then 1250 must give 250 in all; without this it would be 350.
        emit endCommandGroup(true);
        emit startCommandGroup(gestureGroupName(9));
        // With Shift only the track changes and the time stays. Without it, a selection that
        // contains a frozen clip is not moved at all.
        if (modifiers & ShiftKey) {
            emit moveClips(_arrangement, _selectedClips, 0, t - _pressTrack, rc);
        } else if (frozen == 0) {
            const LocatorDiff delta = snapMoveDelta(LocatorDiff(int64_t(pos) - _anchorPos), t - _pressTrack);
            emit moveClips(_arrangement, _selectedClips, delta, t - _pressTrack, rc);
        }
        break;
    }
    case 33:
        emit startCommandGroup(gestureGroupName(10));
        _editMode = 10;
        [[fallthrough]];
    case 10:
        if (_editMarker.isValid() && _editMarker.index < _editMarker.list->Count()) {
            const LocatorPos s =
                snapPosition(markerListsForSnap(), pos, _snapMarker, _snapSample, _snapSample, _editMarker, -1, nullptr);
            // Moving a marker past another can change its index, so the slot reports the new one
            // and the next step continues with the same marker. The position is absolute, which is
            // why no earlier step has to be undone first.
            int newIndex = -1;
            emit moveTextMarker(_editMarker.list, _editMarker.index, s, newIndex);
            if (newIndex >= 0)
                _editMarker.index = newIndex;
        }
        break;
    case 11:
    case 12:
        if (pos == _anchorPos)
            break;
        emit endCommandGroup(true);
        emit startCommandGroup(gestureGroupName(_editMode));
        if (_editMode == 11)
            emit trimClipStart(_arrangement, gestureClips(oneTrim), pos - _anchorPos, rc);
        else
            emit trimClipEnd(_arrangement, gestureClips(oneTrim), pos - _anchorPos, rc);
        break;
    case 13:
        // The fade length is the pointer's distance from the clip start, or 0 to the left of it.
        // It replaces the former value, so the steps can follow one another in the same group.
        emit fadeInClips(_arrangement, gestureClips(oneFade), std::max(pos - _anchorPos, 0), rc);
        break;
    case 15:
        emit fadeOutClips(_arrangement, gestureClips(oneFade), std::max(_anchorPos - pos, 0), rc);
        break;
    case 14:
        if (_editClip) {
            const double h = fadeInStretchAt(p.x(), _editClip, _anchorPos);
            const double v = verticalStretchAt(p.y(), clipRectOf(_editClip));
            emit fadeInStretchClips(_arrangement, gestureClips(oneFade), h, v, rc);
        }
        break;
    case 16:
        if (_editClip) {
            const double h = fadeOutStretchAt(p.x(), _editClip, _anchorPos);
            const double v = verticalStretchAt(p.y(), clipRectOf(_editClip));
            emit fadeOutStretchClips(_arrangement, gestureClips(oneFade), h, -v, rc);
        }
        break;
    case 29:
        _selectedClips.clear();
        // The corner is computed again from the locator, so the frame stays attached to its point
        // in time when the view scrolls sideways during the drag.
        _rubberBand = QRect(QPoint(xOfLocator(_anchorPos), _anchorY), p).normalized();
        rubberBandSelect(p);
        doUpdate(false);
        break;
    case 30:
    case 32:
        _rubberBand = QRect(QPoint(xOfLocator(_anchorPos), _anchorY), p).normalized();
        doUpdate(false);
        break;
    case 31:
        _rubberBand = QRect(QPoint(xOfLocator(_anchorPos), 0), QPoint(p.x(), height() - 1)).normalized();
        doUpdate(false);
        break;
    default:
        if (_editMode >= 17 && _editMode <= 20)
            crossfadeStep(_editMode, p, pos, modifiers);
        else if (_editMode >= 21 && _editMode <= 27)
            duckStep(_editMode, p, pos);
        break;
    }
}

// Changes the fades of an overlap between two clips on one track. Their lengths are fractions of
// the overlap, not samples; zones 17 and 19 set that fraction and leave the curve alone, 18 and 20
// shape the curve and leave the length. Without a placement or an overlap nothing is sent.
void ArrangerEdit::crossfadeStep(int zone, const QPoint &p, LocatorPos pos, int modifiers)
{
    int k = -1;
    const int t = trackOfClip(_editClip, &k);
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    TrackClipData *placement = track ? track->clipData(k) : nullptr;
    if (!placement)
        return;
    const int64_t S = track->ClipLocator(k);
    const int64_t L = _editClip->Length();
    ErrorCode rc = 0;
    const bool in = zone == 17 || zone == 18;
    const int64_t O = in ? overlapAtStart(t, _editClip) : overlapAtEnd(t, _editClip);
    if (O <= 0)
        return;
    switch (zone) {
    case 17: {
        // With the clip at 1000, an overlap of 400 and the pointer at 1100, the fade-in takes 0.25
        // of the overlap. Beyond either end of the overlap the value stays at 0 or 1.
        const double f = std::clamp(double(int64_t(pos) - S) / double(O), 0.0, 1.0);
        emit setClipCrossFadeIn(_arrangement, _editClip, f, placement->fadeinStretchHor(), placement->fadeinStretchVer(), rc);
        break;
    }
    case 19: {
        const double f = std::clamp(double(S + L - pos) / double(O), 0.0, 1.0);
        emit setClipCrossFadeOut(_arrangement, _editClip, f, placement->fadeoutStretchHor(), placement->fadeoutStretchVer(),
                                 rc);
        break;
    }
    case 18: {
        // The stored fraction is turned back into samples, since the horizontal stretch is worked
        // out over the length of the fade and not of the whole overlap.
        const int64_t n = int64_t(float(O) * placement->fadeinLen());
        const double h = horizontalStretchAt(p.x(), S, n);
        const double v = verticalStretchAt(p.y(), clipRectOf(_editClip));
        emit setClipCrossFadeIn(_arrangement, _editClip, placement->fadeinLen(), h, v, rc);
        // With Shift the partner's opposite fade gets the same curve values, while its own length
        // is kept, so both sides of the crossfade change together.
        if (modifiers & ShiftKey) {
            const int j = track->previousOverlappingClip(_editClip.get(), LocatorPos(S));
            if (TrackClipData *prev = track->clipData(j); prev && j >= 0)
                emit setClipCrossFadeOut(_arrangement, track->Clip(j), prev->fadeoutLen(), h, v, rc);
        }
        break;
    }
    case 20: {
        const int64_t n = int64_t(float(O) * placement->fadeoutLen());
        // The fade-out lies at the end of the clip, so its span starts n samples before S + L.
        const double h = horizontalStretchAt(p.x(), S + L - n, n);
        const double v = -verticalStretchAt(p.y(), clipRectOf(_editClip));
        emit setClipCrossFadeOut(_arrangement, _editClip, placement->fadeoutLen(), h, v, rc);
        if (modifiers & ShiftKey) {
            const int j = track->nextOverlappingClip(_editClip.get(), LocatorPos(S));
            if (TrackClipData *next = track->clipData(j); next && j >= 0)
                emit setClipCrossFadeIn(_arrangement, track->Clip(j), next->fadeinLen(), h, v, rc);
        }
        break;
    }
    default:
        break;
    }
}

// Edits the ducking curve of _duckClip. The start of the duck-in is stored relative to the clip's
// start and the end of the duck-out relative to the clip's end, so every zone converts to absolute
// positions, limits the pointer there and converts back.
void ArrangerEdit::duckStep(int zone, const QPoint &p, LocatorPos pos)
{
    int k = -1;
    const int t = trackOfClip(_duckClip, &k);
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    TrackClipData *P = track ? track->clipData(k) : nullptr;
    if (!P)
        return;
    const int64_t S = track->ClipLocator(k);
    const int64_t L = _duckClip->Length();
    const int64_t E = S + L;
    // The heights are measured in the row below the clip's own track, so the pointer is compared
    // with that row.
    const int rowTop = trackTop(t + 1);
    auto curveRect = [&](int top) {
        // The square root matches a curve drawn over a nonlinear gain scale: with a depth of 0.25
        // and a track height of 104, the bottom lies 50 pixels below the top. A negative depth is
        // raised to 0 first, as its root would not be a number.
        const int bottom = top + int((1.0 - std::sqrt(std::max(double(P->duckDepth()), 0.0))) * (_trackHeight - 4));
        return QRect(QPoint(0, top), QPoint(std::max(width() - 1, 0), std::max(bottom, top)));
    };
    switch (zone) {
    case 21: {
        // The end R of the ramp stays fixed while its start moves, so offset and length change
        // together. With S at 1000, an offset of -200 and a length of 300, R is 1100; a pointer at
        // 900 gives offset -100 and length 200.
        const int64_t R = S + P->duckinStart() + P->duckinLength();
        const int64_t v = std::max(std::min<int64_t>(pos, R), S - L);
        emit setClipDuckin(_arrangement, _duckClip, toLocator(v - S), toLocator(R - v), P->duckinStretchHor(),
                           P->duckinStretchVer());
        break;
    }
    case 22: {
        const int64_t A = S + P->duckinStart();
        const int64_t middle = S + L / 2;
        // A start dragged past the middle leaves no room: the ramp stays empty rather
        // than getting a negative length.
        const int64_t v = middle < A ? A : std::clamp<int64_t>(pos, A, middle);
        emit setClipDuckin(_arrangement, _duckClip, P->duckinStart(), toLocator(v - A), P->duckinStretchHor(),
                           P->duckinStretchVer());
        emit setClipDuckDepth(_arrangement, _duckClip, envelopeGainAtY(p.y() - rowTop));
        break;
    }
    case 23: {
        const double h = horizontalStretchAt(p.x(), S + P->duckinStart(), P->duckinLength());
        const double v = verticalStretchAt(p.y(), curveRect(rowTop + 2));
        emit setClipDuckin(_arrangement, _duckClip, P->duckinStart(), P->duckinLength(), float(h), float(-v));
        break;
    }
    case 24: {
        // Here the start B of the ramp is fixed and its end follows the pointer, up to one clip
        // length behind the clip. With E at 5000, an end offset of 300 and a length of 200, B is
        // 5100; a pointer at 5500 gives offset 500 and length 400.
        const int64_t B = E + P->duckoutEnd() - P->duckoutLength();
        const int64_t v = std::max(std::min<int64_t>(pos, E + L), B);
        emit setClipDuckout(_arrangement, _duckClip, toLocator(v - E), toLocator(v - B), P->duckoutStretchHor(),
                            P->duckoutStretchVer());
        break;
    }
    case 25: {
        // The ramp's end stays and its start may reach back to the clip's middle. With E at 5000,
        // L at 2000 and an end offset of 300, a pointer at 4800 gives a length of 500. If the end
        // lies before the middle, the length becomes 0.
        const int64_t lo = E - L / 2;
        const int64_t hi = E + P->duckoutEnd();
        const int64_t v = lo > hi ? hi : std::clamp<int64_t>(pos, lo, hi);
        emit setClipDuckout(_arrangement, _duckClip, P->duckoutEnd(), toLocator(hi - v), P->duckoutStretchHor(),
                            P->duckoutStretchVer());
        emit setClipDuckDepth(_arrangement, _duckClip, std::clamp(envelopeGainAtY(p.y() - rowTop), 0.0f, 1.0f));
        break;
    }
    case 26: {
        const double h = horizontalStretchAt(p.x(), E + P->duckoutEnd() - P->duckoutLength(), P->duckoutLength());
        const double v = verticalStretchAt(p.y(), curveRect(rowTop + 2));
        emit setClipDuckout(_arrangement, _duckClip, P->duckoutEnd(), P->duckoutLength(), float(h), float(v));
        break;
    }
    case 27:
        emit setClipDuckDepth(_arrangement, _duckClip, envelopeGainAtY(p.y() - rowTop));
        break;
    default:
        break;
    }
}

void ArrangerEdit::mouseRelease(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    _mouseX = p.x();
    const LocatorPos pos = locatorAtX(std::clamp(p.x(), 0, std::max(width() - 1, 0)));
    const bool plain =
        !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int zone = _editMode;
    // The mode is cleared before any signal or menu runs, so a timer tick or a loss of focus
    // during them finds no gesture and cannot end this one twice.
    _editMode = 0;
    switch (zone) {
    case 39:
        placeHangingClips(p, e->modifiers());
        break;
    case 1:
        emit LocatorChangedFinished(pos);
        _locatorTrack = trackAt(p, true);
        break;
    case 3:
    case 4:
        doUpdate(false);
        break;
    case 29:
        emit selectedClipsChanged();
        _rubberBand = QRect();
        doUpdate(false);
        break;
    case 6: {
        // Asked with false, unlike the drags, so a release outside the tracks can give a negative
        // index and no menu opens.
        const int t = trackAt(p, false);
        if (t >= 0)
            emit trackMenu(global, t);
        break;
    }
    case 7:
        // Only a plain click reduces the selection to the one clip, and it does so on release;
        // with a modifier held, the result of the press stands.
        if (plain && _editClip) {
            _selectedClips.clear();
            toggleSelected(_editClip, true);
        }
        doUpdate(false);
        break;
    case 28:
        forgetRemovedClips();
        emit clipMenu(global);
        break;
    case 30:
    case 31:
        rubberBandZoomIn(p, zone);
        _rubberBand = QRect();
        doUpdate(false);
        break;
    case 32:
        rubberBandZoomOut(p);
        _rubberBand = QRect();
        doUpdate(false);
        break;
    case 33:
        if (_editMarker.isValid())
            emit openMarkerMenu(_editMarker.list, _editMarker.index, global);
        break;
    case 34:
        emit selectionMenu(global);
        break;
    case 35: {
        int k = -1;
        const int t = trackOfClip(_duckClip, &k);
        if (t >= 0)
            duckTemplateMenu(global, t, k);
        break;
    }
    case 36:
    case 37:
        if (_editClip)
            fadeTemplateMenu(zone == 37, global, _editClip);
        break;
    case 38:
        if (_editClip)
            crossfadeTemplateMenu(global, _editClip);
        break;
    default:
        // Modes 9 to 27 are those with an open group, and false keeps what the last step did as
        // one undo step. The modes outside this range have opened none.
        if (zone >= 9 && zone <= 27)
            emit endCommandGroup(false);
        break;
    }
    _failedTemplates.clear();
}

// Keeps a gesture going while the pointer rests outside the view: it scrolls and then repeats the
// last mouse position as a movement. The pixel is the same, but after scrolling it stands for
// another time or track, so the drag grows without the mouse moving.
void ArrangerEdit::TimedAction()
{
    if ((_editMode == 0 || _editMode == 39) && _previewClips.isEmpty() && !_hangingClips.isEmpty())
        previewHangingClips();
    if (_editMode == 0) {
        _autoScroll->reset();
        return;
    }
    const int dx = _autoScroll->step(rect(), QPoint(_mouseX, _mouseY), _viewLength);
    const QRect V = visibleRect();
    int dy = 0;
    if (_mouseY < V.top())
        dy = _mouseY - V.top();
    else if (_mouseY > V.bottom())
        dy = _mouseY - V.bottom();
    if (dx == 0 && dy == 0)
        return;
    if (dx != 0)
        emit ViewChanged(toLocator(int64_t(_viewStart) + dx), _viewLength);
    // The vertical view counts in thousandths of a track, and half a track height is added for
    // rounding. With tracks of 50 pixels and V.top() at 0, a pointer 10 pixels below the view
    // scrolls by 200, a fifth of a track.
    if (dy != 0 && _trackHeight > 0)
        emit changeTrackView(int((int64_t(V.top() + dy) * 1000 + _trackHeight / 2) / _trackHeight + _trackViewStart),
                             _trackViewLength);
    QMouseEvent move(QEvent::MouseMove, QPointF(_mouseX, _mouseY), mapToGlobal(QPointF(_mouseX, _mouseY)), Qt::NoButton,
                     Qt::NoButton, qtModifiers(_pressState));
    mouseMove(&move);
}

void ArrangerEdit::focusOutEvent(QFocusEvent *e)
{
    TimeViewBase::focusOutEvent(e);
    // Clips hanging on the pointer outlast a loss of focus, so they can still be placed
    // afterwards.
    if (_editMode == 0 || _editMode == 39)
        return;
    // These modes are presses that would open a menu on release. They hold no group, so they are
    // dropped without one; sending them through mouseRelease would bring up the menu after the
    // focus has gone.
    if (_editMode == 6 || _editMode == 28 || (_editMode >= 33 && _editMode <= 38)) {
        _editMode = 0;
        return;
    }
    // A gesture that lost the mouse ends where the mouse was last seen.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(_mouseX, _mouseY), mapToGlobal(QPointF(_mouseX, _mouseY)),
                        Qt::MouseButton(_pressButton), Qt::NoButton, qtModifiers(_pressState));
    mouseRelease(&release);
}

void ArrangerEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    if (!_arrangement)
        return;
    const QPoint p = e->position().toPoint();
    const int state = gestureModifiers(e->modifiers()) | gestureButtons(e->buttons() | e->button());
    ref_ptr<TrackDoc> track;
    ref_ptr<ClipDoc> clip;
    const int zone = hitTest(p, state, &track, &clip);
    const LocatorPos pos = locatorAtX(p.x());
    if (zone == 7 && clip) {
        // With Control the double click zooms to the crossfade under the pointer or else to the
        // clip. The QRect is no pixel area here: x and width are samples, y and height thousandths
        // of a track.
        if (state & ControlKey) {
            int k = -1;
            const int t = trackOfClip(clip, &k);
            if (t < 0)
                return;
            const QRect V = visibleRect();
            const int top = trackPosAtY(V.top());
            const int bottom = trackPosAtY(V.bottom());
            const LocatorPos locator = _arrangement->Track(t)->ClipLocator(k);
            LocatorPos a = 0;
            LocatorDiff n = 0;
            QRect target;
            if (crossfadeSpanAt(pos, t, clip, locator, &a, &n) && n > 0) {
                // The span is twice the crossfade, which puts the fade in the middle: one at 10000
                // with length 2000 shows 9000 to 13000. Vertically the row gets 400 thousandths on
                // each side, so track 2 gives 1600 to 3400, cut off at the first and last track.
                const int64_t x = std::max<int64_t>(int64_t(a) - n / 2, 0);
                const int64_t y0 = std::max<int64_t>(int64_t(t) * 1000 - 400, 0);
                const int64_t y1 = std::min<int64_t>(y0 + 1800, int64_t(_arrangement->TrackCount()) * 1000);
                target = QRect(int(x), int(y0), int(std::min<int64_t>(2 * int64_t(n), INT32_MAX)), int(y1 - y0));
            } else {
                target = clipZoomRect(clip);
            }
            // Only the sizes are compared, with a tolerance of one percent in time and a tenth of
            // a track in height. If they already match, a further double click steps the view
            // instead of zooming to the same size again.
            const bool same = std::llabs(int64_t(_viewLength) - target.width()) < std::max<int64_t>(_viewLength / 100, 1) &&
                              std::abs((bottom - top) - target.height()) < 100;
            if (same) {
                stepView(true);
            } else if (target.width() > 0 && target.height() > 0) {
                pushView(false);
                emit ViewChanged(target.x(), target.width());
                emit changeTrackView(target.y(), target.height());
            }
        } else if (state & ShiftKey) {
            emit propertiesClip(clip);
        } else {
            emit editClip(clip);
        }
        return;
    }
    // Markers are tried only when the double click was not on a clip in zone 7, since that branch
    // has returned by now.
    if (_showMarker || _showCDMarkers) {
        const MarkerRef m = markerAt(p);
        if (m.isValid() && m.index < m.list->Count())
            emit editTextMarker(m.list, m.index);
    }
}
