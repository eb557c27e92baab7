// The operations common to every editor pane, as a cutter does them for its clip, and the
// cutter's global actions with the pane's tool bar.

#include "cutter/MTClipEditControl.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/ICutterHost.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditor.h"
#include "doc/actions/ClipActions.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "gui/QPixmapButton.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QToolBar>

#include <algorithm>
#include <cstdint>

namespace {

// Shared by both controllers: the global actions exist once for the program.
QPointer<QAction> g_actions[MTClipEditControl::GlobalActionCount];
// Holds the last value given to enableGlobalActions, also while no action exists yet;
// forgetGlobalActions puts it back to false.
bool g_actionsEnabled = false;

// A row belongs to the action whose enum value equals its index, because the Act... constants
// index both kActions and g_actions. Adding or moving a row means changing the enum the same way.
struct ActionRow {
    const char *text;
    const char *key;
    const char *icon;
    // The SLOT() form carries Qt's code prefix and the argument list, as the string-based connect
    // and disconnect expect it.
    const char *slot;
    // The bare method name, which is what QMetaObject::invokeMethod looks up; the SLOT() string
    // would not be found there.
    const char *method;
};

// The hot-key table of the cutter, in registration order.
const ActionRow kActions[MTClipEditControl::GlobalActionCount] = {
    {QT_TRANSLATE_NOOP("HotKey", "Bis Anfang auswählen"),
        "Shift+Home", "selectToStart.png", SLOT(selectToStart()), "selectToStart"},
    {QT_TRANSLATE_NOOP("HotKey", "Bis Ende auswählen"),
        "Shift+End", "selectToEnd.png", SLOT(selectToEnd()), "selectToEnd"},
    {QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Arranger kopieren"),
        "Ctrl+Shift+R", "ToArr.png", SLOT(addRegion()), "addRegion"},
    {QT_TRANSLATE_NOOP("HotKey", "Zeitbereich stumm schalten"),
        "Ctrl+Shift+M", "muteSelection.png", SLOT(muteSelection()), "muteSelection"},
    {QT_TRANSLATE_NOOP("HotKey", "Zeitbereich duplizieren"),
        "Ctrl+Shift+D", "duplicateSelection.png", SLOT(duplicateSelection()), "duplicateSelection"},
    {QT_TRANSLATE_NOOP("HotKey", "Keine Kurven editieren"), "O", "", SLOT(editNoCurve()), "editNoCurve"},
    {QT_TRANSLATE_NOOP("HotKey", "Lautstärkenkurve editieren"),
        "V", "volonly.png", SLOT(toogleEditVolCurve()), "toogleEditVolCurve"},
    {QT_TRANSLATE_NOOP("HotKey", "Panoramakurve editieren"),
        "P", "panonly.png", SLOT(toogleEditPanCurve()), "toogleEditPanCurve"},
    {QT_TRANSLATE_NOOP("HotKey", "Zeitbereich in Cutter zusammenführen"),
        "Ctrl+Shift+W", "ToCutter.png", SLOT(SelectionToTakeAsk()), "SelectionToTakeAsk"},
};

// Narrows the 64-bit sums used below back to a locator by saturating instead of wrapping:
// 2147483650 becomes 2147483647, not a negative position.
LocatorPos clamp32(int64_t v)
{
    return LocatorPos(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Null for an index outside the table, before registration, and after the action has been deleted,
// since the QPointer clears itself then. Callers have to test the result.
QAction *MTClipEditControl::globalAction(int which)
{
    return which >= 0 && which < GlobalActionCount ? g_actions[which].data() : nullptr;
}

// Gives the German source text of the table, not a translation, and it works before any action is
// registered.
QString MTClipEditControl::globalActionText(int which)
{
    return which >= 0 && which < GlobalActionCount ? QString::fromUtf8(kActions[which].text) : QString();
}

// Calls the slot by name on this controller alone, whereas the shared action is connected to every
// controller that registered. The direct connection means the slot has finished on return; its
// result code is dropped.
void MTClipEditControl::runCutterAction(int which)
{
    if (which >= 0 && which < GlobalActionCount)
        QMetaObject::invokeMethod(this, kActions[which].method, Qt::DirectConnection);
}

bool MTClipEditControl::globalActionsEnabled()
{
    return g_actionsEnabled;
}

// The state is stored even if no action exists, so globalActionsEnabled answers with the wanted
// state and not with that of a particular action.
void MTClipEditControl::enableGlobalActions(bool on)
{
    g_actionsEnabled = on;
    for (auto &a : g_actions)
        if (a)
            a->setEnabled(on);
}

// Drops the shared pointers without deleting the actions; they belong to whoever created them.
// Since the table is shared, this takes effect for both controllers at once.
void MTClipEditControl::forgetGlobalActions()
{
    for (auto &a : g_actions)
        a = nullptr;
    g_actionsEnabled = false;
}

// ---- playback ----

void MTClipEditControl::startPlay()
{
    if (!_player)
        return;
    // A play state of 0 means that nothing is playing. If something plays already, a further start
    // speeds it up when it plays here, and otherwise leaves it alone.
    if (_player->playState() == 0) {
        // Remembered before playback moves the locator, because resetLocator returns to this
        // position.
        _playStart = Locator();
        if (_host)
            _host->setPlaybackCutter(_index);
        // The loop button itself stores the playing mode: 1 leaves the selection out, 2 repeats
        // it, and any other state plays on from the locator.
        switch (_form->loopButton->pixmapState()) {
        case 1:
            playNotSelection();
            break;
        case 2:
            playLoop();
            break;
        default:
            play();
            break;
        }
    } else if (playingHere()) {
        playFaster();
    }
    setPlayButtonState();
    if (_host)
        _host->updateSpeedControls();
}

void MTClipEditControl::stopPlay(bool reset)
{
    // When nothing plays the method leaves at once, so the play button's picture is not touched
    // either.
    if (!_player || _player->playState() == 0)
        return;
    TimeViewControl::stop(reset);
    _form->playButton->setPixmapState(0);
}

// Works in two stages. With a play start of 5000 and the locator at 8000, the first call goes to
// 5000 and the next one, finding the locator already there, goes to 0. The play start itself stays
// 5000, so a third call returns to it.
void MTClipEditControl::resetLocator()
{
    // Read before the locator moves, so that both branches keep the present zoom width.
    const LocatorDiff V = ViewLength();
    if (Locator() != _playStart) {
        // Playback must be stopped before the jump and started after it, so that startPlay reads
        // the new locator and plays from there. The stop passes false, so no reset is asked for.
        const bool wasPlaying = isPlaying() != 0;
        if (wasPlaying)
            stopPlay(false);
        setLocator(_playStart);
        setXViewLocator(_playStart, V);
        if (wasPlaying)
            startPlay();
        return;
    }
    setLocator(0);
    setXViewLocator(0, V);
}

// Negative ids are the request to register the actions; an id from 0 upwards is reported as not
// handled.
bool MTClipEditControl::keyAction(int id)
{
    if (id >= 0)
        return false;
    registerActions();
    return true;
}

// ---- clipboard ----

int MTClipEditControl::editCut()
{
    // An empty or missing selection is not an error: nothing is cut and the clipboard ring keeps
    // its content.
    if (SelectionLength() <= 0)
        return 0;
    // The copy has to come first, because skipInner takes away the audio it is made from. If
    // copying fails, the clip is still unchanged.
    int rc = editCopy();
    if (rc != 0) {
        RM_LOG_FAILURE("editCopy()", rc);
        return rc;
    }
    rc = skipInner();
    if (rc != 0) {
        RM_LOG_FAILURE("skipInner()", rc);
        return rc;
    }
    // Checked after the edit has succeeded; playback in the other loop modes runs on.
    // deleteSelected follows the same rule.
    if (playingHere() && _player && _player->LoopMode() == 3)
        stopPlay(false);
    return 0;
}

int MTClipEditControl::editCopy()
{
    // The order of the tests matters to callers: a missing clip is an error, while an empty
    // selection with a clip present counts as success.
    if (!ClipEditControl::Clip())
        return rc::NO_OBJECT;
    if (SelectionLength() <= 0)
        return 0;
    // rangeCopy yields an independent clip, so later edits of the source do not reach the
    // clipboard. It gives null if the selection reaches outside the clip.
    const ref_ptr<ClipDoc> copy = rangeCopy(SelectionStart(), SelectionLength());
    if (!copy)
        return rc::INVALID_ARGUMENT;
    if (!_host)
        return 0;
    ClipRing &ring = _host->clipRing();
    // Emptied first so that the new copy lands in slot 0, the one which ringHoldsClip and
    // editPaste read.
    ring.clear();
    ring.append(new ClipObject(ref_ptr<DocumentObject>(copy.get()), -1, -1));
    return 0;
}

// Asks for the same slot that editPaste takes its clip from, so true means that there is something
// to paste.
bool MTClipEditControl::ringHoldsClip() const
{
    return _host && _host->clipRing().clip(0);
}

int MTClipEditControl::editPaste()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    const ref_ptr<ClipDoc> pasted = _host ? _host->clipRing().clip(0) : ref_ptr<ClipDoc>();
    // Tested before the group is opened, so pasting from an empty ring leaves no empty undo step
    // behind.
    if (!pasted)
        return 0;
    // Kept in a variable because the insertion, the edit locator and the new selection must all
    // refer to one position, even if a listener moves the locator meanwhile.
    const LocatorPos L = Locator();
    // From here on a return without grp.end rolls the insertion back.
    CommandGroup grp(*CmdMgr(), QObject::tr("Clip einfügen"));
    const int rc = InsertClipIntoClip(CmdMgr(), clip, pasted, L);
    if (rc != 0) {
        RM_LOG_FAILURE("InsertClipIntoClip( CmdMgr(), Clip(), clip, clipEdit()->Locator() )", rc);
        return rc;
    }
    // Announced before the selection is set, so that listeners know the longer clip when a
    // selection reaching into the new part arrives.
    emit DocLengthChanged(docLength());
    setEditLocator(L);
    // Selects exactly what was pasted: 500 units inserted at 1000 give the selection 1000 to 1500.
    setSelection(L, pasted->Length());
    grp.end(false);
    return 0;
}

int MTClipEditControl::editProperties()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return rc::NO_OBJECT;
    if (_host)
        _host->clipProperties(clip, true);
    return 0;
}

// ---- markers ----

int MTClipEditControl::delMarker()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return 0;
    const ref_ptr<TextMarkerList> list = clip->TextMarkers();
    // At least 1, since a view that has not been laid out could have no width and the next line
    // divides by it.
    const int width = std::max(1, clipEdit()->viewRect().width());
    // The distance that three pixels cover at the present zoom. A view of 10000 units on 1000
    // pixels gives a reach of 30.
    const int64_t reach = int64_t(ViewLength()) * 3 / width;
    const int64_t L = Locator();
    int best = -1;
    // One more than the reach, so that a marker lying exactly at the limit still counts.
    int64_t bestDist = reach + 1;
    for (int i = 0; i < list->Count(); ++i) {
        const int64_t d = std::abs(int64_t(list->Marker(i)->Locator()) - L);
        // The strict comparison lets the earlier marker win when two are equally far from the
        // locator.
        if (d <= reach && d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    if (best < 0)
        return 0;
    // The base method deletes by position and not by index, so the position is read out while the
    // marker still exists.
    const LocatorPos loc = list->Marker(best)->Locator();
    const int rc = ClipEditControl::delMarker(clip, loc);
    if (rc != 0)
        RM_LOG_FAILURE("ClipEditControl::delMarker( Clip(), loc )", rc);
    return rc;
}

int MTClipEditControl::setMarker()
{
    if (!ClipEditControl::Clip())
        return 0;
    return addMarker();
}

int MTClipEditControl::nextMarker()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return 0;
    const ref_ptr<TextMarkerList> list = clip->TextMarkers();
    const LocatorPos L = Locator();
    // Searching from L + 1 passes over a marker under the locator, so repeated calls move on. With
    // markers at 100, 200 and 300 and the locator at 200, the search for 201 finds index 2, which
    // is 300. At INT32_MAX the addition would overflow and is left out.
    const int i = list->markerLowerBound(L == INT32_MAX ? L : L + 1);
    if (i >= list->Count())
        return 0;
    const LocatorPos M = list->Marker(i)->Locator();
    // Acts as a toggle: an edit locator already at the marker is set to -1, otherwise it is placed
    // there. It must be compared before it is changed, and the base version is called by name.
    TimeViewControl::setEditLocator(EditLocator() == M ? -1 : M);
    setLocator(M);
    setXViewLocator(M, ViewLength());
    return 0;
}

int MTClipEditControl::prevMarker()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return 0;
    const ref_ptr<TextMarkerList> list = clip->TextMarkers();
    // The lower bound is the first marker at or after the locator, so the one before it lies
    // strictly to the left. With markers at 100, 200 and 300 and the locator at 200 the bound is
    // 1, and marker 0 is taken. A bound of 0 means there is none.
    const int i = list->markerLowerBound(Locator());
    if (i <= 0)
        return 0;
    const LocatorPos M = list->Marker(i - 1)->Locator();
    TimeViewControl::setEditLocator(EditLocator() == M ? -1 : M);
    setLocator(M);
    setXViewLocator(M, ViewLength());
    return 0;
}

