// The cutter's context menus and its fade and crossfade template menus. Every menu is a list
// of entries run through the installed dialogs, so the editor shows a real menu at the
// pointer while tests and rmtool answer it by id.

#include "cutter/MTClipEditControl.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/ICutterHost.h"
#include "cutter/MTClipEdit.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/XFadeDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackClipData.h"
#include "gui/templates/Templates.h"
#include "gui/templates/XFadeTemplates.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// Ids of entries that stand for a global cutter action.
constexpr int kCutterEntryBase = kCutterActionMenuBase + 1000;

MenuItem entry(const QString &text, int id, bool checkable = false, bool checked = false)
{
    MenuItem m;
    m.text = text;
    m.id = id;
    m.checkable = checkable;
    m.checked = checked;
    return m;
}

MenuItem separator()
{
    MenuItem m;
    m.separator = true;
    return m;
}

// Adds an entry for a global cutter action. Its id carries the action number itself, so no QAction
// is stored and the positions in the actions list don't shift. For which = 3 the id is
// kCutterEntryBase + 3, and runMenu subtracts the base to get 3 back.
void cutterEntry(std::vector<MenuItem> &menu, int which)
{
    menu.push_back(entry(MTClipEditControl::globalActionText(which), kCutterEntryBase + which));
}

} // namespace

// Adds a QAction as a menu entry and remembers it under the same position. The id is
// kCutterActionMenuBase plus the list size before the push, so with two actions already stored the
// next one gets base + 2 and sits at actions[2]. A null action is skipped without using up an id.
// A disabled one is skipped if onlyEnabled is set, and is otherwise shown but not selectable.
void MTClipEditControl::addActionItem(std::vector<MenuItem> &menu, std::vector<QAction *> &actions, QAction *action,
                                      bool onlyEnabled)
{
    if (!action || (onlyEnabled && !action->isEnabled()))
        return;
    // The id must be taken before the push_back below. Taken afterwards it would point one place
    // past its action.
    MenuItem m = entry(action->text(), kCutterActionMenuBase + int(actions.size()));
    m.enabled = action->isEnabled();
    menu.push_back(m);
    actions.push_back(action);
}

// Finds the action through the host by its text, so the strings passed by the menus are lookup
// keys as well as labels. Without a host the lookup gives null and the entry is left out.
void MTClipEditControl::addBoxItem(std::vector<MenuItem> &menu, std::vector<QAction *> &actions, const QString &text,
                                   bool onlyEnabled)
{
    addActionItem(menu, actions, _host ? _host->boxAction(text) : nullptr, onlyEnabled);
}

// The chosen id; an entry of a box action has triggered it, one of a cutter action has run
// this controller's slot.
int MTClipEditControl::runMenu(const std::vector<MenuItem> &menu, const std::vector<QAction *> &actions)
{
    // The two id ranges stay apart as long as a menu holds no more than 1000 box actions, since
    // kCutterEntryBase lies 1000 above kCutterActionMenuBase. An id outside both ranges, such as
    // MenuUnskip, runs nothing here.
    const int id = userDialogs().chooseMenu(menu);
    if (id >= kCutterEntryBase && id < kCutterEntryBase + GlobalActionCount) {
        runCutterAction(id - kCutterEntryBase);
    } else if (id >= kCutterActionMenuBase && id < kCutterActionMenuBase + int(actions.size())) {
        actions[id - kCutterActionMenuBase]->trigger();
    }
    // The id is returned even when its action has already run. Callers therefore test it only
    // against their own Menu ids, or the work would be done twice.
    return id;
}

// Has no entries with ids of its own, so runMenu carries out whatever is chosen and nothing is
// left to do after it.
int MTClipEditControl::openSelectionMenu()
{
    std::vector<MenuItem> menu;
    std::vector<QAction *> actions;
    addBoxItem(menu, actions, QStringLiteral("Selektion zurücksetzen"));
    addBoxItem(menu, actions, QStringLiteral("Ausschneiden"));
    addBoxItem(menu, actions, QStringLiteral("Kopieren"));
    cutterEntry(menu, ActDuplicateSelection);
    cutterEntry(menu, ActMuteSelection);
    cutterEntry(menu, ActAddRegion);
    // The one entry here that disappears when its action is disabled. The other box entries stay
    // in the menu greyed out.
    addBoxItem(menu, actions, QStringLiteral("Zeitbereich in Datenbank exportieren"), true);
    addBoxItem(menu, actions, QStringLiteral("Zeitbereich in Datei exportieren"));
    addBoxItem(menu, actions, QStringLiteral("Zeitbereich in Take zusammenführen"));
    addBoxItem(menu, actions, QStringLiteral("Zeitbereich in Clipboard kopieren"));
    cutterEntry(menu, ActSelectionToTakeAsk);
    return runMenu(menu, actions);
}

