// What the cutter does with the view's edit requests and its selection commands: each runs
// on the arrangement's command manager, inside a named group, so that one gesture is one
// undo step; a failed inner step leaves its group unended, which rolls it back.

#include "cutter/MTClipEditControl.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ICutterHost.h"
#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEdit.h"
#include "doc/actions/ClipActions.h"
#include "doc/actions/VolumeActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeinTypeCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutTypeCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QAction>

namespace cutterctl {
// The key names an entry of the colour scheme. The curve methods at the end ask for an active or
// an inactive entry according to the mode.
QColor schemeColor(const ColorSettings &colors, const char *key);
}

// ---- range copy and moving audio ----

ref_ptr<ClipDoc> MTClipEditControl::rangeCopy(LocatorPos start, LocatorDiff length) const
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return nullptr;
    // A private manager: nothing of the copy reaches the project's history or journal.
    // Its history is thrown away, so it skips the optimiser: cutting the copy down from a
    // clip of a thousand regions is one group of thousands of steps.
    CommandManager mgr;
    mgr.setScratch(true);
    // The whole clip is cloned and then trimmed, so the source clip stays as it is.
    ref_ptr<ClipDoc> copy = clip->clone(nullptr, clip->typeName(), false);
    if (!copy)
        return nullptr;
    // A length of 0 or less asks for the whole clip, and the given start is then ignored.
    if (length <= 0) {
        start = 0;
        length = copy->Length();
    }
    // Added in 64 bits, so that a large start and length cannot wrap round and pass the range test
    // below.
    const int64_t end = int64_t(start) + length;
    if (start < 0 || end > copy->Length())
        return nullptr;
    // The tail goes first, because cutting the front would shift every later position. Taking 300
    // from 200 out of a clip of 1000 removes everything from 500 on and then the first 200. The
    // length -1 stands for up to the end.
    if (end < copy->Length() && SkipClipRegion(&mgr, copy, LocatorPos(end), -1) != 0)
        return nullptr;
    if (start > 0 && SkipClipRegion(&mgr, copy, 0, start) != 0)
        return nullptr;
    // The fades belong to the ends of the original clip, so the copy starts without them. On a
    // failure null is returned and the half-finished copy is released by its reference.
    if (mgr.executeCommand(new SetFadeinLengthCommand(copy, 0)) != 0)
        return nullptr;
    if (mgr.executeCommand(new SetFadeoutLengthCommand(copy, 0)) != 0)
        return nullptr;
    return copy;
}

int MTClipEditControl::moveRegionTo(LocatorPos destination, LocatorPos start, LocatorDiff length)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // Tested before the group opens, and also needed because rangeCopy would take such a length as
    // the whole clip.
    if (length <= 0)
        return 0;
    CommandGroup grp(*CmdMgr(), tr("Ausschnitt verschieben"));
    // Must be made before the range is removed from the clip. It runs on its own manager, so it
    // adds no step to the group just opened.
    const ref_ptr<ClipDoc> copy = rangeCopy(start, length);
    if (!copy)
        return rc::INVALID_ARGUMENT;
    int rc = SkipClipRegion(CmdMgr(), clip, start, length);
    if (rc != 0) {
        RM_LOG_FAILURE("SkipClipRegion( CmdMgr(), Clip(), start, len )", rc);
        return rc;
    }
    // The range is already gone, so destination counts in the shortened clip. If 100 to 300 is to
    // land at what was 500 before, the caller has to pass 300.
    rc = InsertClipIntoClip(CmdMgr(), clip, copy, destination);
    if (rc != 0) {
        RM_LOG_FAILURE("InsertClipIntoClip( CmdMgr(), Clip(), clip, destination )", rc);
        return rc;
    }
    emit doUpdate(true);
    // Ending the group is what keeps both steps; its result is the result of the move.
    return grp.end(false);
}

// ---- fades ----

int MTClipEditControl::applyDefaultFadeStretch(bool out)
{
    const QString path = templateDefaultPath(QStringLiteral(".fade"));
    // No default template, or one that cannot be loaded, is not an error: the fade keeps its
    // present stretch and the caller goes on to set the length.
    if (path.isEmpty())
        return 0;
    // Serves just as a container for the loaded fade values and is attached to nothing in the
    // arrangement.
    TrackClipData xcd(nullptr, 0);
    if (loadXMLfromFile(xcd, "fade", path) != 0)
        return 0;
    if (out) {
        const int rc = setFadeOutStretch(xcd.fadeoutStretchHor(), xcd.fadeoutStretchVer());
        if (rc != 0)
            RM_LOG_FAILURE("setFadeOutStretch( xcd.fadeoutStretchHor, xcd.fadeoutStretchVer )", rc);
        return rc;
    }
    const int rc = setFadeInStretch(xcd.fadeinStretchHor(), xcd.fadeinStretchVer());
    if (rc != 0)
        RM_LOG_FAILURE("setFadeInStretch( xcd.fadeinStretchHor, xcd.fadeinStretchVer )", rc);
    return rc;
}

