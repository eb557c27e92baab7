// The arranger's CD-track slots: the seven actions at the locator and the four single
// changes, which the CD dialog's buttons reach as well. While the dialog is open, removing
// and renumbering act on the track selected there.

#include "arranger/ArrangerCdTracks.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/resultcodes.h"
#include "control/CdDialogSeam.h"
#include "control/IArrangerHost.h"

namespace {

// Gathers the control's state afresh for each action, so locator and selection are those at the
// call. Without a track view the selection keeps its default.
arrangercd::Context cdContext(MTArrangerControl &control, bool withDialog, IArrangerHost *host)
{
    arrangercd::Context c;
    c.mgr = control.CmdMgr();
    c.arrangement = control.Doc();
    c.locator = control.locator();
    if (control.tracks())
        c.selected = control.tracks()->selectedClips();
    // A null host is not asked, and c.dialog stays unset when the host returns no dialog. The
    // callback holds a bare pointer, so the context must not outlive the dialog; the callers below
    // build it as a temporary that ends with the action's call.
    if (ICdDialog *dialog = withDialog && host ? host->openCdDialog() : nullptr)
        c.dialog = [dialog](int action) { return dialog->selectedTrackAction(ICdDialog::TrackAction(action)); };
    return c;
}

} // namespace

int MTArrangerControl::actionNewCDTrack() { return arrangercd::actionNewCDTrack(cdContext(*this, false, _host)); }
int MTArrangerControl::actionAppendCDTrack() { return arrangercd::actionAppendCDTrack(cdContext(*this, false, _host)); }
int MTArrangerControl::actionEndCDTrack() { return arrangercd::actionEndCDTrack(cdContext(*this, false, _host)); }
// Passing true lets this action and the next two reach the dialog; the three above leave the
// callback unset even while it is open.
int MTArrangerControl::actionRemoveCDTrack() { return arrangercd::actionRemoveCDTrack(cdContext(*this, true, _host)); }
int MTArrangerControl::actionUpCDTrack() { return arrangercd::actionUpCDTrack(cdContext(*this, true, _host)); }
int MTArrangerControl::actionDownCDTrack() { return arrangercd::actionDownCDTrack(cdContext(*this, true, _host)); }

int MTArrangerControl::actionAutoCreateCDTrack()
{
    return arrangercd::actionAutoCreateCDTrack(cdContext(*this, false, _host));
}

int MTArrangerControl::createCDTrack(LocatorPos pos, LocatorDiff length, int number, const QString &title)
{
    CommandManager *mgr = CmdMgr();
    // The manager is passed by reference, so it is checked before being dereferenced; without it
    // or a document the caller gets NO_OBJECT.
    return _doc && mgr ? arrangercd::createCDTrack(*mgr, _doc, pos, length, number, title) : rc::NO_OBJECT;
}

int MTArrangerControl::setCDTrack(LocatorPos oldStart, LocatorPos newStart, LocatorDiff length, const QString &title)
{
    CommandManager *mgr = CmdMgr();
    return _doc && mgr ? arrangercd::setCDTrack(*mgr, _doc, oldStart, newStart, length, title) : rc::NO_OBJECT;
}

int MTArrangerControl::setCDTrackIdx(LocatorPos start, int number)
{
    CommandManager *mgr = CmdMgr();
    return _doc && mgr ? arrangercd::setCDTrackIdx(*mgr, _doc, start, number) : rc::NO_OBJECT;
}

// Takes the start from the caller, whereas actionRemoveCDTrack works from the context's locator,
// selection and dialog.
int MTArrangerControl::removeCDTrack(LocatorPos start)
{
    CommandManager *mgr = CmdMgr();
    return _doc && mgr ? arrangercd::removeCDTrack(*mgr, _doc, start) : rc::NO_OBJECT;
}