// Menu for the border of a region at the given position. Returns -1 if no clip is shown, otherwise
// the chosen id.
int MTClipEditControl::openRegionBorderMenu(LocatorPos position)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return -1;
    // Both locators move before the menu opens, because the choice acts on them: markRegion below
    // reads EditLocator(), not the position argument. The qualified call runs TimeViewControl's
    // own setEditLocator and bypasses an override in a derived class.
    setLocator(position);
    TimeViewControl::setEditLocator(position);
    std::vector<MenuItem> menu;
    std::vector<QAction *> actions;
    // The entry is offered only where the cut at this position can be undone, so the Unskip() call
    // after the menu needs no check of its own.
    if (canUnskipClipRegion(clip, position))
        menu.push_back(entry(MTClipEditControl::tr("Schnitt aufheben"), MenuUnskip));
    cutterEntry(menu, ActSelectToStart);
    cutterEntry(menu, ActSelectToEnd);
    menu.push_back(entry(MTClipEditControl::tr("Region markieren"), MenuMarkRegion));
    if (ringHoldsClip())
        addBoxItem(menu, actions, QStringLiteral("Einfügen"));
    const int id = runMenu(menu, actions);
    // Only the two ids made here are handled. Paste and the select entries have already run inside
    // runMenu.
    if (id == MenuUnskip)
        Unskip();
    else if (id == MenuMarkRegion)
        markRegion(EditLocator());
    return id;
}

// Menu for the text marker at the edit locator. With no clip, or no marker at that place, it
// returns -1 and no menu is shown.
int MTClipEditControl::openMarkerMenu()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return -1;
    setLocator(EditLocator());
    // The index found here is used again after the menu, but only for MenuEditMarker. Deleting the
    // marker is a different choice, triggered inside runMenu, so the two never meet in one call.
    const int index = clip->TextMarkers()->indexOfMarkerAt(EditLocator());
    if (index < 0)
        return -1;
    std::vector<MenuItem> menu;
    std::vector<QAction *> actions;
    menu.push_back(entry(MTClipEditControl::tr("Marker editieren"), MenuEditMarker));
    addBoxItem(menu, actions, QStringLiteral("Marker löschen"));
    cutterEntry(menu, ActSelectToStart);
    cutterEntry(menu, ActSelectToEnd);
    if (ringHoldsClip())
        addBoxItem(menu, actions, QStringLiteral("Einfügen"));
    const int id = runMenu(menu, actions);
    // Without a host the entry can still be chosen, but no dialog opens and the id is returned all
    // the same.
    if (id == MenuEditMarker && _host)
        _host->openMarkerDialog(clip, clip->TextMarkers(), index);
    return id;
}

int MTClipEditControl::openMenu()
{
    // Every entry acts on the shown clip: an empty pane offers none.
    if (!ClipEditControl::Clip())
        return -1;
    std::vector<MenuItem> menu;
    std::vector<QAction *> actions;
    if (ringHoldsClip())
        addBoxItem(menu, actions, QStringLiteral("Einfügen"));
    addBoxItem(menu, actions, QStringLiteral("Marker setzen"));
    addBoxItem(menu, actions, QStringLiteral("Zeitbereich über alles setzen"));
    menu.push_back(entry(MTClipEditControl::tr("Region markieren"), MenuGeneralMarkRegion));
    menu.push_back(entry(MTClipEditControl::tr("Clip Eigenschaften"), MenuClipProperties));
    const int id = runMenu(menu, actions);
    // The clip is asked for again after the menu instead of being kept from the check at the top,
    // so the properties dialog gets the clip shown at that moment.
    if (id == MenuGeneralMarkRegion)
        markRegion(EditLocator());
    else if (id == MenuClipProperties && _host && ClipEditControl::Clip())
        _host->clipProperties(ClipEditControl::Clip(), false);
    return id;
}

// ---- envelope node menus ----