int MTClipEditControl::setFadeInLength(LocatorDiff length)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // The first fade drawn on a clip takes the shape of the default template.
    if (clip->Fadein().Length() == 0)
        RM_CHECK(applyDefaultFadeStretch(false));
    // Runs after the template has been applied, since the test for a first fade relies on the old
    // length still being 0.
    RM_CHECK(CmdMgr()->executeCommand(new SetFadeinLengthCommand(clip, length)));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::setFadeOutLength(LocatorDiff length)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // As for the fade-in, a length of 0 marks the first fade, which takes the template's shape
    // before it gets its length.
    if (clip->Fadeout().Length() == 0)
        RM_CHECK(applyDefaultFadeStretch(true));
    RM_CHECK(CmdMgr()->executeCommand(new SetFadeoutLengthCommand(clip, length)));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::setFadeInType(int type)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // A single command is an undo step by itself, so no group is needed here.
    RM_CHECK(CmdMgr()->executeCommand(new SetFadeinTypeCommand(clip, type)));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::setFadeOutType(int type)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    RM_CHECK(CmdMgr()->executeCommand(new SetFadeoutTypeCommand(clip, type)));
    emit doUpdate(true);
    return 0;
}

int MTClipEditControl::setFadeInStretch(float hor, float ver)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    CommandGroup grp(*CmdMgr(), tr("Einblendkurve strecken"));
    // An unchanged value gets no command, so dragging in one direction records that direction
    // alone.
    if (hor != clip->Fadein().StretchHor())
        RM_CHECK(CmdMgr()->executeCommand(new SetFadeinStretchHorCommand(clip, hor)));
    if (ver != clip->Fadein().StretchVer())
        RM_CHECK(CmdMgr()->executeCommand(new SetFadeinStretchVerCommand(clip, ver)));
    emit doUpdate(true);
    return grp.end(false);
}

int MTClipEditControl::setFadeOutStretch(float hor, float ver)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    CommandGroup grp(*CmdMgr(), tr("Ausblendkurve strecken"));
    // Compared with the clip's present values, one direction at a time, as in setFadeInStretch.
    if (hor != clip->Fadeout().StretchHor())
        RM_CHECK(CmdMgr()->executeCommand(new SetFadeoutStretchHorCommand(clip, hor)));
    if (ver != clip->Fadeout().StretchVer())
        RM_CHECK(CmdMgr()->executeCommand(new SetFadeoutStretchVerCommand(clip, ver)));
    emit doUpdate(true);
    return grp.end(false);
}

// ---- pan envelope ----

int MTClipEditControl::insertPanMarker(LocatorPos start, GainType value, CurveTypeValue curve)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    CommandGroup grp(*CmdMgr(), tr("Panoramaknoten einfügen"));
    // The pan envelope is edited with the volume marker commands; the list handed over decides
    // which curve is changed.
    RM_CHECK(CmdMgr()->executeCommand(new AddVolumeMarkerCommand(clip->PanMarkers(), start, value, curve)));
    return grp.end(false);
}

int MTClipEditControl::movePanMarkers(int from, int to, LocatorDiff byLocator, GainType byValue)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // Both ends are included, so to must be below the count. Checking before the group opens keeps
    // an invalid request out of the history.
    if (from < 0 || to < from || to >= clip->PanMarkers()->Count())
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*CmdMgr(), tr("Panoramaknoten verschieben"));
    RM_CHECK(VolumeActions::moveMarkers(CmdMgr(), clip->PanMarkers(), from, to, byLocator, byValue));
    return grp.end(false);
}

int MTClipEditControl::setPanMarkerType(int idx, CurveTypeValue curve, int to)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // A to at or below idx, for instance -1, means the one node at idx: idx 3 with to -1 gives
    // last = 3. A larger to includes the nodes up to it.
    const int last = std::max(idx, to);
    if (idx < 0 || last >= clip->PanMarkers()->Count())
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*CmdMgr(), tr("Panoramaknoten-Typ ändern"));
    for (int k = idx; k <= last; ++k)
        RM_CHECK(CmdMgr()->executeCommand(new SetVolumeMarkerTypeCommand(clip->PanMarkers(), k, curve)));
    return grp.end(false);
}

int MTClipEditControl::removePanMarkers(int from, int to)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    // An empty range is tested before the bounds, so it counts as success whatever from is.
    if (to < from)
        return 0;
    if (from < 0 || to >= clip->PanMarkers()->Count())
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*CmdMgr(), tr("Panoramaknoten löschen"));
    // Always at from: each removal moves the next node down to it.
    for (int k = from; k <= to; ++k)
        RM_CHECK(CmdMgr()->executeCommand(new RemoveVolumeMarkerCommand(clip->PanMarkers(), from)));
    return grp.end(false);
}

