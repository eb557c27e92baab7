#pragma once
// The neighbours the main controller hands the project to: the box controller with the
// arranger and the two cutter controllers, the effect rack controllers, the clip pool
// controller and the pool view. MT sees each through exactly the calls it makes. Until the
// real controllers exist, the holders below keep what they are given, so that attaching,
// detaching, the view setups and the journal upkeep work on real values.

#include "app/BoxActions.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/setup/EditorSetup.h"
#include "doc/setup/IEditorSetup.h"
#include "VST/FXStackDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QStringList>

#include <functional>
#include <memory>

class ArrangerDoc;
class ClipBoardDoc;
class ClipDoc;
class CommandManager;
class FXStackDoc;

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
};

class IArrangerControl : public IEditorSetup {
public:
    virtual ~IArrangerControl() = default;
    virtual void uneditClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual void timeViewChanged(LocatorPos from, LocatorPos to) = 0;
    // In thousandths of a track.
    virtual void trackViewChanged(int from, int to) = 0;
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
};

class IClipBoardControl : public ICommandUser {
public:
    virtual void setDoc(const ref_ptr<ClipBoardDoc> &pool) = 0;
    virtual void uneditClip(const ref_ptr<ClipDoc> &clip) = 0;
    virtual void timer() = 0;
};

class IClipBoardView {
public:
    virtual ~IClipBoardView() = default;
    virtual void setClipBoard(const ref_ptr<ClipBoardDoc> &pool) = 0;
    virtual void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) = 0;
};

// What MT creates at construction and deletes at teardown.
struct ControllerSet {
    std::unique_ptr<IClipBoardControl> pool;
    std::unique_ptr<IBoxControl> box;
    std::unique_ptr<IClipBoardView> poolView;
    // The box's key and MIDI actions.
    std::unique_ptr<IBoxActions> boxActions;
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

class ClipEditHolder : public IClipEditControl, public EditorHolder {
public:
    ClipEditHolder(const QString &name, QStringList *trace, bool withRack);
    void setClip(const ref_ptr<ClipDoc> &clip) override;
    ref_ptr<ClipDoc> Clip() const override { return _clip; }
    IFXRackControl *fxRack() override { return _rack.get(); }
    void applySetup(const EditorSetup &setup) override { apply(setup); }
    bool storeSetup(EditorSetup &setup) override { return store(setup); }
    int executeEditorSetupCommand() override { return 0; }

private:
    ref_ptr<ClipDoc> _clip;
    std::unique_ptr<FXRackHolder> _rack;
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
};

class BoxControlHolder : public IBoxControl, public TracedHolder {
public:
    BoxControlHolder(QStringList *trace, bool withRacks);
    void setCmdMgr(CommandManager *manager) override;
    CommandManager *CmdMgr() const override { return _mgr; }
    void setDoc(const ref_ptr<ArrangerDoc> &arrangement) override;
    IArrangerControl *arranger() override { return &_arranger; }
    IClipEditControl *cutter(int index) override { return index == 0 ? &_cutter1 : index == 1 ? &_cutter2 : nullptr; }
    IFXRackControl *masterRack() override { return _master.get(); }
    int playState() const override { return state; }
    void ClearFilter() override;
    void timer() override { ++ticks; }
    const ref_ptr<ArrangerDoc> &Doc() const { return _doc; }
    ArrangerHolder &arrangerHolder() { return _arranger; }
    ClipEditHolder &cutterHolder(int index) { return index == 0 ? _cutter1 : _cutter2; }

    int state = 0;
    int ticks = 0;

private:
    CommandManager *_mgr = nullptr;
    ref_ptr<ArrangerDoc> _doc;
    ArrangerHolder _arranger;
    ClipEditHolder _cutter1;
    ClipEditHolder _cutter2;
    std::unique_ptr<FXRackHolder> _master;
};

class ClipBoardHolder : public IClipBoardControl, public TracedHolder {
public:
    using TracedHolder::TracedHolder;
    void setCmdMgr(CommandManager *manager) override;
    CommandManager *CmdMgr() const override { return _mgr; }
    void setDoc(const ref_ptr<ClipBoardDoc> &pool) override;
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    void timer() override { ++ticks; }
    const ref_ptr<ClipBoardDoc> &Doc() const { return _doc; }
    int ticks = 0;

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
