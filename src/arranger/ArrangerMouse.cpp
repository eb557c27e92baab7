// The mouse on the arranger view: the locator, clip selection, rubber bands and the hover
// cursor. Editing gestures start from the same edit zones.

#include "arranger/ArrangerEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Qt's modifiers as the view's state bits.
int modifierBits(Qt::KeyboardModifiers m)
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

int buttonBits(Qt::MouseButtons b)
{
    return int(b & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}
} // namespace

// The hit test turns the press into an edit mode, which then steers mouseMove and mouseRelease
// until the release sets it back to 0. A further button pressed during a gesture is not hit-tested
// and does not change the mode.
void ArrangerEdit::mousePress(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const int button = buttonBits(e->button());
    // Qt's buttons() already contains the button that has just gone down. It is taken out here so
    // that state holds only what was held before, and is added again explicitly where the hit test
    // needs it.
    const int state = modifierBits(e->modifiers()) | buttonBits(e->buttons() & ~e->button());
    _pressY = p.y();
    _pressButton = button;
    _pressState = state;
    if (_editMode == 0) {
        ref_ptr<TrackDoc> track;
        ref_ptr<ClipDoc> clip;
        _editMode = hitTest(p, state | button, &track, &clip);
    } else {
        return;
    }
    const LocatorPos pos = locatorAtX(p.x());
    switch (_editMode) {
    case 1:
        if (pos != _locator)
            emit LocatorChanged(pos);
        _locatorTrack = trackAt(p, true);
        break;
    case 7:
        selectAt(p, state | button);
        doUpdate(false);
        break;
    case 8:
        // The selection is changed as if Control were held, whatever the real modifiers are. Mode
        // 0 is restored at once, so the release does not reduce the selection to one clip as it
        // can in mode 7.
        selectAt(p, ControlKey);
        doUpdate(false);
        _editMode = 0;
        break;
    case 29:
        _selectedClips.clear();
        // The horizontal anchor is kept as a position in time, not as a pixel. mouseMove converts
        // it back each time, so the band stays attached to its starting point if the view scrolls
        // or zooms meanwhile.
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
    default:
        // Only the locator, the selection and the rubber bands act without a controller.
        _editMode = 0;
        break;
    }
    _mouseX = p.x();
    _mouseY = p.y();
}

void ArrangerEdit::mouseMove(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const int state = modifierBits(e->modifiers()) | buttonBits(e->buttons());
    switch (_editMode) {
    case 0:
        updateHoverCursor(p, state);
        break;
    case 1:
        emit LocatorChanged(std::max<LocatorPos>(locatorAtX(p.x()), 0));
        break;
    case 29:
        // The selection is rebuilt from nothing on every move, so that clips the shrinking band no
        // longer covers drop out again.
        _selectedClips.clear();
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
        break;
    }
    _mouseX = p.x();
    _mouseY = p.y();
    _pressState = state;
}

void ArrangerEdit::mouseRelease(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const bool plain = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (_editMode) {
    case 1:
        emit LocatorChangedFinished(std::max<LocatorPos>(locatorAtX(p.x()), 0));
        break;
    case 7:
        // A release without modifiers reduces the selection to the clip of the gesture. With a
        // modifier held, the selection made at the press stays as it is.
        if (plain && _editClip) {
            _selectedClips.clear();
            toggleSelected(_editClip, true);
        }
        break;
    case 30:
    case 31:
        rubberBandZoomIn(p, _editMode);
        break;
    case 32:
        rubberBandZoomOut(p);
        break;
    default:
        break;
    }
    // Listeners hear of a band selection once, at its end, and not on every move. The test must
    // come before the mode is reset below.
    if (_editMode == 29)
        emit selectedClipsChanged();
    _editMode = 0;
    _rubberBand = QRect();
    doUpdate(false);
}

void ArrangerEdit::focusOutEvent(QFocusEvent *e)
{
    TimeViewBase::focusOutEvent(e);
    if (_editMode == 0 || _editMode == 39)
        return;
    // These modes are dropped without the steps of a release. Other running gestures are finished
    // below by a made-up release at the last known mouse position. It carries no modifiers, so
    // mouseRelease treats it as plain.
    if (_editMode == 6 || _editMode == 28 || (_editMode >= 33 && _editMode <= 38)) {
        _editMode = 0;
        return;
    }
    // A gesture that lost the mouse ends where the mouse was last seen.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(_mouseX, _mouseY), mapToGlobal(QPointF(_mouseX, _mouseY)),
                        Qt::MouseButton(_pressButton), Qt::NoButton, Qt::NoModifier);
    mouseRelease(&release);
}
