// The cutter view's gestures: hit test, press, move, release, double click, focus loss and
// the auto-scroll tick. Every change is a signal; the controller answers synchronously, so
// after each signal the view reads its locators, selection and clip back. A receiver may
// also take the clip away in the middle (it ends the gesture), so each step checks that the
// gesture still runs after it emitted.
#include "cutter/MTClipEdit.h"

#include "doc/actions/ClipActions.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Buttons and modifiers are kept as plain ints so that hitTest can take both in one state word. Qt
// gives the two enums separate bits, so OR-ing them together loses nothing.
constexpr int kLeft = int(Qt::LeftButton);
constexpr int kRight = int(Qt::RightButton);
constexpr int kMiddle = int(Qt::MiddleButton);
constexpr int kShift = int(Qt::ShiftModifier);
constexpr int kCtrl = int(Qt::ControlModifier);
constexpr int kAlt = int(Qt::AltModifier);

// Lower bound first: a range whose upper end lies below its lower one gives the lower.
int64_t bound(int64_t v, int64_t lo, int64_t hi)
{
    // std::clamp requires lo <= hi, and callers work out their limits from lengths that can cross,
    // such as len - L for a moved selection. With v = 5, lo = 0 and hi = -3, the inner min gives
    // -3 and the outer max gives 0.
    return std::max(lo, std::min(v, hi));
}

LocatorPos pos32(int64_t v)
{
    // Sums of positions and lengths are formed in 64 bits and saturate here instead of wrapping:
    // 2147483647 + 10 stays 2147483647 and does not turn negative.
    return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool inRows(const QRect &r, int y)
{
    return r.height() > 0 && y >= r.top() && y <= r.bottom();
}
} // namespace

int MTClipEdit::clampedX(int x) const
{
    // QRect::right() is left + width - 1, so an empty rectangle would hand std::clamp a right end
    // below its left one. The guard returns the left edge instead.
    if (_waveRect.width() <= 0)
        return _waveRect.left();
    return std::clamp(x, _waveRect.left(), _waveRect.right());
}

bool MTClipEdit::regionBorderNear(int x, LocatorPos *border) const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return false;
    // Borders are not read from the regions but summed up from their lengths. The pass with i = -1
    // tests position 0, the border before the first region; each later pass adds one length.
    // Lengths 100 and 50 give the borders 0, 100 and 150. The first one within 4 pixels wins, even
    // if a later one is nearer.
    int64_t sum = 0;
    for (int i = -1; i < clip->RegionCount(); ++i) {
        if (i >= 0)
            sum += clip->Region(i)->Length();
        if (std::abs(int64_t(x) - xOfLocator(pos32(sum))) <= 4) {
            if (border)
                *border = pos32(sum);
            return true;
        }
    }
    return false;
}

LocatorPos MTClipEdit::regionBorderAt(int x) const
{
    // -1 stands for no border. 0 is a real border, the start of the clip, so callers must test for
    // b >= 0 and not for non-zero.
    LocatorPos b = -1;
    return regionBorderNear(x, &b) ? b : -1;
}

int MTClipEdit::textMarkerNear(int x) const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip || !clip->TextMarkers())
        return -1;
    const ref_ptr<TextMarkerList> &markers = clip->TextMarkers();
    // The first marker in list order within 4 pixels is taken, not the nearest. The distance is
    // measured on screen, so the reach in clip positions grows as the view is zoomed out.
    for (int i = 0; i < markers->Count(); ++i)
        if (std::abs(int64_t(xOfLocator(markers->Marker(i)->Locator())) - x) <= 4)
            return i;
    return -1;
}

LocatorPos MTClipEdit::snapPosition(LocatorPos pos, bool *snapped) const
{
    // The flag is reset before the early returns, so a caller can reuse one variable for several
    // calls. It also tells a position that snapped to a marker at that same place from one that
    // found no marker; the return value alone can't.
    if (snapped)
        *snapped = false;
    const ref_ptr<ClipDoc> clip = Clip();
    if (!_snapMarker || !clip || !clip->TextMarkers())
        return pos;
    const int x = xOfLocator(pos);
    const ref_ptr<TextMarkerList> &markers = clip->TextMarkers();
    for (int i = 0; i < markers->Count(); ++i) {
        const LocatorPos m = markers->Marker(i)->Locator();
        if (std::abs(int64_t(xOfLocator(m)) - x) <= 4) {
            if (snapped)
                *snapped = true;
            return m;
        }
    }
    return pos;
}

