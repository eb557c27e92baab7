/*
 * Supplies the set of controllers that the main controller works with, either from an installed
 * factory or as plain holders. A holder stores what it is handed and, when it has a trace list,
 * appends a line for the traced calls, so the order of a hand-over can be read back. Editor panes
 * keep an EditorSetup that view changes modify and store() compares with the caller's copy.
 */
#include "app/ControllerSeams.h"

#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "VST/FXStackDoc.h"

namespace {

// A function-local static is constructed on first use, so it is ready even for callers that run
// during static initialisation. The reference lets callers both read and replace the factory.
ControllerSetFactory &installedFactory()
{
    static ControllerSetFactory factory;
    return factory;
}

} // namespace

// With the name "pool", the call "setDoc" and set true, the line reads "pool.setDoc set"; a null
// trace turns logging off.
void TracedHolder::note(const char *call, bool set) const
{
    if (_trace)
        _trace->append(_name + QLatin1Char('.') + QLatin1String(call) + (set ? QStringLiteral(" set") : QStringLiteral(" none")));
}

void FXRackHolder::setCmdMgr(CommandManager *manager)
{
    _mgr = manager;
    note("setCmdMgr", manager);
}

void FXRackHolder::setFXStack(const ref_ptr<FXStackDoc> &stack)
{
    _stack = stack;
    note("setFXStack", bool(stack));
}

void EditorHolder::apply(const EditorSetup &setup)
{
    view = setup;
    note("applySetup", true);
}

// True means that setup was overwritten with a differing view; false leaves it untouched. The call
// is traced in both cases.
bool EditorHolder::store(EditorSetup &setup)
{
    note("storeSetup", true);
    if (setup == view)
        return false;
    setup = view;
    return true;
}

ClipEditHolder::ClipEditHolder(const QString &name, QStringList *trace, bool withRack) : EditorHolder(name, trace)
{
    // The rack's trace name derives from its owner's: "cutter1" gives "cutter1Rack". Without a
    // rack, fxRack() returns null.
    if (withRack)
        _rack = std::make_unique<FXRackHolder>(name + QStringLiteral("Rack"), trace);
}

void ClipEditHolder::setClip(const ref_ptr<ClipDoc> &clip)
{
    _clip = clip;
    note("setClip", bool(clip));
}

void ArrangerHolder::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    note("uneditClip", bool(clip));
}

// The end becomes a length: from 1000 to 5000 stores start 1000 and length 4000.
void ArrangerHolder::timeViewChanged(LocatorPos from, LocatorPos to)
{
    view.viewStart = from;
    view.viewLength = to - from;
    note("timeViewChanged", true);
}

// Counted in thousandths of a track: 2000 to 5500 stores length 3500, three and a half tracks.
void ArrangerHolder::trackViewChanged(int from, int to)
{
    view.trackStart = from;
    view.trackLength = to - from;
    note("trackViewChanged", true);
}

BoxControlHolder::BoxControlHolder(QStringList *trace, bool withRacks)
    : TracedHolder(QStringLiteral("box"), trace), _arranger(QStringLiteral("arranger"), trace),
      _cutter1(QStringLiteral("cutter1"), trace, withRacks), _cutter2(QStringLiteral("cutter2"), trace, withRacks)
{
    if (withRacks)
        _master = std::make_unique<FXRackHolder>(QStringLiteral("masterRack"), trace);
}

void BoxControlHolder::setCmdMgr(CommandManager *manager)
{
    _mgr = manager;
    note("setCmdMgr", manager);
}

// The trace shows box.setDoc, then cutter1 and cutter2 with "setClip none". Clips meant for the
// cutters must therefore be set after this call.
void BoxControlHolder::setDoc(const ref_ptr<ArrangerDoc> &arrangement)
{
    _doc = arrangement;
    note("setDoc", bool(arrangement));
    // A new arrangement empties both cutters, as the box does.
    _cutter1.setClip({});
    _cutter2.setClip({});
}

void BoxControlHolder::ClearFilter()
{
    note("ClearFilter", true);
}

void ClipBoardHolder::setCmdMgr(CommandManager *manager)
{
    _mgr = manager;
    note("setCmdMgr", manager);
}

void ClipBoardHolder::setDoc(const ref_ptr<ClipBoardDoc> &pool)
{
    _doc = pool;
    note("setDoc", bool(pool));
}

void ClipBoardHolder::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    note("uneditClip", bool(clip));
}

void ClipBoardViewHolder::setClipBoard(const ref_ptr<ClipBoardDoc> &pool)
{
    _pool = pool;
    note("setClipBoard", bool(pool));
}

void ClipBoardViewHolder::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    _arrangement = arrangement;
    note("setArrangement", bool(arrangement));
}

// The holders keep the bare trace pointer, so the list must outlive the returned set.
ControllerSet makeControllerHolders(QStringList *trace, bool withRacks)
{
    ControllerSet set;
    set.pool = std::make_unique<ClipBoardHolder>(QStringLiteral("pool"), trace);
    set.box = std::make_unique<BoxControlHolder>(trace, withRacks);
    set.poolView = std::make_unique<ClipBoardViewHolder>(QStringLiteral("poolView"), trace);
    set.boxActions = std::make_unique<BoxActionsHolder>(trace);
    return set;
}

ControllerSet createControllers()
{
    // An empty std::function tests false; calling it would throw, hence the test before the call.
    if (installedFactory())
        return installedFactory()();
    return makeControllerHolders();
}

// The old factory is moved out before the new one goes in, so a caller can restore it by passing
// the result back. An empty factory brings the holders back.
ControllerSetFactory setControllerSetFactory(ControllerSetFactory factory)
{
    ControllerSetFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