int MTClipEditControl::nodeMenu(uint index, bool pan)
{
    // Shared body of the volume and pan node menus. The list is read the same way for both, while
    // the edits go through separate pan and volume methods, selected by the pan flag.
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return -1;
    const ref_ptr<VolumeMarkerList> list = pan ? clip->PanMarkers() : clip->VolumeMarkers();
    if (int(index) >= list->Count())
        return -1;
    const VolumeMarker *node = list->Marker(int(index));
    // Type and gain are copied before the menu runs. The type sets the check marks, and the gain
    // is needed later to work out the reset offset.
    const int type = node->Type();
    const float value = node->Gain();
    std::vector<MenuItem> menu;
    // The curve ids double as marker types: they are compared with node->Type() here and the
    // chosen id is passed on as the new type below. Renumbering the MenuCurve constants would
    // therefore change the curves that get set.
    menu.push_back(entry(MTClipEditControl::tr("Linear"), MenuCurveLinear, true, type == MenuCurveLinear));
    if (!pan)
        menu.push_back(entry(MTClipEditControl::tr("Logarithmic"), MenuCurveLog, true, type == MenuCurveLog));
    menu.push_back(entry(MTClipEditControl::tr("Cosine"), MenuCurveCosine, true, type == MenuCurveCosine));
    menu.push_back(separator());
    // A gain of 1.0 is 0 dB on the volume curve and the centre on the pan curve, so a node already
    // there has nothing to reset.
    if (value != 1.0f)
        menu.push_back(entry(pan ? MTClipEditControl::tr("&Auf Mittelstellung zurücksetzen") : MTClipEditControl::tr("&Auf 0dB zurücksetzen"),
                             MenuResetNode));
    menu.push_back(entry(MTClipEditControl::tr("&Entfernen"), MenuRemoveNode));
    // Calls chooseMenu directly, since none of these entries stands for a box action or a cutter
    // action that runMenu would have to run.
    const int id = userDialogs().chooseMenu(menu);

    // Inside the selection the menu acts on all of the selection's nodes.
    int first = int(index), last = int(index);
    const LocatorPos at = node->Locator();
    // The selection is half open: with start 1000 and length 500 a node at 1499 is inside and one
    // at 1500 is not. The end is added up in 64 bits so that it can't overflow.
    if (SelectionLength() > 0 && at >= SelectionStart() && int64_t(at) < int64_t(SelectionStart()) + SelectionLength()) {
        int f = -1, l = -1;
        // If no valid range comes back, first and last keep the index of the clicked node and the
        // menu acts on that one alone.
        if (list->markerRange(SelectionStart(), SelectionLength(), f, l) == 0 && f >= 0 && l >= f) {
            first = f;
            last = l;
        }
    }
    // A cancelled menu leaves rc at 0. Reset passes one offset for the whole range, worked out
    // from the clicked node: at a gain of 0.25 it is 0.75, for the other nodes too. The 0 before
    // it leaves the time position alone.
    int rc = 0;
    if (id == MenuCurveLinear || id == MenuCurveLog || id == MenuCurveCosine)
        rc = pan ? setPanMarkerType(first, id, last) : setVolumeMarkerType(first, id, last);
    else if (id == MenuResetNode)
        rc = pan ? movePanMarkers(first, last, 0, 1.0f - value) : moveVolumeMarkers(first, last, 0, 1.0f - value);
    else if (id == MenuRemoveNode)
        rc = pan ? removePanMarkers(first, last) : removeVolumeMarkers(first, last);
    // A failure is only logged. The caller gets the chosen id, not rc, and so can't tell that the
    // edit failed.
    if (rc != 0)
        RM_LOG_FAILURE(pan ? "openPanMarkerMenu()" : "openVolumeMarkerMenu()", rc);
    emit doUpdate(true);
    return id;
}

int MTClipEditControl::openVolumeMarkerMenu(uint index)
{
    return nodeMenu(index, false);
}

int MTClipEditControl::openPanMarkerMenu(uint index)
{
    return nodeMenu(index, true);
}

// ---- template menus ----