int MTClipEdit::hitTest(const QPoint &p, int state) const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return ModeNone;
    // The order of the tests is the priority where targets overlap: envelope nodes, then crossfade
    // handles, fade handles, region borders and text markers, and last the selection and the plain
    // wave. Moving a test changes which gesture a press starts.
    const QRect &W = _waveRect;
    const QRect &M = _markerLineRect;
    const bool left = state & kLeft, right = state & kRight;
    const bool noMods = !(state & (kShift | kCtrl | kAlt));
    const bool ctrl = state & kCtrl, shift = state & kShift;
    const LocatorPos pos = locatorAtX(p.x());
    bool zone = false;
    if (!inRows(W, p.y())) {
        if (inRows(M, p.y())) {
            if (_showClipMarker && noMods && textMarkerNear(p.x()) >= 0)
                return left ? ModeTextMarker : ModeTextMarkerOther;
            // In the marker line a region border is hit with any modifier held. Within the wave
            // the same test asks for no modifiers, because Ctrl and Shift select other gestures
            // there.
            if (regionBorderNear(p.x(), nullptr))
                return ModeRegionBorder;
        }
        // Outside the wave rows the envelope, handle and trim tests are skipped, but the locator
        // and selection tests at the end still apply.
        zone = true;
    }
    if (!zone) {
        if (_editVolMarker && clip->VolumeMarkers() && nodeIndexAt(clip->VolumeMarkers(), W, p) >= 0)
            return ctrl ? ModeVolDelete : ModeVolMove;
        // The pan list is handed over as a VolumeMarkerList, so nodeIndexAt serves both envelopes.
        // The same conversion is repeated wherever volume and pan share a path.
        if (_editPanMarker && clip->PanMarkers() &&
            nodeIndexAt(ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()), W, p) >= 0)
            return ctrl ? ModePanDelete : ModePanMove;
        QRect hs, he, ho;
        if (xfadeHandles(hs, he, ho)) {
            if (hs.contains(p))
                return ModeXFadeStart;
            if (he.contains(p))
                return ModeXFadeEnd;
            if (ho.contains(p))
                return shift ? ModeXFadePower : ModeXFadeOffset;
        }
        if (fadeInLengthHandle().contains(p))
            return ModeFadeInLength;
        if (fadeInCurveHandle().contains(p))
            return ModeFadeInCurve;
        if (fadeOutLengthHandle().contains(p))
            return ModeFadeOutLength;
        if (fadeOutCurveHandle().contains(p))
            return ModeFadeOutCurve;
        if (noMods && regionBorderNear(p.x(), nullptr))
            return ModeRegionBorder;
        if (_showClipMarker && noMods && textMarkerNear(p.x()) >= 0)
            return left ? ModeTextMarker : ModeTextMarkerOther;
        if (left && shift && ctrl)
            return ModeRubberBand;
        // With Ctrl and the right button the side of the edit locator picks the region to trim.
        // With a boundary at 1000, a press at 900 trims the end of the region before it, one at
        // 1100 the start of the region after it. This branch also keeps Ctrl with the right button
        // from creating an envelope node while the edit locator is on a boundary.
        if (right && isRegionBoundary(clip, _editLocator)) {
            if (ctrl)
                return pos < _editLocator ? ModeTrimEnd : ModeTrimStart;
        } else if (ctrl) {
            if (_editVolMarker)
                return ModeVolCreate;
            if (_editPanMarker)
                return ModePanCreate;
        }
    }
    // The selection gestures below belong to the right button. A left press that met nothing drags
    // the locator, and a middle press that met nothing starts no gesture.
    if (!right)
        return left ? ModeLocator : ModeNone;
    // A negative _selStart means there is no selection. The edges are tested before the body,
    // since the body's range includes both ends and would otherwise hide them. The edges are found
    // at any height, the body only within the wave rows.
    if (_selStart >= 0) {
        if (std::abs(p.x() - selectionLeftX()) < 5)
            return ModeSelStart;
        if (std::abs(p.x() - selectionRightX()) < 5)
            return ModeSelEnd;
        if (inRows(W, p.y()) && pos >= _selStart && int64_t(pos) <= int64_t(_selStart) + _selLength)
            return shift ? ModeMoveAudio : ModeSelMove;
    }
    return ModeNewSelection;
}

void MTClipEdit::openGroup(const QString &name)
{
    // The flag is set before the signal. If the receiver ends the gesture while the signal runs,
    // abortGesture then finds the group marked as open and closes it.
    _groupOpen = true;
    emit startCommandGroup(name);
}

void MTClipEdit::closeOwnGroup()
{
    if (!_groupOpen)
        return;
    // The flag is cleared before the signal, so a nested call can't end the group twice. The
    // argument false keeps what the group did; the drag steps that start afresh pass true to undo
    // it.
    _groupOpen = false;
    emit endCommandGroup(false);
}

void MTClipEdit::abortGesture(bool clipGone)
{
    // _mode is cleared before anything is emitted. The drag code tests _mode after its signals,
    // and ModeNone is how it learns that the gesture ended underneath it. The old mode is kept
    // aside because only a locator drag has to switch the scroll bar mode back.
    const int mode = _mode;
    _mode = ModeNone;
    _rubberBand = QRect();
    closeOwnGroup();
    if (mode == ModeLocator)
        emit ScrollBarModeChanged(false);
    if (clipGone)
        setCursor(Qt::ArrowCursor);
    doRepaint(false);
}

void MTClipEdit::setEditMarker(int which)
{
    // 1 shows the volume envelope for editing and 2 the pan envelope; any other value switches
    // both off. Both setters are called each time, so choosing one drops the other.
    setEditVolMarker(which == 1);
    setEditPanMarker(which == 2);
}

void MTClipEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // Accepting the event keeps it from going on to the parent widget. The view's menus are opened
    // by releaseAction, once it is known that the right button was not used for a drag.
    e->accept();
}

void MTClipEdit::hoverCursor(const QPoint &at, Qt::KeyboardModifiers mods)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Both buttons are passed, so the pointer shows the targets of either one: the left bit makes
    // a text marker appear as draggable, the right bit lets the test get as far as the selection
    // edges and body.
    switch (hitTest(at, kLeft | kRight)) {
    case ModeSelStart:
    case ModeSelEnd:
    case ModeTrimStart:
    case ModeTrimEnd:
    case ModeXFadeStart:
    case ModeXFadeEnd:
    case ModeTextMarker:
    case ModeFadeInLength:
    case ModeFadeOutLength:
        shape = Qt::SizeHorCursor;
        break;
    case ModeSelMove:
    case ModeMoveAudio:
        shape = Qt::SplitHCursor;
        break;
    case ModeVolMove:
    case ModeVolDelete:
    case ModePanMove:
    case ModePanDelete:
    case ModeXFadePower:
    case ModeFadeInCurve:
    case ModeFadeOutCurve:
        shape = Qt::SizeAllCursor;
        break;
    case ModeXFadeOffset:
        shape = (mods & Qt::ControlModifier) ? Qt::SizeAllCursor : Qt::SizeVerCursor;
        break;
    case ModeTextMarkerOther:
    case ModeRegionBorder:
        shape = Qt::IBeamCursor;
        break;
    default:
        break;
    }
    setCursor(shape);
}

