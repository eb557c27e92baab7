#pragma once
// What a cutter controller needs of the box and the main controller around it: the one
// settings object, the arrangement's command manager (cutter edits share the arrangement's
// history and journal), the box's player and clip ring, the global actions, the arranger's
// locator and visibility, and the few windows a cutter opens. The box controller
// implements it; tests and rmtool give a small fake. The cutters are named by index:
// 0 for the box's first cutter, 1 for the second. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QString>

#include <memory>

class ArrangerDoc;
class ClipDoc;
class ClipRing;
class CommandManager;
class IClipBoardControl;
class IPlayer;
class ITakeTools;
class MarkerListParent;
class MTSettings;
class QAction;
class QObject;
class TextMarkerList;

// One global action as a cutter registers it.
struct CutterHotKeyAction {
    QString module;       // the binding module, "Cutter"
    QString text;         // the German text; the box translates it in the context "HotKey"
    QString defaultKey;   // Qt notation, e.g. "Ctrl+Shift+M"; empty for none
    QString icon;         // the picture's file name in the resources; empty for none
    QString menu;         // the main window's menu, e.g. "&Cutter"
    bool separator = false; // a separator before the action when the menu has items already
    QString toolBar;      // the main window's tool bar, e.g. "Cutter"; empty for none
};

class ICutterHost {
public:
    virtual ~ICutterHost() = default;

    virtual MTSettings &settings() = 0;
    // The current project's arrangement command manager; null without a project.
    virtual CommandManager *arrangerCmdMgr() = 0;
    // The box's player; never null while a cutter exists.
    virtual IPlayer *player() = 0;
    // The box's clip ring, shared by the arranger and both cutters.
    virtual ClipRing &clipRing() = 0;

    // Marks the cutter as the one whose playback runs.
    virtual void setPlaybackCutter(int cutter) = 0;
    // Moves the arranger's locator to the shown clip's place in the arrangement plus pos.
    virtual void syncLocatorFromCutter(int cutter, LocatorPos pos) = 0;
    virtual bool isArrangerVisible() = 0;
    // Shows the arranger again when the box hides it behind a maximised cutter.
    virtual void restoreArranger() = 0;
    // Whether the cutter's pane holds the keyboard focus.
    virtual bool cutterFocused(int cutter) = 0;

    // Defines one global action: created by the first call for its text (with key from the
    // settings' bindings, icon, menu and tool bar entries), returned by the later ones.
    // Each call connects the action's triggered() to receiver's slot once (a connection to
    // the same slot is not made twice). Null when the box cannot make actions.
    virtual QAction *setupHotKeyAction(const CutterHotKeyAction &action, QObject *receiver,
                                       const char *slot) = 0;
    // The box's global action with that German text ("Ausschneiden", "Einfügen", ...); null
    // when the box has none of that name.
    virtual QAction *boxAction(const QString &text) = 0;

    // The project's arrangement; null without one.
    virtual ref_ptr<ArrangerDoc> arrangement() = 0;
    // Inserts the clip into the arrangement on the track at the position as one command
    // group of the arranger, titled so unless the title is null; 0 or the failure code.
    virtual int insertClipIntoArranger(const ref_ptr<ClipDoc> &clip, int track, LocatorPos pos,
                                       const QString &title) = 0;

    // ---- takes ----
    // A fresh set of the program's merge tools for one render; null when it renders none.
    virtual std::unique_ptr<ITakeTools> takeTools() = 0;
    // The pool's controller; null without one.
    virtual IClipBoardControl *clipBoard() = 0;
    // A title that no clip bears yet, made from title.
    virtual QString uniqueName(const QString &title) = 0;
    // The clip property window showing the clip; focusTitle selects its title field.
    virtual void clipProperties(const ref_ptr<ClipDoc> &clip, bool focusTitle) = 0;
    virtual void openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                                  int index) = 0;
    // The arranger's speed read-out after a cutter changed the playback speed.
    virtual void updateSpeedControls() = 0;
    // Reads the default crossfade template into the program-wide default crossfade again.
    virtual void loadDefaultXFade() = 0;
};