int MTClipEditControl::openXFadeMenu()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return -1;
    // A crossfade is stored on the region before it. With the edit locator in region 2, the fade
    // between regions 1 and 2 belongs to region 1, hence the region - 1 used for both loading and
    // saving below.
    const int region = clip->regionIndexAt(EditLocator());
    // The first region has no crossfade before it, nor has a place beyond the last.
    if (region <= 0 || region >= clip->RegionCount())
        return -1;
    const QStringList list = templateList(QStringLiteral("*.xfade"));
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, MTClipEditControl::tr("Kreuzblende"));
    QString path;
    const QString saveCaption = MTClipEditControl::tr("Kreuzblendenvorlage speichern");
    // A result of 0 means load the template at path and 1 means save to it. Other results change
    // nothing and are passed to the caller.
    const int result = templateMenuExec(menu, QStringLiteral(".xfade"), list, saveCaption, path, viewWidget());
    if (result == 0) {
        XFadeDoc xf;
        xf.clear();
        // The template is read into a local XFadeDoc, so a file that can't be read leaves the
        // clip's crossfade untouched.
        if (loadXMLfromFile(xf, "XFade", path) != 0) {
            userDialogs().critical(MTClipEditControl::tr("Kreuzblendenvorlage laden"), templateLoadFailedText(path));
            return result;
        }
        const int rc = setXFade(uint(region - 1), xf);
        if (rc != 0)
            RM_LOG_FAILURE("setXFade( idx - 1, xf )", rc);
    } else if (result == 1) {
        if (saveXMLtoFile(clip->Region(region - 1)->XFade(), "XFade", path) != 0)
            userDialogs().critical(saveCaption, templateSaveFailedText(path));
        // Saving the default takes effect at once.
        if (_host)
            _host->loadDefaultXFade();
    }
    return result;
}

int MTClipEditControl::openFadeMenu(bool out)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return -1;
    const QString kind = MTClipEditControl::tr("Ein-/Ausblendkurve");
    const QStringList list = templateList(QStringLiteral("*.fade"));
    std::vector<MenuItem> menu;
    templateAddToMenu(menu, list, kind);
    QString path;
    const QString saveCaption = MTClipEditControl::tr("%1-Vorlage speichern").arg(kind);
    const int result = templateMenuExec(menu, QStringLiteral(".fade"), list, saveCaption, path, viewWidget());
    if (result == 1) {
        const FadeParams &f = out ? clip->Fadeout() : clip->Fadein();
        // Serves only as a container for the XML and is never placed on a track.
        TrackClipData xcd(nullptr, 0);
        const float len = float(f.Length());
        // Each side holds the mirror image of the other.
        if (out) {
            // The stretch values change sign on the opposite side. A fade-out with a horizontal
            // stretch of 0.3 is saved together with a fade-in of -0.3, so loading the template on
            // a fade-in gives the mirrored curve.
            xcd.setFadeout(len, f.StretchHor(), f.StretchVer());
            xcd.setFadein(len, -f.StretchHor(), -f.StretchVer());
        } else {
            xcd.setFadein(len, f.StretchHor(), f.StretchVer());
            xcd.setFadeout(len, -f.StretchHor(), -f.StretchVer());
        }
        if (saveXMLtoFile(xcd, "fade", path) != 0)
            userDialogs().critical(saveCaption, templateSaveFailedText(path));
    } else if (result == 0) {
        TrackClipData xcd(nullptr, 0);
        if (loadXMLfromFile(xcd, "fade", path) != 0) {
            userDialogs().critical(MTClipEditControl::tr("%1-Vorlage laden").arg(kind), templateLoadFailedText(path));
            return result;
        }
        if (!CmdMgr())
            return result;
        // Opened only after the template has loaded, so a bad file leaves no empty undo step
        // behind. The failure return below leaves the group unended, and grp.end is reached only
        // on success.
        CommandGroup grp(*CmdMgr(), MTClipEditControl::tr("%1 setzen").arg(kind));
        // Takes the two stretch values of the side being edited. The saved length is not used, so
        // a template changes the curve of a fade but not how long it is.
        const int rc = out ? setFadeOutStretch(xcd.fadeoutStretchHor(), xcd.fadeoutStretchVer())
                           : setFadeInStretch(xcd.fadeinStretchHor(), xcd.fadeinStretchVer());
        if (rc != 0) {
            RM_LOG_FAILURE(out ? "setFadeOutStretch( xcd.fadeoutStretchHor, xcd.fadeoutStretchVer )"
                               : "setFadeInStretch( xcd.fadeinStretchHor, xcd.fadeinStretchVer )",
                           rc);
            return result;
        }
        grp.end(false);
    }
    return result;
}