int MTClipEditControl::removePanNodes()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    // Selections of 4 units or fewer are left alone, without an error.
    if (!clip || !CmdMgr() || SelectionLength() <= 4)
        return 0;
    CommandGroup grp(*CmdMgr(), tr("Panoramaeinstellungen entfernen"));
    // The same helper that muteSelection uses on the volume envelope, but here on the pan nodes
    // and with the value 1.0.
    RM_CHECK(VolumeActions::clearAndResetVolume(CmdMgr(), clip->PanMarkers(), SelectionStart(), SelectionLength(),
                                                1.0f));
    return grp.end(false);
}

// ---- text markers ----

int MTClipEditControl::moveTextMarker(int index, LocatorPos position, int &newIndex)
{
    // Set first, so that a caller sees -1 and not an old index when the move fails.
    newIndex = -1;
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !CmdMgr())
        return rc::NO_OBJECT;
    auto *cmd = new SetMarkerLocatorCommand(clip->TextMarkers(), index, position);
    const int rc = CmdMgr()->executeCommand(cmd);
    if (rc != 0) {
        RM_LOG_FAILURE("CmdMgr()->executeCommand( cmd )", rc);
        return rc;
    }
    // The list stays sorted: the marker's index is where it now lies.
    const ref_ptr<TextMarkerList> list = clip->TextMarkers();
    const int first = list->markerLowerBound(position);
    // Goes on to the last marker at this position. With markers at 100, 200 and 200, moving the
    // first to 200 gives index 2, so among markers sharing a place the highest index is reported.
    for (int i = first; i < list->Count() && list->Marker(i)->Locator() == position; ++i)
        newIndex = i;
    // Reached when the search from the lower bound found no marker exactly at the position.
    if (newIndex < 0)
        newIndex = list->indexOfMarkerAt(position);
    return 0;
}

// ---- selection requests ----

int MTClipEditControl::markRegion(LocatorPos position)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip || !isFocused())
        return 0;
    const int idx = clip->regionIndexAt(position);
    // Also covers a position that lies in no region; the selection then stays as it was.
    if (idx < 0 || idx >= clip->RegionCount())
        return 0;
    int64_t start = 0;
    // The start of a region is the sum of the lengths before it, as the regions follow one another
    // without gaps. Lengths 100, 200 and 300 with index 2 give the start 300 and the length 300.
    for (int i = 0; i < idx; ++i)
        start += clip->Region(i)->Length();
    setSelection(LocatorPos(start), clip->Region(idx)->Length());
    return 0;
}

int MTClipEditControl::selectToStart()
{
    // The shared action is connected to each registered controller, so a single key press can
    // reach both; the focus test lets just the focused pane react.
    if (!isFocused())
        return 0;
    setSelection(0, Locator());
    return 0;
}

int MTClipEditControl::selectToEnd()
{
    if (!isFocused())
        return 0;
    // Selects from the locator to the end: a clip of 1000 with the locator at 400 gives the length
    // 600. The difference is taken in 64 bits.
    setSelection(Locator(), LocatorDiff(int64_t(docLength()) - Locator()));
    return 0;
}

int MTClipEditControl::muteSelection()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!isFocused() || !clip || !CmdMgr() || SelectionLength() <= 0)
        return 0;
    CommandGroup grp(*CmdMgr(), tr("Auswahl stummschalten"));
    // Mutes through the volume envelope by setting it to 0.0 over the selection; the regions and
    // their audio are not changed.
    const int rc = VolumeActions::clearAndResetVolume(CmdMgr(), clip->VolumeMarkers(), SelectionStart(),
                                                      SelectionLength(), 0.0f);
    if (rc != 0) {
        RM_LOG_FAILURE("VolumeActions::clearAndResetVolume( CmdMgr(), Clip()->VolumeMarkers(), SelectionStart(), "
                       "SelectionLength(), 0.0 )",
                       rc);
        // Returning before grp.end rolls back whatever the helper had already changed.
        return rc;
    }
    emit doUpdate(true);
    return grp.end(false);
}

int MTClipEditControl::duplicateSelection()
{
    if (!isFocused() || !ClipEditControl::Clip() || SelectionLength() <= 0)
        return 0;
    // editPaste inserts at the locator, so it must first stand at the end of the selection. A
    // selection of 500 at 1000 puts it at 1500, and the copy is then selected from 1500 to 2000.
    // Calling again therefore appends a further copy.
    setLocator(LocatorPos(int64_t(SelectionStart()) + SelectionLength()));
    // The copy goes through the clipboard ring and replaces what was there.
    int rc = editCopy();
    if (rc != 0) {
        RM_LOG_FAILURE("editCopy()", rc);
        return rc;
    }
    rc = editPaste();
    if (rc != 0)
        RM_LOG_FAILURE("editPaste()", rc);
    return rc;
}

