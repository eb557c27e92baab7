#pragma once
// What the main controller and the panes know of each other's controllers: the box
// controller with the arranger and the two cutters, the effect racks, the clip pool
// controller and the pool view. The panes' folders implement these; MT sees each controller
// through exactly the calls it makes.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/clip/ClipDoc.h"
#include "doc/setup/IEditorSetup.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "VST/FXStackDoc.h"

class ColorSettings;
class CommandManager;
class MarkerListParent;
class MTSettings;
class TextMarkerList;
class TimeViewControl;

// Controllers that run commands through a manager they are given.
class ICommandUser {
public:
    virtual ~ICommandUser() = default;
    virtual void setCmdMgr(CommandManager *manager) = 0;
    virtual CommandManager *CmdMgr() const = 0;
};

class IFXRackControl : public ICommandUser {
public:
    virtual void setFXStack(const ref_ptr<FXStackDoc> &stack) = 0;
};

class IClipEditControl : public IEditorSetup {
public:
    virtual ~IClipEditControl() = default;
    virtual void setClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual ref_ptr<ClipDoc> Clip() const = 0;
    // Null when the cutter has no effect rack.
    virtual IFXRackControl *fxRack() = 0;
    // ---- what applying the settings asks of a cutter ----
    // Creates the effect rack when there is none; once there, nothing happens.
    virtual void showFXRack(bool on) = 0;
    // The cutter's time view control, whose time texts follow the time display.
    virtual TimeViewControl *timeControl() = 0;
};

class IArrangerControl : public IEditorSetup {
public:
    virtual ~IArrangerControl() = default;
    virtual void uneditClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual void timeViewChanged(LocatorPos from, LocatorPos to) = 0;
    // In thousandths of a track.
    virtual void trackViewChanged(int from, int to) = 0;

    // What the recording window and the audio import hand to the arranger: a recorded clip
    // inserted at a position, a clip added to those being dragged into the view (-945
    // without an arrangement), and starting or stopping the arrangement's playback.
    virtual int dropRecordClip(const ref_ptr<const ClipDoc> &clip, LocatorPos pos) = 0;
    virtual int addDropClip(const ref_ptr<const ClipDoc> &clip) = 0;
    virtual void startStop() = 0;
    // The project's mixdowns of the File menu: the whole content into a file the user
    // names, or handed to the database under the project directory's name.
    virtual int merge2FileProject() = 0;
    virtual int merge2DBProject() = 0;
    // ---- what applying the settings asks of the arranger ----
    virtual void refreshLocatorDisplays() = 0;
    virtual void applyEditSettings(const MTSettings &settings) = 0;
    virtual void updateTrackIODevices() = 0;
    virtual void enableDBButtons(bool on) = 0;
    virtual void enableMultiIO(bool on) = 0;
};

class IBoxControl : public ICommandUser {
public:
    // Empties both cutters.
    virtual void setDoc(const ref_ptr<ArrangerDoc> &arrangement) = 0;
    virtual IArrangerControl *arranger() = 0;
    // 0 cutter 1, 1 cutter 2.
    virtual IClipEditControl *cutter(int index) = 0;
    // Null when the box has no master rack.
    virtual IFXRackControl *masterRack() = 0;
    // 1 playing, 3 treated alike (recording); anything else is idle.
    virtual int playState() const = 0;
    virtual void ClearFilter() = 0;
    virtual void timer() = 0;

    // The marker dialog's edits, each run as a command group. The owner is null for a
    // marker of the arrangement.
    virtual void deleteMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index) = 0;
    virtual void setMarkerText(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                               const QString &text) = 0;
    virtual void setMarkerCommand(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                                  int index, const QString &command) = 0;
    virtual void setMarkerLocator(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list,
                                  int index, LocatorPos pos) = 0;
    // ---- what applying the settings asks of the box ----
    virtual void enableRecord(bool on) = 0;
    virtual void applyColors(const ColorSettings &colors) = 0;
    // Creates the master effect rack when there is none; once there, nothing happens.
    virtual void showMasterFXRack(bool on) = 0;
    virtual void showSpeedFrame(bool on) = 0;
    // The box controller's database action, when it has one.
    virtual void enableDBAction(bool on) = 0;
};

class IClipBoardControl : public ICommandUser {
public:
    virtual void setDoc(const ref_ptr<ClipBoardDoc> &pool) = 0;
    virtual void uneditClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual void timer() = 0;

    // A copy of the clip into the pool (a recording handed over): the second flag shows the
    // copy in the clip property window, the third clears a take flag on the copy.
    virtual int addClip(const ref_ptr<const ClipDoc> &clip, bool take, bool select) = 0;
    // The audio file as a new pool clip titled with its name up to the last dot: 0 and the
    // clip, or the failure.
    virtual int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) = 0;
    // The same with the title the clip gets (a file dropped on the pool list): one undo step.
    virtual int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip)
    {
        (void)title;
        return addClipFromFile(path, clip);
    }
    // The whole form: showProperties shows the new clip in the clip property window, out
    // (may be null) receives it, isTake makes it a take.
    virtual int addClipFromFile(const QString &path, const QString &title, bool showProperties,
                                ref_ptr<ClipDoc> *out, bool isTake)
    {
        (void)showProperties;
        (void)isTake;
        ref_ptr<ClipDoc> clip;
        const int rc = addClipFromFile(path, title, clip);
        if (out)
            *out = clip;
        return rc;
    }
    // One take per audio file of the clip's regions, for files the pool has no take of yet
    // (a recording placed in the arrangement): 0 or the code.
    virtual int addTakesFromClip(const ref_ptr<ClipDoc> &clip) = 0;
    // Takes the clip out of the pool again when the pool holds it; 0 otherwise.
    virtual int removeClipboardClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual void applyColors(const ColorSettings &colors) = 0;
    // Removes the clips queued for a later tick; called on the UI ticks while the box shows.
    virtual void processDelayedDeletes() {}
};

class IClipBoardView {
public:
    virtual ~IClipBoardView() = default;
    virtual void setClipBoard(const ref_ptr<ClipBoardDoc> &pool) = 0;
    virtual void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) = 0;
};