void MTClipEdit::mousePress(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    const Qt::MouseButton button = e->button();
    const int mods = int(e->modifiers());
    if (button == Qt::RightButton && _mode == ModeLocator) {
        // A right click while the locator is dragged restarts playback at the pointer.
        const LocatorPos pos = locatorAtX(at.x());
        // The drag is over before the first signal, so the later release of the left button finds
        // ModeNone and does nothing. Playback is stopped first and started last, after the locator
        // has its new place.
        _mode = ModeNone;
        emit stopPlay(false);
        emit ScrollBarModeChanged(false);
        emit LocatorChanged(pos);
        emit LocatorChangedFinished(pos);
        emit startPlay();
        releaseMouse();
        return;
    }
    // While one button runs a gesture, presses of the others are ignored. _lastButton therefore
    // stays the button that began it, which is what mouseRelease compares against.
    if (_mode != ModeNone)
        return;
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    // All state of the previous gesture is reset before the hit test. _pressPos keeps the raw
    // point for the click test at release, while _pressX is held inside the wave so that distances
    // measured from it start at a visible position.
    _moved = false;
    _grabOffset = 0;
    _groupOpen = false;
    _pressPos = at;
    _lastPos = at;
    _lastButton = button;
    _lastButtons = e->buttons();
    _lastMods = e->modifiers();
    _pressX = clampedX(at.x());
    _lastClampedX = _pressX;
    _firstNode = _lastNode = -1;
    _mode = hitTest(at, mods | int(button));
    pressAction(e);
}

void MTClipEdit::pressAction(QMouseEvent *e)
{
    const ref_ptr<ClipDoc> clip = Clip();
    const QPoint at = e->position().toPoint();
    const LocatorPos pos = locatorAtX(at.x());
    const QRect &W = _waveRect;
    switch (_mode) {
    case ModeLocator:
        if (pos != _locator) {
            emit ScrollBarModeChanged(true);
            emit LocatorChanged(pos);
        }
        break;
    case ModeSelStart:
        // The end stays where it is and the length takes up the difference: start 100 and length
        // 50 with a press at 90 give start 90 and length 60.
        emit SelectionChanged(pos, pos32(int64_t(_selStart) + _selLength - pos));
        break;
    case ModeSelEnd:
        emit SelectionChanged(_selStart, pos32(int64_t(pos) - _selStart));
        break;
    case ModeVolMove:
    case ModePanMove:
        grabEnvelopeNodes(clip, at);
        break;
    case ModeVolDelete:
    case ModePanDelete:
        deleteEnvelopeNode(clip, at);
        break;
    case ModeVolCreate:
    case ModePanCreate:
        createEnvelopeNode(clip, at, pos);
        break;
    case ModeTrimStart:
        openGroup(tr("Regionstart trimmen"));
        break;
    case ModeTrimEnd:
        // trimRegion puts this view back before each step, so it has to be saved before the first
        // step changes anything.
        _pressViewStart = _viewStart;
        _pressViewLength = _viewLength;
        openGroup(tr("Regionende trimmen"));
        break;
    case ModeXFadeStart:
        openGroup(tr("Kreuzblendenanfang ändern"));
        break;
    case ModeXFadeEnd:
        openGroup(tr("Kreuzblendenende ändern"));
        break;
    case ModeXFadeOffset:
        openGroup(tr("Kreuzblendenversatz ändern"));
        break;
    case ModeFadeInLength:
        openGroup(tr("Einblende Länge ändern"));
        break;
    case ModeFadeOutLength:
        openGroup(tr("Ausblende Länge ändern"));
        break;
    case ModeFadeInCurve:
        openGroup(tr("Einblende Kurvenform ändern"));
        break;
    case ModeFadeOutCurve:
        openGroup(tr("Ausblende Kurvenform ändern"));
        break;
    case ModeXFadePower: {
        LocatorPos B = 0;
        int index = 0;
        XFadeDoc x;
        // The switch happens at once on the press and needs no drag, so no command group is opened
        // here.
        if (xfadeAtEditLocator(B, index, x))
            emit setXFadeEqualPower(uint(index), x.EqualPower() == 0);
        break;
    }
    case ModeTextMarker:
    case ModeTextMarkerOther:
        grabTextMarker(clip, at);
        break;
    case ModeRegionBorder: {
        const LocatorPos b = regionBorderAt(at.x());
        if (b >= 0 && (e->button() == Qt::LeftButton || b != _editLocator)) {
            emit EditLocatorChanged(b);
            emit LocatorChanged(b);
        }
        break;
    }
    case ModeMoveAudio:
        // The place of the selection at the press is saved because each move step first undoes the
        // last one and then moves the audio from there again.
        _pressSelStart = _selStart;
        _pressSelLength = _selLength;
        openGroup(tr("Ausschnitt verschieben"));
        // The offset is the distance from the selection's start to the pointer, which keeps the
        // selection from jumping under the mouse. With a start of 1000 and a press at 1200 it is
        // 200, so a pointer at 1500 later gives a start of 1300.
        _grabOffset = pos32(int64_t(locatorAtX(_pressX)) - _selStart);
        break;
    case ModeSelMove:
        _grabOffset = pos32(int64_t(locatorAtX(_pressX)) - _selStart);
        break;
    case ModeRubberBand:
        // In this mode _grabOffset holds an absolute position and not a distance. The band's fixed
        // corner is turned back into a pixel at each move, so it stays on the same audio when the
        // view scrolls.
        _grabOffset = locatorAtX(_pressX);
        _rubberBand = QRect(_pressX, W.top(), 0, W.height());
        scheduleRepaint();
        break;
    default:
        break;
    }
}