// Removes the selection as editCut does, but leaves the clipboard ring as it is.
int MTClipEditControl::deleteSelected()
{
    if (!ClipEditControl::Clip() || SelectionLength() <= 0)
        return 0;
    const int rc = skipInner();
    if (rc != 0) {
        RM_LOG_FAILURE("skipInner()", rc);
        return rc;
    }
    if (playingHere() && _player && _player->LoopMode() == 3)
        stopPlay(false);
    return 0;
}

// ---- zoom ----

void MTClipEditControl::pointerFollow(LocatorPos c, LocatorPos start, LocatorDiff length)
{
    MTClipEdit *v = clipEdit();
    // The length is a divisor further down, so a view without length is turned away here.
    if (!v->isVisible() || length <= 0)
        return;
    const QPoint local = v->mapFromGlobal(QCursor::pos());
    // The pointer is moved only if it already lies over the view; a zoom by key must not pull it
    // in from another window.
    if (!v->rect().contains(local))
        return;
    const QRect r = v->viewRect();
    // Maps the position to a pixel: position 1500 in a view starting at 1000 with length 1000, on
    // 800 pixels from the left edge 0, gives x = 400. The height of the pointer is kept.
    const int x = r.left() + int((int64_t(c) - start) * r.width() / length);
    QCursor::setPos(v->mapToGlobal(QPoint(x, local.y())));
}

