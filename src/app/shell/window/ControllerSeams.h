#pragma once
// The neighbours the main controller hands the project to: the box controller with the
// arranger and the two cutter controllers, the effect rack controllers, the clip pool
// controller and the pool view. MT sees each through exactly the calls it makes. Until the
// real controllers exist, the holders below keep what they are given, so that attaching,
// detaching, the view setups and the journal upkeep work on real values.

#include "app/shell/window/BoxActions.h"
#include "control/ControllerInterfaces.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/setup/EditorSetup.h"
#include "doc/setup/IEditorSetup.h"
#include "VST/FXStackDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/control/TimeViewControl.h"

class MTArrangerControl;

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ArrangerDoc;
class ClipBoardDoc;
class ClipDoc;
class ColorSettings;
class CommandManager;
class FXStackDoc;
class MarkerListParent;
class TextMarkerList;
class MTSettings;
class TimeViewControl;

// What MT creates at construction and deletes at teardown.
struct ControllerSet {
    std::unique_ptr<IClipBoardControl> pool;
    std::unique_ptr<IBoxControl> box;
    std::unique_ptr<IClipBoardView> poolView;
    // The box's key and MIDI actions.
    std::unique_ptr<IBoxActions> boxActions;
    // The arranger's controller drives the box form's arranger pane; a set made by a
    // factory keeps its own arranger (tests steer and trace it).
    bool arrangerInBox = false;
};

// The holders. A trace, when given, receives one line per call ("pool.setDoc <set|none>"),
// so that the order of a hand-over can be followed.
ControllerSet makeControllerHolders(QStringList *trace = nullptr, bool withRacks = true);

using ControllerSetFactory = std::function<ControllerSet()>;
ControllerSet createControllers();
ControllerSetFactory setControllerSetFactory(ControllerSetFactory factory);

// ---- the holders themselves, for tests that steer them ----

class TracedHolder {
public:
    explicit TracedHolder(QString name, QStringList *trace) : _name(std::move(name)), _trace(trace) {}

protected:
    void note(const char *call, bool set) const;
    QString _name;
    QStringList *_trace;
};

class FXRackHolder : public IFXRackControl, public TracedHolder {
public:
    using TracedHolder::TracedHolder;
    void setCmdMgr(CommandManager *manager) override;
    CommandManager *CmdMgr() const override { return _mgr; }
    void setFXStack(const ref_ptr<FXStackDoc> &stack) override;
    const ref_ptr<FXStackDoc> &FXStack() const { return _stack; }

private:
    CommandManager *_mgr = nullptr;
    ref_ptr<FXStackDoc> _stack;
};

// An editor pane: its view state is the setup it was given until someone changes it.
class EditorHolder : public TracedHolder {
public:
    using TracedHolder::TracedHolder;
    EditorSetup view;
    void apply(const EditorSetup &setup);
    bool store(EditorSetup &setup);
};

// A cutter's time control without a view: the shown clip is its document, so its time
// texts are the real ones of that clip in the current time display.
class HolderTimeControl : public TimeViewControl {
public:
    ref_ptr<ClipDoc> clip;
    LocatorDiff docLength() const override { return clip ? clip->Length() : 0; }
    bool followPlayback() override { return false; }
    bool fixedHeadScrolling() override { return false; }
    double leadInSeconds() override { return 0; }
    double leadOutSeconds() override { return 0; }
    int playClip(LocatorPos, LoopSettings &) override { return 0; }
};

// withRack: the cutter has an effect rack from the start; without, it cannot make one.
class ClipEditHolder : public IClipEditControl, public EditorHolder {
public:
    ClipEditHolder(const QString &name, QStringList *trace, bool withRack);
    void setClip(const ref_ptr<ClipDoc> &clip) override;
    ref_ptr<ClipDoc> Clip() const override { return _clip; }
    IFXRackControl *fxRack() override { return _rack.get(); }
    void applySetup(const EditorSetup &setup) override { apply(setup); }
    bool storeSetup(EditorSetup &setup) override { return store(setup); }
    int executeEditorSetupCommand() override { return 0; }
    void showFXRack(bool on) override;
    TimeViewControl *timeControl() override { return &_time; }

private:
    ref_ptr<ClipDoc> _clip;
    std::unique_ptr<FXRackHolder> _rack;
    HolderTimeControl _time;
    bool _canMakeRack;
};

class ArrangerHolder : public IArrangerControl, public EditorHolder {
public:
    using EditorHolder::EditorHolder;
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    void timeViewChanged(LocatorPos from, LocatorPos to) override;
    void trackViewChanged(int from, int to) override;
    void applySetup(const EditorSetup &setup) override { apply(setup); }
    bool storeSetup(EditorSetup &setup) override { return store(setup); }
    int executeEditorSetupCommand() override { return 0; }
    int dropRecordClip(const ref_ptr<const ClipDoc> &clip, LocatorPos pos) override;
    int addDropClip(const ref_ptr<const ClipDoc> &clip) override;
    void startStop() override;
    int merge2FileProject() override;
    int merge2DBProject() override;

