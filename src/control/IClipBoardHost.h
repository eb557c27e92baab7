#pragma once
// What the clip pool's controller needs of the application around it: the current
// project's pool and arrangement with their command managers, directory and sample rate,
// the settings, the preview engine, the unique clip titles, the clip property window, the
// progress of file copies and the merge controller. The main controller implements it;
// tests give a small fake.

#include "basic/ref_ptr.h"
#include "doc/track/ClipBoardDoc.h"

#include <QString>

class ArrangerDoc;
class ClipDoc;
class ClipRing;
class CommandManager;
class IClipPropertyWindow;
class IMergeController;
class MTSettings;
class progressFileCallBack;
class QWidget;
class UIRealtimeEngineInterface;

class IClipBoardHost {
public:
    virtual ~IClipBoardHost() = default;
    virtual MTSettings &settings() = 0;
    // The current project's managers; null without a project.
    virtual CommandManager *poolCmdMgr() = 0;
    virtual CommandManager *arrangerCmdMgr() = 0;
    virtual ref_ptr<ArrangerDoc> arrangement() = 0;
    // Empty while the project has no directory.
    virtual QString projectDir() = 0;
    virtual int sampleRate() = 0;
    // The engine the pool preview plays on (the second real-time engine); null without one.
    virtual UIRealtimeEngineInterface *previewPlayer() = 0;
    // The application engine's effect mode (0: no effect stack).
    virtual void setFXMode(int mode) = 0;
    virtual QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) = 0;
    // The one clip property window; with create it is made when missing, else null then.
    virtual IClipPropertyWindow *propertyWindow(bool create) = 0;
    // The pool list and its buttons live in this form; null when there is none.
    virtual QWidget *boxForm() = 0;
    // The progress display of copies and imports; null shows none.
    virtual progressFileCallBack *copyProgress() = 0;
    // What offline renders report to; null renders without progress.
    virtual IMergeController *mergeController() = 0;

    // ---- what deleting clips and takes and the pool's menu need ----
    // The box's clip ring, shared by all panes; null before the box exists.
    virtual ClipRing *clipRing() { return nullptr; }
    // Takes the clip out of every editor and window besides the pool's own.
    virtual void uneditClip(const ref_ptr<ClipDoc> &clip) { (void)clip; }
    // The arranger's deletion of arrangement clips (one undo step "Clips löschen").
    virtual int deleteArrangementClips(const ClipDocList &clips)
    {
        (void)clips;
        return -945;
    }
    // The clips selected in the arranger view: replacing the selection and zoomed into
    // view, or added to it.
    virtual void selectInArrangement(const ClipDocList &clips, bool replace)
    {
        (void)clips;
        (void)replace;
    }
    // Closes the named journals and starts them anew (not appended).
    virtual void restartJournals(bool arrangement, bool pool)
    {
        (void)arrangement;
        (void)pool;
    }
    // Whether a database takes exports, and the hand-over of a whole clip to it.
    virtual bool dbAvailable() { return false; }
    virtual int exportClipToDB(const ref_ptr<ClipDoc> &clip)
    {
        (void)clip;
        return -945;
    }
};

// The clip property window as the pool hands clips to it.
class IClipPropertyWindow {
public:
    virtual ~IClipPropertyWindow() = default;
    virtual void setClip(const ref_ptr<ClipDoc> &clip, CommandManager *manager) = 0;
    // The window's check box "Clip folgen".
    virtual bool followClip() const = 0;
    virtual bool isOpen() const = 0;
    // Shown, its title field focused with the whole title selected, and activated.
    virtual void showAndFocusTitle() = 0;
};