// The node under the pointer, and with it the nodes of the selection when it lies inside:
// they move together.
void MTClipEdit::grabEnvelopeNodes(const ref_ptr<ClipDoc> &clip, const QPoint &at)
{
    const bool pan = _mode == ModePanMove;
    const ref_ptr<VolumeMarkerList> list =
        pan ? ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()) : clip->VolumeMarkers();
    const int i = nodeIndexAt(list, _waveRect, at);
    _editMarker = i;
    _firstNode = _lastNode = i;
    // The selection's nodes join in only if the grabbed node is one of them. Otherwise the range
    // stays the single node i, so that dragging a node outside the selection leaves the selected
    // ones alone.
    if (i >= 0 && _selStart >= 0) {
        const LocatorPos np = list->Marker(i)->Locator();
        if (np >= _selStart && int64_t(np) <= int64_t(_selStart) + _selLength) {
            int first = -1, last = -1;
            list->markerRange(_selStart, _selLength, first, last);
            if (first >= 0 && first <= i && i <= last) {
                _firstNode = first;
                _lastNode = last;
            }
        }
    }
    openGroup(pan ? tr("Panoramaknoten verschieben") : tr("Lautstärkeknoten verschieben"));
}

void MTClipEdit::deleteEnvelopeNode(const ref_ptr<ClipDoc> &clip, const QPoint &at)
{
    const bool pan = _mode == ModePanDelete;
    const ref_ptr<VolumeMarkerList> list =
        pan ? ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()) : clip->VolumeMarkers();
    const int i = nodeIndexAt(list, _waveRect, at);
    // The index is forgotten before the signal, because after the removal it would point at
    // another node or past the end of the list.
    _editMarker = -1;
    if (pan)
        emit removePanMarkers(i, i);
    else
        emit removeVolumeMarkers(i, i);
}

// A new node on the envelope where it is, then held for the drag that follows.
void MTClipEdit::createEnvelopeNode(const ref_ptr<ClipDoc> &clip, const QPoint &at, LocatorPos pos)
{
    const bool pan = _mode == ModePanCreate;
    openGroup(pan ? tr("Panoramaknoten anlegen") : tr("Lautstärkeknoten anlegen"));
    const ref_ptr<VolumeMarkerList> list =
        pan ? ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()) : clip->VolumeMarkers();
    if (!list)
        return;
    // Value and curve type are read from the envelope at that position, so the new node starts on
    // the existing curve and not at the pointer's height.
    const float value = list->VolumeAt(pos);
    const int type = list->curveTypeAt(pos);
    if (pan)
        emit insertPanMarker(pos, value, type);
    else
        emit insertVolumeMarker(pos, value, type);
    if (_mode == ModeNone || !Clip())
        return;
    // The list and the index are fetched again because the insertion changed them. nodeIndexAt may
    // find no node under the pointer; _editMarker is then -1, which dragValue answers with the
    // locator.
    const ref_ptr<VolumeMarkerList> now =
        pan ? ref_ptr<VolumeMarkerList>(Clip()->PanMarkers().get()) : Clip()->VolumeMarkers();
    _editMarker = nodeIndexAt(now, _waveRect, at);
    _firstNode = _lastNode = _editMarker;
}

// The left button holds the text marker for a drag; the other one sets the edit locator on it.
void MTClipEdit::grabTextMarker(const ref_ptr<ClipDoc> &clip, const QPoint &at)
{
    const int near = textMarkerNear(at.x());
    const LocatorPos mpos = near >= 0 ? clip->TextMarkers()->Marker(near)->Locator() : -1;
    _editMarker = mpos >= 0 ? clip->TextMarkers()->indexOfMarkerAt(mpos) : -1;
    if (_mode == ModeTextMarker) {
        if (_editMarker >= 0)
            openGroup(tr("TextMarker verschieben"));
    } else if (_editMarker >= 0 && mpos != _editLocator) {
        emit EditLocatorChanged(mpos);
    }
}

void MTClipEdit::mouseMove(QMouseEvent *e)
{
    moveAction(e->position().toPoint(), e->buttons(), e->modifiers());
}