int MTClipEditControl::zoomIn()
{
    if (!ClipEditControl::Clip())
        return rc::NO_OBJECT;
    // All values are widened to 64 bits, so that the sums and differences below cannot overflow
    // before clamp32 narrows them.
    const int64_t L = Locator(), V0 = ViewStart(), V = ViewLength(), D = docLength();
    const int64_t C = clipEdit()->dragValue();
    int64_t start;
    // If the drag value equals the locator, the zoom centres on the locator, or on the old middle
    // if the locator is out of view: V0 = 0, V = 1000 and L = 400 give 150 with length 500.
    // Otherwise C keeps its relative place: C = 800 gives start 400, and 800 lies at four fifths
    // both before and after.
    if (C == L)
        start = (L < V0 || L > V0 + V) ? V0 + V / 4 : L - V / 4;
    else
        start = C - (C - V0) / 2;
    // Halving stops at 1, as a view of length 0 could not be mapped to pixels; the result is not
    // longer than the clip either.
    const int64_t len = V / 2 > 0 ? std::min(D, V / 2) : 1;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    start = std::clamp<int64_t>(start, 0, std::max<int64_t>(0, D - len));
    doSetXView(clamp32(start), clamp32(len));
    // Clamping the start can shift C to another pixel, so the pointer is brought back over it. A
    // zoom about the locator leaves the mouse alone.
    if (C != L)
        pointerFollow(clamp32(C), clamp32(start), clamp32(len));
    return 0;
}

