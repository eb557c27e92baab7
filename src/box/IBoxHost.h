#pragma once
// What the box controller needs of the main controller around it: the settings, the two
// real-time engines (0 plays the arrangement and the cutters, 1 the pool's preview), the
// effect mode of the output, the project's effect stacks, the arranger's host, the CD
// dialog and the main window's layout toggles. The main controller implements it; tests
// give a fake. GUI thread only.

#include "basic/ref_ptr.h"
#include "VST/FXStackDoc.h"

#include <QString>

class ClipDoc;
class IArrangerHost;
class ICdDialog;
class MarkerListParent;
class TextMarkerList;
class IClipBoardControl;
class IMergeHost;
class MTSettings;
class QAction;
class QMenu;
class QToolBar;
class QWidget;
class UIRealtimeEngineInterface;

class IBoxHost {
public:
    virtual ~IBoxHost() = default;
    // Null for a tool without a settings file.
    virtual MTSettings *settings() = 0;
    // Null when there is no such engine.
    virtual UIRealtimeEngineInterface *engine(int index) = 0;
    // 0 none, 1 the master stack, 2 the first cutter's, 3 the second cutter's.
    virtual void setFXMode(int mode) = 0;
    // 0 master, 1 first cutter, 2 second cutter; null without a project.
    virtual ref_ptr<FXStackDoc> fxStack(int which) = 0;
    // Whether the pool previews a clip, and stopping that preview.
    virtual bool previewRunning() = 0;
    virtual void stopPreview() = 0;
    virtual IArrangerHost *arrangerHost() = 0;
    // The one CD dialog, made on first use when create is set; null when none can be made.
    virtual ICdDialog *cdDialog(bool create) = 0;
    // The main window's "Clipboard anzeigen" and "zwei Cutter darstellen"; null without.
    virtual QAction *layoutAction(int which) = 0;
    // The program's merge tools' view of it, for the cutters' takes; null renders none.
    virtual IMergeHost *mergeHost() { return nullptr; }
    // The pool's controller; null without one.
    virtual IClipBoardControl *clipBoard() { return nullptr; }

    // Where the key table's actions live: the window owning them (null: the box itself),
    // and the main window's menus and tool bars by their German titles ("&Bearbeiten",
    // "Selektion"); null where the window has none of that title.
    virtual QWidget *actionOwner() { return nullptr; }
    virtual QMenu *hotKeyMenu(const QString &title)
    {
        (void)title;
        return nullptr;
    }
    virtual QToolBar *hotKeyToolBar(const QString &title)
    {
        (void)title;
        return nullptr;
    }
    // The next visible top-level window is activated.
    virtual void focusNextTopLevel() {}
    // Whether the database hand-over is there.
    virtual bool dbAvailable() { return false; }

    // What the cutters ask of the main controller: the clip property window on a clip, the
    // marker dialog on a marker of a clip, and the default crossfade read again from its
    // template after one was saved.
    virtual void clipProperties(const ref_ptr<ClipDoc> &clip) { (void)clip; }
    virtual void openMarkerDialog(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                                  int index)
    {
        (void)owner;
        (void)list;
        (void)index;
    }
    virtual void loadDefaultXFade() {}
};