    // The clips handed over to be dragged in, in order.
    std::vector<ref_ptr<const ClipDoc>> dropClips;
    // Without an arrangement the arranger takes no drops.
    bool hasArrangement = false;
    void refreshLocatorDisplays() override;
    void applyEditSettings(const MTSettings &settings) override;
    void updateTrackIODevices() override;
    void enableDBButtons(bool on) override;
    void enableMultiIO(bool on) override;

    bool trimSingleClip = false;
    bool dbButtonsEnabled = false;
    bool multiIO = false;
};

// withRacks: the box and both cutters have their effect racks from the start; without,
// they cannot make any (a box built without effects).
class BoxControlHolder : public IBoxControl, public TracedHolder {
public:
    BoxControlHolder(QStringList *trace, bool withRacks);
    void setCmdMgr(CommandManager *manager) override;
    CommandManager *CmdMgr() const override { return _mgr; }
    void setDoc(const ref_ptr<ArrangerDoc> &arrangement) override;
    IArrangerControl *arranger() override;
    IClipEditControl *cutter(int index) override { return index == 0 ? &_cutter1 : index == 1 ? &_cutter2 : nullptr; }
    IFXRackControl *masterRack() override { return _master.get(); }
    int playState() const override { return state; }
    void ClearFilter() override;
    void timer() override;
    void deleteMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index) override;
    void setMarkerText(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                       const QString &text) override;
    void setMarkerCommand(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                          const QString &command) override;
    void setMarkerLocator(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &list, int index,
                          LocatorPos pos) override;
    void enableRecord(bool on) override;
    void applyColors(const ColorSettings &colors) override;
    void showMasterFXRack(bool on) override;
    void showSpeedFrame(bool on) override;
    void enableDBAction(bool on) override;
    const ref_ptr<ArrangerDoc> &Doc() const { return _doc; }
    // The arranger's controller over the box form; from then on it is the arranger pane
    // and receives the arrangement (one without tracks as none).
    void setArrangerControl(std::unique_ptr<MTArrangerControl> control);
    MTArrangerControl *arrangerControl() const { return _control.get(); }
    ~BoxControlHolder() override;
    ArrangerHolder &arrangerHolder() { return _arranger; }
    ClipEditHolder &cutterHolder(int index) { return index == 0 ? _cutter1 : _cutter2; }

    int state = 0;
    int ticks = 0;
    bool recordEnabled = true;
    bool speedFrameShown = false;
    bool dbActionEnabled = false;
    QColor firstColor; // colour 0 of the scheme last applied

private:
    CommandManager *_mgr = nullptr;
    ref_ptr<ArrangerDoc> _doc;
    std::unique_ptr<MTArrangerControl> _control;
    ArrangerHolder _arranger;
    ClipEditHolder _cutter1;
    ClipEditHolder _cutter2;
    std::unique_ptr<FXRackHolder> _master;
    bool _canMakeRacks;
};

class ClipBoardHolder : public IClipBoardControl, public TracedHolder {
public:
    using TracedHolder::TracedHolder;
    void setCmdMgr(CommandManager *manager) override;
    CommandManager *CmdMgr() const override { return _mgr; }
    void setDoc(const ref_ptr<ClipBoardDoc> &pool) override;
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    void timer() override { ++ticks; }
    int addClip(const ref_ptr<const ClipDoc> &clip, bool take, bool select) override;
    // Opens the file through the audio factory and adds the clip by command.
    int addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip) override;
    int addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip) override;
    using IClipBoardControl::addClipFromFile;
    int removeClipboardClip(const ref_ptr<ClipDoc> &clip) override;
    // Keeps the clips handed over for takes, in order.
    int addTakesFromClip(const ref_ptr<ClipDoc> &clip) override;
    void applyColors(const ColorSettings &colors) override;
    const ref_ptr<ClipBoardDoc> &Doc() const { return _doc; }
    std::vector<ref_ptr<ClipDoc>> takeClips;
    int ticks = 0;
    QColor firstColor;

private:
    CommandManager *_mgr = nullptr;
    ref_ptr<ClipBoardDoc> _doc;
};

class ClipBoardViewHolder : public IClipBoardView, public TracedHolder {
public:
    using TracedHolder::TracedHolder;
    void setClipBoard(const ref_ptr<ClipBoardDoc> &pool) override;
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override;

private:
    ref_ptr<ClipBoardDoc> _pool;
    ref_ptr<ArrangerDoc> _arrangement;
};