int MTClipEditControl::zoomOut()
{
    if (!ClipEditControl::Clip())
        return rc::NO_OBJECT;
    const int64_t L = Locator(), V0 = ViewStart(), V = ViewLength(), D = docLength();
    const int64_t C = clipEdit()->dragValue();
    // The reverse of zoomIn. Around the locator case the old middle stays: V0 = 1000 and V = 1000
    // give 500 with length 2000. Otherwise C keeps its relative place: C = 1200 gives 800, one
    // fifth into the view before and after.
    int64_t start = C == L ? V0 - V / 2 : 2 * V0 - C;
    // Doubles while the result still fits and then shows the whole clip: with D = 1000 a view of
    // 400 becomes 800, and one of 500 becomes 1000.
    const int64_t len = V < D / 2 ? std::max<int64_t>(1, 2 * V) : D;
    start = std::clamp<int64_t>(start, 0, std::max<int64_t>(0, D - len));
    doSetXView(clamp32(start), clamp32(len));
    if (C != L)
        pointerFollow(clamp32(C), clamp32(start), clamp32(len));
    return 0;
}

int MTClipEditControl::zoomInVert()
{
    const double R = yRange(), Y0 = yViewStart(), Y = yViewLength();
    // The view height is halved, but not below a thousandth of the whole range.
    const int64_t Yn = std::max<int64_t>(int64_t(R / 1000), int64_t(Y / 2));
    // Moving the start by half the new height keeps the middle when the height was halved: 1000
    // becomes 500, and the start moves by 250.
    const int64_t start = int64_t(Y0) + Yn / 2;
    emitYViewChanged(clamp32(start), clamp32(Yn));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::zoomOutVert()
{
    const double R = yRange(), Y0 = yViewStart(), Y = yViewLength();
    // Doubles the height up to the full range. The start then goes back by a quarter of the new
    // height, which keeps the middle: 1000 becomes 2000, and the start moves by 500.
    const int64_t Yn = std::min<int64_t>(int64_t(R), int64_t(2 * Y));
    // Kept inside the range: a view reaching past its end would show what is not there.
    const int64_t start = std::clamp<int64_t>(int64_t(Y0) - Yn / 4, 0, std::max<int64_t>(0, int64_t(R) - Yn));
    emitYViewChanged(clamp32(start), clamp32(Yn));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::zoomComplete()
{
    // A pane without focus does nothing and reports success; the commands below use the same test.
    if (!isFocused())
        return 0;
    setXView(0, docLength());
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::jumpToLocator()
{
    if (!isFocused())
        return 0;
    // Half a view before the locator puts it in the middle: locator 5000 and length 2000 give a
    // start of 4000.
    setXView(clamp32(int64_t(Locator()) - ViewLength() / 2), ViewLength());
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::zoomSeconds(int seconds)
{
    if (!isFocused())
        return 0;
    setXViewSeconds(seconds);
    emit doUpdate(true);
    return 0;
}

// ---- locator and selection ----

int MTClipEditControl::setLocatorToSelectionStart()
{
    // A negative length is the mark for no selection. A length of 0 still has a valid start, so it
    // is let through here.
    if (!isFocused() || SelectionLength() < 0)
        return 0;
    setLocator(SelectionStart());
    setXViewLocator(SelectionStart(), ViewLength());
    return 0;
}

int MTClipEditControl::setLocatorToSelectionEnd()
{
    if (!isFocused() || SelectionLength() < 0)
        return 0;
    const LocatorPos end = clamp32(int64_t(SelectionStart()) + SelectionLength());
    setLocator(end);
    setXViewLocator(end, ViewLength());
    return 0;
}

int MTClipEditControl::setLocatorToStart()
{
    if (!isFocused())
        return 0;
    setLocator(0);
    setXViewLocator(0, ViewLength());
    return 0;
}

int MTClipEditControl::setLocatorToEnd()
{
    if (!isFocused() || !ClipEditControl::Clip())
        return 0;
    setLocator(docLength());
    setXViewLocator(docLength(), ViewLength());
    return 0;
}

int MTClipEditControl::setSelectionStartToLocator()
{
    if (!isFocused())
        return 0;
    const int64_t L = Locator();
    // The old end is kept while the start moves. Selection 100 to 300 with the locator at 150
    // becomes 150 with length 150; with the locator at 400 it becomes empty at 400. With no
    // selection, -1 + -1 is below the locator, so that result is empty too.
    const int64_t end = std::max<int64_t>(int64_t(SelectionStart()) + SelectionLength(), L);
    setSelection(LocatorPos(L), clamp32(end - L));
    return 0;
}

int MTClipEditControl::setSelectionEndToLocator()
{
    if (!isFocused())
        return 0;
    const LocatorPos L = Locator();
    const LocatorPos S = SelectionStart();
    // Keeps the old start if it exists and lies before the locator: start 100 and locator 300 give
    // length 200. Otherwise an empty selection is set at the locator.
    const LocatorPos start = (S >= 0 && S < L) ? S : L;
    setSelection(start, L - start);
    return 0;
}

int MTClipEditControl::scrollLeft()
{
    if (!isFocused())
        return 0;
    const int64_t V0 = ViewStart(), V = ViewLength(), D = docLength();
    // A fiftieth of the view, but at least 1, so that the key still moves something at the closest
    // zoom.
    const int64_t step = std::max<int64_t>(1, V / 50);
    setLocator(clamp32(int64_t(Locator()) - step));
    // The view follows once the locator enters its left tenth: with a length of 1000 the step is
    // 20, and scrolling begins less than 100 units from the edge. The locator is read again
    // because setLocator may have settled on another value.
    if (Locator() < V0 + V / 10)
        setXView(clamp32(std::clamp<int64_t>(V0 - step, 0, D)), LocatorDiff(V));
    return 0;
}

int MTClipEditControl::scrollRight()
{
    if (!isFocused())
        return 0;
    const int64_t V0 = ViewStart(), V = ViewLength(), D = docLength();
    const int64_t step = std::max<int64_t>(1, V / 50);
    setLocator(clamp32(int64_t(Locator()) + step));
    // The mirror of scrollLeft: the view moves when the locator has passed nine tenths of it.
    if (Locator() > V0 + V * 9 / 10)
        setXView(clamp32(std::clamp<int64_t>(V0 + step, 0, D)), LocatorDiff(V));
    return 0;
}

int MTClipEditControl::scrollUp()
{
    if (!isFocused())
        return 0;
    const double R = yRange(), Y0 = yViewStart(), Y = yViewLength();
    // Moves by a tenth of the visible height. The upper bound is the last start at which the view
    // still fits the range, or 0 if the view is taller than the range.
    const int64_t start = std::clamp<int64_t>(int64_t(Y0 - Y / 10), 0, std::max<int64_t>(0, int64_t(R - Y)));
    emitYViewChanged(clamp32(start), clamp32(int64_t(Y)));
    return 0;
}

int MTClipEditControl::scrollDown()
{
    if (!isFocused())
        return 0;
    const double R = yRange(), Y0 = yViewStart(), Y = yViewLength();
    const int64_t start = std::clamp<int64_t>(int64_t(Y0 + Y / 10), 0, std::max<int64_t>(0, int64_t(R - Y)));
    emitYViewChanged(clamp32(start), clamp32(int64_t(Y)));
    return 0;
}

int MTClipEditControl::clearSelection()
{
    if (!isFocused())
        return 0;
    // The pair -1, -1 stands for no selection; other methods recognise it by the length not being
    // positive.
    setSelection(-1, -1);
    return 0;
}

int MTClipEditControl::selectAll()
{
    if (!isFocused() || !ClipEditControl::Clip())
        return 0;
    setSelection(0, docLength());
    return 0;
}

// ---- loop modes ----

int MTClipEditControl::selectLoopMode(int state)
{
    if (!isFocused())
        return 0;
    // The state must be set before the restart, since startPlay reads the mode from the button.
    // The restart also makes the present locator the new play start.
    setLoopState(state);
    if (isPlaying()) {
        stopPlay(false);
        startPlay();
    }
    return 0;
}

void MTClipEditControl::setLoopState(int state)
{
    _form->loopButton->setPixmapState(state);
    // Has to follow the change of picture, because loopToolTip reads the current state back from
    // the button.
    _form->loopButton->setToolTip(loopToolTip());
}

QString MTClipEditControl::loopToolTip() const
{
    // The modes in the order of the tool tip, each with its button state.
    static const struct {
        // Serves two purposes: it is the key under which the host finds the action and the source
        // text for tr, so changing it breaks both.
        const char *text;
        int state;
    } modes[] = {{QT_TR_NOOP("Alles ab Tonkopf abspielen"), 0},
                 {QT_TR_NOOP("Zeitbereich wiederholt abspielen"), 2},
                 {QT_TR_NOOP("Zeitbereich beim Abspielen überspringen"), 1}};
    const int current = _form->loopButton->pixmapState();
    QString tip;
    for (const auto &m : modes) {
        const QString name = QString::fromUtf8(m.text);
        QAction *box = _host ? _host->boxAction(name) : nullptr;
        // The host's tool tip is preferred when there is one; the translated text stands in when
        // the action is missing or its tip is empty.
        const QString line = box && !box->toolTip().isEmpty() ? box->toolTip() : tr(m.text);
        tip += (m.state == current ? QStringLiteral("-> ") : QStringLiteral("   ")) + line + QLatin1Char('\n');
    }
    return tip;
}

void MTClipEditControl::LoopButtonClicked()
{
    // Adding 2 modulo 3 steps 0, 2, 1, 0, which is the order of the lines in the tool tip.
    const int state = (_form->loopButton->pixmapState() + 2) % 3;
    setLoopState(state);
    if (playingHere() && isPlaying()) {
        // Stops through the base class and starts the mode directly, not through startPlay. So the
        // play button keeps its picture and the remembered play start stays as it was.
        TimeViewControl::stop(false);
        switch (state) {
        case 1:
            playNotSelection();
            break;
        case 2:
            playLoop();
            break;
        default:
            play();
            break;
        }
    }
}

// ---- global actions and the pane tool bar ----

void MTClipEditControl::registerActions()
{
    if (!_host)
        return;
    for (int i = 0; i < GlobalActionCount; ++i) {
        const ActionRow &row = kActions[i];
        CutterHotKeyAction a;
        a.module = QString::fromLatin1(QT_TRANSLATE_NOOP("HotKey", "Cutter"));
        a.text = QString::fromUtf8(row.text);
        a.defaultKey = QString::fromLatin1(row.key);
        a.icon = QString::fromLatin1(row.icon);
        a.menu = QStringLiteral("&Cutter");
        // A separator goes with the first action of the selection commands and with the first of
        // the curve commands.
        a.separator = i == ActSelectToStart || i == ActEditNoCurve;
        a.toolBar = i == ActEditNoCurve ? QString() : QStringLiteral("Cutter");
        // One connection per controller: a second registration must not make a second.
        if (g_actions[i])
            QObject::disconnect(g_actions[i], SIGNAL(triggered()), this, row.slot);
        QAction *action = _host->setupHotKeyAction(a, this, row.slot);
        // If the host returns no action, the pointer from an earlier registration is kept.
        if (action)
            g_actions[i] = action;
    }
    if (QAction *startStop = _host->boxAction(QStringLiteral("Start/Stopp"))) {
        _form->playButton->setToolTip(startStop->toolTip() + QLatin1Char('\n') + tr("Erst linke, dann rechte Maustaste"));
        _form->stopButton->setToolTip(startStop->toolTip() + QLatin1Char('\n') + tr("Linke Maustaste"));
    }
    _form->loopButton->setToolTip(loopToolTip());
    // Must come after the loop, as the tool bar copies text, icon and tool tip from the actions
    // just registered.
    buildToolBar();
    // Registration leaves the shared actions disabled, for both controllers, until
    // enableGlobalActions is called with true.
    enableGlobalActions(false);
}

// Needs a host, which registerActions has checked: the box helper uses it without a test. May be
// called again to rebuild the bar.
void MTClipEditControl::buildToolBar()
{
    // Removes the bar of an earlier call. The actions on it survive, as they are not children of
    // the bar, and are added again below.
    delete _toolBar.data();
    _toolBar = new QToolBar(_index == 0 ? QStringLiteral("Cutter1") : QStringLiteral("Cutter2"), _form->dockArea());
    _toolBar->setObjectName(_index == 0 ? QStringLiteral("Cutter1") : QStringLiteral("Cutter2"));
    _toolBar->setMovable(false);
    _form->dockLayout()->addWidget(_toolBar);

    // The pane's copies of four global actions reach only this controller.
    static const int copied[4] = {ActSelectToStart, ActSelectToEnd, ActAddRegion, ActSelectionToTakeAsk};
    for (int k = 0; k < 4; ++k) {
        // A copy from an earlier call is used again; a second one would be connected too.
        if (_paneCopies[k])
            continue;
        QAction *global = g_actions[copied[k]];
        const ActionRow &row = kActions[copied[k]];
        // Owned by the controller and not by the tool bar, so that it outlives a rebuild.
        auto *copy = new QAction(this);
        copy->setText(global ? global->text() : QString::fromUtf8(row.text));
        copy->setIcon(global ? global->icon() : MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(row.icon)));
        copy->setToolTip(global ? global->toolTip() : copy->text());
        connect(copy, SIGNAL(triggered()), this, row.slot);
        _paneCopies[k] = copy;
    }
    // Builds a checkable action once and stores it in the given member. The member is also what
    // editVolCurve and editPanCurve use to set the check mark, so it must be filled through the
    // reference.
    auto makeToggle = [this](QPointer<QAction> &slot, int which, const char *picture, void (MTClipEditControl::*fn)()) {
        if (slot)
            return;
        QAction *global = g_actions[which];
        auto *t = new QAction(this);
        t->setCheckable(true);
        t->setIcon(MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(picture)));
        t->setText(global ? global->text() : QString::fromUtf8(kActions[which].text));
        t->setToolTip(global ? global->toolTip() : t->text());
        connect(t, &QAction::triggered, this, fn);
        slot = t;
    };
    makeToggle(_volAction, ActEditVolCurve, "volonly.png", &MTClipEditControl::toogleEditVolCurve);
    makeToggle(_panAction, ActEditPanCurve, "panonly.png", &MTClipEditControl::toogleEditPanCurve);

    // Adds an action of the host found by its German text; if the host does not know it, the bar
    // simply has no such button.
    auto box = [this](const char *text) {
        if (QAction *a = _host->boxAction(QString::fromUtf8(text)))
            _toolBar->addAction(a);
    };
    box("Ausschnitt verkleinern");
    box("Ausschnitt vergrößern");
    box("Ausschneiden");
    box("Zeitbereichsanfang an Tonkopf");
    box("Zeitbereichsende an Tonkopf");
    for (auto &c : _paneCopies)
        _toolBar->addAction(c);
    box("Zeitbereich in Take zusammenführen");
    box("Zeitbereich in Datei exportieren");
    box("Zeitbereich in Clipboard kopieren");
    box("Zeitbereich in Datenbank exportieren");
    _toolBar->addAction(_volAction);
    _toolBar->addAction(_panAction);
}