void MTClipEdit::moveEnvelope(const QPoint &at, bool pan)
{
    const ref_ptr<ClipDoc> clip = Clip();
    const ref_ptr<VolumeMarkerList> list =
        pan ? ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()) : clip->VolumeMarkers();
    if (!list || _editMarker < 0 || _editMarker >= list->Count() || _firstNode < 0 || _lastNode >= list->Count() ||
        _firstNode > _lastNode)
        return;
    const int64_t len = clip->Length();
    const int64_t C = bound(locatorAtX(at.x()), 0, len);
    const VolumeMarker *edit = list->Marker(_editMarker);
    const float g0 = edit->Gain();
    const int64_t p0 = edit->Locator();
    const int64_t first = list->Marker(_firstNode)->Locator(), last = list->Marker(_lastNode)->Locator();
    // The moved nodes must stay inside the clip and at least one position away from their
    // neighbours, so the order of the list never changes. With the previous node at 100 and the
    // first moved one at 150, dmin is 100 + 1 - 150 = -49 and the node stops at 101.
    int64_t dmin = -first, dmax = len - last;
    if (_firstNode > 0)
        dmin = int64_t(list->Marker(_firstNode - 1)->Locator()) + 1 - first;
    if (_lastNode + 1 < list->Count())
        dmax = int64_t(list->Marker(_lastNode + 1)->Locator()) - 1 - last;
    // The distance is measured from where the node is now, not from the press. Each signal has
    // already moved it, so the steps add up and need no undo in between.
    const int64_t d = bound(C - p0, dmin, dmax);
    float v = valueAtY(at.y(), _waveRect) - g0;
    if (_lastNode > _firstNode) {
        float lo = list->Marker(_firstNode)->Gain(), hi = lo;
        for (int i = _firstNode; i <= _lastNode; ++i) {
            lo = std::min(lo, list->Marker(i)->Gain());
            hi = std::max(hi, list->Marker(i)->Gain());
        }
        // Several nodes share one gain change, limited by the lowest and the highest of them, so
        // their differences survive. With gains from 0.2 to 0.9 and a maximum of 1.0, v stays
        // between -0.2 and 0.1.
        v = std::max(-lo, std::min(v, float(_maxGain) - hi));
    }
    if (pan)
        emit movePanMarkers(_firstNode, _lastNode, pos32(d), v);
    else
        emit moveVolumeMarkers(_firstNode, _lastNode, pos32(d), v);
}

void MTClipEdit::moveAction(const QPoint &at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return;
    // Any move counts, however small. From here on a right button release opens no menu. Moves
    // without a gesture set the flag too, which is harmless because mousePress clears it.
    _moved = true;
    const int64_t len = clip->Length();
    const LocatorPos C = pos32(bound(locatorAtX(at.x()), 0, len));
    _lastPos = at;
    _lastButtons = buttons;
    _lastMods = mods;
    _lastClampedX = clampedX(at.x());
    const QRect &W = _waveRect;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (_mode) {
    case ModeNone:
        hoverCursor(at, mods);
        break;
    case ModeLocator: {
        const LocatorPos a = snapPosition(C);
        if (a != _locator)
            emit LocatorChanged(a);
        break;
    }
    case ModeNewSelection:
        // The first move sets an empty selection at the pointer and then goes on as a drag of its
        // end. _selStart is read back below, so the signal must have been answered first, and the
        // mode is tested in case the receiver ended the gesture.
        emit SelectionChanged(C, 0);
        if (_mode != ModeNewSelection)
            break;
        _mode = ModeSelEnd;
        [[fallthrough]];
    case ModeSelEnd: {
        const LocatorPos a = snapPosition(C);
        const LocatorPos s = _selStart;
        // When the end is dragged past the start, the two change roles and the old start becomes
        // the fixed end. With s = 1000 and a = 800 the selection becomes 800 with length 200. The
        // mode is changed before the signal, so that an abort during it is not overwritten.
        if (a < s) {
            _mode = ModeSelStart;
            emit SelectionChanged(a, pos32(int64_t(s) - a));
        } else {
            emit SelectionChanged(s, pos32(int64_t(a) - s));
        }
        break;
    }
    case ModeSelStart: {
        const LocatorPos a = snapPosition(C);
        // The fixed end must be worked out before the signal, as the controller changes _selStart
        // and _selLength in its answer. Past that end the drag turns into one of the selection's
        // end, the mirror of the case above.
        const int64_t e = int64_t(_selStart) + _selLength;
        if (a > e) {
            _mode = ModeSelEnd;
            emit SelectionChanged(pos32(e), pos32(a - e));
        } else {
            emit SelectionChanged(a, pos32(e - a));
        }
        break;
    }
    case ModeSelMove:
    case ModeMoveAudio:
        moveSelectedRange(len);
        break;
    case ModeVolMove:
        moveEnvelope(at, false);
        break;
    case ModePanMove:
        moveEnvelope(at, true);
        break;
    case ModeTrimStart:
    case ModeTrimEnd:
        trimRegion(at, len);
        break;
    case ModeXFadeStart:
    case ModeXFadeEnd:
        moveXFadeBorder(clip, at, len, ctrl);
        break;
    case ModeXFadeOffset:
        moveXFadeCenter(at, ctrl);
        break;
    case ModeTextMarker: {
        if (!clip->TextMarkers() || _editMarker < 0)
            break;
        // A text marker is held within the visible part and not the whole clip; it gets further
        // only as the auto-scroll moves the view. The receiver reports through n the index the
        // marker has after the move, and the next step must use that one. If n stays -1 the old
        // index is kept.
        const LocatorPos p = pos32(bound(locatorAtX(at.x()), _viewStart, viewEnd()));
        int n = -1;
        emit moveTextMarker(_editMarker, p, n);
        if (n >= 0 && _mode == ModeTextMarker)
            _editMarker = n;
        break;
    }
    case ModeFadeInLength: {
        const int64_t fp = clip->Fadein().Position();
        emit setFadeInLength(pos32(bound(C - fp, 0, len - fp)));
        break;
    }
    case ModeFadeOutLength: {
        const int64_t fp = clip->Fadeout().Position();
        // The fade-out's position counts back from the clip's end. With len = 10000, fp = 500 and
        // the pointer at 8000 the length is 10000 - 500 - 8000 = 1500. A pointer beyond 9500 is
        // limited to it and gives 0, never a negative length.
        const int64_t P = std::min<int64_t>(C, len - fp);
        emit setFadeOutLength(pos32(len - fp - P));
        break;
    }
    case ModeFadeInCurve:
        shapeFadeIn(clip, at);
        break;
    case ModeFadeOutCurve:
        shapeFadeOut(clip, at, C, len);
        break;
    case ModeRubberBand:
        _rubberBand = QRect(QPoint(xOfLocator(_grabOffset), W.top()), QPoint(at.x(), W.bottom())).normalized();
        scheduleRepaint();
        break;
    default:
        break;
    }
}