int MTClipEditControl::addRegion()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!isFocused() || !clip || !_host || SelectionLength() <= 0)
        return 0;
    const ref_ptr<ClipDoc> copy = rangeCopy(SelectionStart(), SelectionLength());
    if (!copy)
        return rc::INVALID_ARGUMENT;
    // A clip of the pool lies on no track: there is no place below it to copy to.
    const ref_ptr<ArrangerDoc> arr = _host->arrangement();
    // Filled in by findTrackOfClip along with the returned track; both have to be valid, as the
    // placement is needed for the position on the track.
    int placement = -1;
    const int track = arr ? arr->findTrackOfClip(clip.get(), &placement) : -1;
    if (track < 0 || placement < 0) {
        RM_LOG_FAILURE("ArrangerDoc::findTrackOfClip( Clip() )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    const ref_ptr<TrackDoc> t = arr->Track(track);
    if (!t)
        return rc::NOTHING_TO_ACT_ON;
    // Turns a position in the clip into one on the track: a clip placed at 10000 with a selection
    // from 500 gives 10500. The copy thus lies at the same time as its source, one track below.
    const int64_t pos = int64_t(t->ClipLocator(placement)) + SelectionStart();
    if (!_host->isArrangerVisible())
        _host->restoreArranger();
    // The sum is limited to the largest locator before it is narrowed.
    const int rc = _host->insertClipIntoArranger(copy, track + 1, LocatorPos(std::min<int64_t>(pos, INT32_MAX)), QString());
    if (rc != 0) {
        RM_LOG_FAILURE("MTArrangerControl::insertClip( clip, track + 1, position )", rc);
        return rc;
    }
    // Follows a successful insertion and concerns the new copy, not the clip being edited.
    _host->clipProperties(copy, false);
    return 0;
}

// ---- envelope editing mode ----

void MTClipEditControl::editPanCurve(bool on)
{
    MTClipEdit *v = clipEdit();
    // Returning when the mode is already right also ends the mutual calls: switching pan on
    // switches volume off, and that call has no reason to come back here.
    if (!isFocused() || on == v->editPanMarker())
        return;
    v->setEditPanMarker(on);
    // The view takes its colour from the settings of the host; without one the mode still changes
    // and the colour stays.
    if (_host)
        v->setPanMarkerColor(cutterctl::schemeColor(_host->settings().colorSettings,
                                                    on ? "Clip-Editor Balance Kurve"
                                                       : "Clip-Editor Inaktive Balance Kurve"));
    // setChecked does not emit triggered, which the toggle is connected to, so this cannot start
    // the toggle method again.
    if (_panAction)
        _panAction->setChecked(on);
    // At most one curve is to be edited at a time, so turning this one on turns the other off,
    // including its colour and check mark.
    if (on && v->editVolMarker())
        editVolCurve(false);
    v->doUpdate(true);
}

void MTClipEditControl::editVolCurve(bool on)
{
    MTClipEdit *v = clipEdit();
    if (!isFocused() || on == v->editVolMarker())
        return;
    v->setEditVolMarker(on);
    if (_host)
        v->setVolMarkerColor(cutterctl::schemeColor(_host->settings().colorSettings,
                                                    on ? "Clip-Editor Lautstärke Kurve"
                                                       : "Clip-Editor Inaktive Lautstärke Kurve"));
    if (_volAction)
        _volAction->setChecked(on);
    // The counterpart of the step in editPanCurve. It runs after this mode has been set, and the
    // call with false does not switch anything on.
    if (on && v->editPanMarker())
        editPanCurve(false);
    v->doUpdate(true);
}

void MTClipEditControl::editNoCurve()
{
    // Leaves neither curve in edit mode; a curve that is off already is skipped by the test in its
    // own method.
    editVolCurve(false);
    editPanCurve(false);
}

void MTClipEditControl::toogleEditPanCurve()
{
    // The mode is read from the view and not from the check mark, which Qt has already flipped
    // when the action was clicked.
    editPanCurve(!clipEdit()->editPanMarker());
    // A toggle action clicked on an unfocused pane must keep showing the real mode.
    if (_panAction)
        _panAction->setChecked(clipEdit()->editPanMarker());
}

void MTClipEditControl::toogleEditVolCurve()
{
    editVolCurve(!clipEdit()->editVolMarker());
    // If editVolCurve returned early for lack of focus, this takes back the mark set by the click;
    // otherwise it confirms the new mode.
    if (_volAction)
        _volAction->setChecked(clipEdit()->editVolMarker());
}