// The selection keeps its length and snaps with either end to a text marker; when audio is
// moved, each step undoes the previous one and moves it from where it lay at the press.
void MTClipEdit::moveSelectedRange(int64_t len)
{
    const int64_t L = _selLength;
    int64_t start = bound(int64_t(locatorAtX(_lastClampedX)) - _grabOffset, 0, len - L);
    bool snapped = false;
    // The start is tried first, and the end only if the start found no marker, so the two can't
    // pull against each other. With L = 500, a start of 1000 and a marker at 1510 close enough to
    // the end, the start becomes 1010.
    start = snapPosition(pos32(start), &snapped);
    if (!snapped) {
        const LocatorPos end = snapPosition(pos32(start + L), &snapped);
        if (snapped)
            start = bound(end - L, 0, len - L);
    }
    if (_mode == ModeMoveAudio) {
        // _groupOpen stays true across this pair of signals: the undone group is replaced at once
        // by a new one, which the release then closes. The source range is the one from the press,
        // since the undo has put the audio back there.
        emit endCommandGroup(true);
        emit startCommandGroup(tr("Ausschnitt verschieben"));
        emit moveRegionTo(pos32(start), _pressSelStart, _pressSelLength);
        if (_mode == ModeNone)
            return;
    }
    emit SelectionChanged(pos32(start), pos32(L));
}

// Each step undoes the previous one and trims by the whole distance from the press; the
// end trim also brings the view back to where it was at the press and follows the edit
// locator to the region border that moved with the trim.
void MTClipEdit::trimRegion(const QPoint &at, int64_t len)
{
    const QRect &W = _waveRect;
    if (W.width() <= 0)
        return;
    // The pixel distance is scaled to clip positions: 10 pixels in a view 8000 long and 800 wide
    // are 100. Truncation goes toward zero, so both directions begin to trim after the same
    // distance.
    const int64_t o = int64_t(std::trunc(double(at.x() - _pressX) * double(_viewLength) / W.width()));
    if (o == 0)
        return;
    if (_mode == ModeTrimStart) {
        emit endCommandGroup(true);
        emit startCommandGroup(tr("Regionstart trimmen"));
        emit trimRightRegion(_editLocator, pos32(-o));
        return;
    }
    const int64_t L0 = len;
    emit endCommandGroup(true);
    emit ViewChanged(_pressViewStart, _pressViewLength);
    emit startCommandGroup(tr("Regionende trimmen"));
    if (_mode == ModeNone || !Clip())
        return;
    // Undoing the previous step changes the clip's length, and the border moves by the same
    // amount. Say the last step trimmed 100, leaving the border at 900 and the length at 4900: the
    // undo brings back 5000 and B is 900 + 100 = 1000.
    const int64_t B = int64_t(_editLocator) + (Clip()->Length() - L0);
    const int64_t L1 = Clip()->Length();
    emit trimLeftRegion(pos32(B), pos32(-o));
    if (_mode == ModeNone || !Clip())
        return;
    // The new trim shifts the border again. If it shortens the clip from 5000 to 4850, nb is 1000
    // - 150 = 850, and the edit locator has to follow or the next step would trim at the wrong
    // place.
    const int64_t nb = B + (Clip()->Length() - L1);
    if (nb != _editLocator)
        emit EditLocatorChanged(pos32(nb));
}

// Without Ctrl both sides of the crossfade at the edit locator follow the dragged one.
void MTClipEdit::moveXFadeBorder(const ref_ptr<ClipDoc> &clip, const QPoint &at, int64_t len, bool ctrl)
{
    const int64_t B = _editLocator;
    // The crossfade is addressed by the region before the border. At the first region, or where no
    // region is found, there is none before it and nothing happens.
    const int i = clip->regionIndexAt(LocatorPos(B)) - 1;
    if (i < 0)
        return;
    const int64_t X = bound(locatorAtX(at.x()), 0, len);
    if (_mode == ModeXFadeStart) {
        // The start handle lies to the right of the border and the end handle to the left. A
        // pointer on the wrong side gives 0: with B = 1000, X = 1200 gives 200 and X = 900 gives
        // 0.
        const LocatorDiff n = pos32(std::max(X, B) - B);
        emit setXFadeIn(uint(i), n);
        if (!ctrl && _mode != ModeNone)
            emit setXFadeOut(uint(i), n);
    } else {
        const LocatorDiff n = pos32(B - std::min(X, B));
        emit setXFadeOut(uint(i), n);
        if (!ctrl && _mode != ModeNone)
            emit setXFadeIn(uint(i), n);
    }
}

// The pointer's height sets the crossfade's steepness; with Ctrl its place also sets the
// centre's offset, without it the centre goes back to the middle.
void MTClipEdit::moveXFadeCenter(const QPoint &at, bool ctrl)
{
    const QRect &W = _waveRect;
    LocatorPos B = 0;
    int i = 0;
    XFadeDoc x;
    if (!xfadeAtEditLocator(B, i, x))
        return;
    const int64_t q = bound(locatorAtX(at.x()), int64_t(B) - x.LeftLength(), int64_t(B) + x.RightLength()) - B;
    const double h = W.height() * 0.9;
    // The scale starts 3 pixels above the bottom and spans nine tenths of the height. For a height
    // of 200 with the bottom at 199, y = 106 gives (199 - 106 - 3) / 180 = 0.5.
    const double steep = h > 0 ? std::clamp((W.bottom() - at.y() - 3) / h, 0.0, 1.0) : 0.0;
    double offset = 0.0;
    if (ctrl) {
        setCursor(Qt::SizeAllCursor);
        // The offset is a share of the side the pointer is on, from -1 to 1, so sides of unequal
        // length both reach their full range. With q = -50 and a left length of 200 it is -0.25. A
        // side without length gives 0 and avoids the division.
        const double side = q < 0 ? x.LeftLength() : x.RightLength();
        offset = side != 0 ? double(q) / side : 0.0;
    } else {
        setCursor(Qt::SizeVerCursor);
    }
    emit setXFadeCenter(uint(i), offset, steep);
}

// The pointer's place within the fade and its height give the curve's two stretches.
void MTClipEdit::shapeFadeIn(const ref_ptr<ClipDoc> &clip, const QPoint &at)
{
    const QRect &W = _waveRect;
    const int64_t N = clip->Fadein().Length(), fp = clip->Fadein().Position();
    if (N <= 0 || W.height() <= 0)
        return;
    const int64_t u = bound(locatorAtX(at.x()), fp, fp + N) - fp;
    const double t = std::clamp(at.y() - W.top(), 0, W.height());
    // Both values run from -1 to 1. A quarter of the way into the fade gives 0.25 * 2 - 1 = -0.5,
    // and the height gives -1 at the top edge and 1 at the foot.
    emit setFadeInStretch(float(double(u) / N * 2 - 1), float(t / W.height() * 2 - 1));
}

void MTClipEdit::shapeFadeOut(const ref_ptr<ClipDoc> &clip, const QPoint &at, LocatorPos C, int64_t len)
{
    const QRect &W = _waveRect;
    const int64_t N = clip->Fadeout().Length(), fp = clip->Fadeout().Position();
    if (N <= 0 || W.height() <= 0)
        return;
    // s0 is where the fade-out begins: the clip's length less the fade and its distance from the
    // end. The height counts the other way round from the fade-in, 1 at the top and -1 at the
    // foot.
    const int64_t s0 = len - N - fp;
    const int64_t u = bound(C, s0, len - fp) - s0;
    const double t = std::clamp(at.y() - W.top(), 0, W.height());
    emit setFadeOutStretch(float(double(u) / N * 2 - 1), float(1 - t / W.height() * 2));
}

void MTClipEdit::mouseRelease(QMouseEvent *e)
{
    if (_mode == ModeNone || e->button() != _lastButton)
        return;
    releaseAction(e->position().toPoint(), e->button(), e->modifiers());
}

void MTClipEdit::releaseAction(const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers)
{
    const int mode = _mode;
    // The gesture ends before any signal goes out. If an opened menu takes the focus,
    // focusOutEvent then finds ModeNone and does not run the release a second time.
    _mode = ModeNone;
    if (!_moved && button == Qt::RightButton) {
        switch (mode) {
        case ModeNewSelection:
            // A click within 5 pixels of the locator leaves it where it is. The edit locator is
            // then set to _locator as read back, so both agree before the menu opens.
            if (std::abs(xOfLocator(_locator) - at.x()) > 5)
                emit LocatorChanged(locatorAtX(at.x()));
            if (_locator != _editLocator)
                emit EditLocatorChanged(_locator);
            emit openMenu();
            break;
        case ModeSelMove:
            emit openSelectionMenu();
            break;
        case ModeVolMove:
            emit openVolumeMarkerMenu(uint(_editMarker));
            break;
        case ModePanMove:
            emit openPanMarkerMenu(uint(_editMarker));
            break;
        case ModeXFadeStart:
        case ModeXFadeEnd:
        case ModeXFadeOffset:
            emit openXFadeMenu();
            break;
        case ModeTextMarkerOther:
            emit openMarkerMenu();
            break;
        case ModeRegionBorder:
            emit openRegionBorderMenu(regionBorderAt(at.x()));
            break;
        case ModeFadeInLength:
        case ModeFadeInCurve:
            emit openFadeInMenu();
            break;
        case ModeFadeOutLength:
        case ModeFadeOutCurve:
            emit openFadeOutMenu();
            break;
        default:
            break;
        }
    }
    switch (mode) {
    case ModeLocator:
        emit ScrollBarModeChanged(false);
        emit LocatorChangedFinished(snapPosition(locatorAtX(at.x())));
        break;
    case ModeNewSelection:
    case ModeRegionBorder:
        break;
    case ModeRubberBand: {
        const LocatorPos a = locatorAtX(at.x());
        const LocatorPos g = _grabOffset;
        _rubberBand = QRect();
        // More than 4 pixels in either direction counts as a drag and zooms to the band; the
        // current view is first put on the history, which keeps the latest 10. From g = 1000 to a
        // = 3000 the new view starts at 1000 with length 2000. A mere click takes the last view
        // off the history and returns to it.
        if (std::abs(xOfLocator(g) - at.x()) > 4 || std::abs(_pressPos.y() - at.y()) > 4) {
            _history.push_back({_viewStart, _viewLength});
            if (_history.size() > 10)
                _history.erase(_history.begin());
            emit ViewChanged(std::min(a, g), pos32(std::abs(int64_t(a) - g)));
        } else if (!_history.empty()) {
            const XView v = _history.back();
            _history.pop_back();
            emit ViewChanged(v.start, v.length);
        }
        scheduleRepaint();
        break;
    }
    default:
        // Only the group this gesture opened is ended: a marker press that found no
        // marker opened none, and another group on the controller's stack is not ours.
        closeOwnGroup();
        doRepaint(false);
        break;
    }
    _groupOpen = false;
}

void MTClipEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    if (!hasDoc() || _mode != ModeNone)
        return;
    const ref_ptr<ClipDoc> clip = Clip();
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (_editVolMarker || _editPanMarker) {
            // If both envelopes are being edited, the volume envelope gets the double click. On a
            // node it removes that node, elsewhere it inserts one that lies on the existing curve.
            const bool pan = !_editVolMarker;
            const ref_ptr<VolumeMarkerList> list =
                pan ? ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()) : clip->VolumeMarkers();
            if (!list)
                return;
            const int i = nodeIndexAt(list, _waveRect, at);
            if (i >= 0) {
                if (pan)
                    emit removePanMarkers(i, i);
                else
                    emit removeVolumeMarkers(i, i);
            } else {
                const LocatorPos pos = locatorAtX(at.x());
                if (pan)
                    emit insertPanMarker(pos, list->VolumeAt(pos), list->curveTypeAt(pos));
                else
                    emit insertVolumeMarker(pos, list->VolumeAt(pos), list->curveTypeAt(pos));
            }
        } else if (hitTest(at, int(e->modifiers()) | kLeft) == ModeLocator) {
            emit stopPlay(false);
        }
    } else if (e->button() == Qt::RightButton) {
        // The start is kept and only the length goes to 0.
        emit SelectionChanged(_selStart, 0);
    }
}

void MTClipEdit::focusOutEvent(QFocusEvent *e)
{
    ClipEditBase::focusOutEvent(e);
    if (_mode == ModeNone)
        return;
    static const int menuModes[] = {ModeNewSelection, ModeSelMove, ModeVolMove,    ModePanMove,      ModeXFadeStart,
                                    ModeXFadeEnd,     ModeXFadeOffset, ModeTextMarkerOther, ModeRegionBorder,
                                    ModeFadeInLength, ModeFadeOutLength, ModeFadeInCurve, ModeFadeOutCurve,
                                    ModeMoveAudio};
    if (!_moved && std::find(std::begin(menuModes), std::end(menuModes), _mode) != std::end(menuModes)) {
        // An unmoved press that would open a menu at its release ends without one.
        _mode = ModeNone;
        closeOwnGroup();
        doRepaint(false);
        return;
    }
    // Every other gesture ends as if its button had been released at the last known point, which
    // also closes its command group. A drag in progress keeps what it has done so far.
    releaseAction(_lastPos, _lastButton, _lastMods);
}

void MTClipEdit::TimedAction()
{
    if (_mode == ModeNone) {
        _autoScroll->reset();
        return;
    }
    // The view is shifted first and the last move is then repeated with the same pointer point.
    // That point now lies over another clip position, so the drag goes on while the mouse rests at
    // the edge.
    const int d = _autoScroll->step(_waveRect, _lastPos, _viewLength);
    if (d == 0)
        return;
    emit ViewChanged(pos32(int64_t(_viewStart) + d), _viewLength);
    if (_mode != ModeNone)
        moveAction(_lastPos, Qt::NoButton, Qt::NoModifier);
}

int MTClipEdit::dragValue() const
{
    const ref_ptr<ClipDoc> clip = Clip();
    if (!clip)
        return _locator;
    // _editMarker is checked against the current list on every call, because the list may have
    // changed since the press. An index that no longer fits falls back to the locator.
    auto nodeAt = [&](const ref_ptr<VolumeMarkerList> &list) -> int {
        if (!list || _editMarker < 0 || _editMarker >= list->Count())
            return _locator;
        return list->Marker(_editMarker)->Locator();
    };
    LocatorPos B = 0;
    int i = 0;
    XFadeDoc x;
    switch (_mode) {
    case ModeSelStart:
        return _selStart;
    case ModeSelEnd:
        return pos32(int64_t(_selStart) + _selLength);
    case ModeVolMove:
    case ModeVolDelete:
    case ModeVolCreate:
        return nodeAt(clip->VolumeMarkers());
    case ModePanMove:
    case ModePanDelete:
    case ModePanCreate:
        return nodeAt(ref_ptr<VolumeMarkerList>(clip->PanMarkers().get()));
    case ModeTextMarker:
    case ModeTextMarkerOther: {
        const ref_ptr<TextMarkerList> &m = clip->TextMarkers();
        if (!m || _editMarker < 0 || _editMarker >= m->Count())
            return _locator;
        return m->Marker(_editMarker)->Locator();
    }
    case ModeXFadeStart:
        // The crossfade's start lies right of the edit locator and its end left of it, the same
        // sides that moveXFadeBorder measures. Without a crossfade there, both fall together on
        // the edit locator.
        if (xfadeAtEditLocator(B, i, x))
            return pos32(int64_t(_editLocator) + x.RightLength());
        return _editLocator;
    case ModeXFadeEnd:
        if (xfadeAtEditLocator(B, i, x))
            return pos32(int64_t(_editLocator) - x.LeftLength());
        return _editLocator;
    case ModeFadeInLength:
    case ModeFadeInCurve:
        return clip->Fadein().Length();
    case ModeFadeOutLength:
    case ModeFadeOutCurve:
        return pos32(int64_t(clip->Length()) - clip->Fadeout().Length());
    case ModeTrimStart:
    case ModeTrimEnd:
    case ModeXFadeOffset:
    case ModeXFadePower:
    case ModeRegionBorder:
        return _editLocator;
    default:
        return _locator;
    }
}
