/*
 * Keeps what the main controller hands to the box, arranger, cutters, effect racks, clip pool and
 * pool view, and traces the calls as lines of text. createControllers() is the entry: an installed
 * factory wins, otherwise makeControllerHolders() builds the set and a registered host may replace
 * the pool. BoxControlHolder owns the arranger and cutter holders and resets the cutters when an
 * arrangement is set. ClipBoardHolder changes the pool through commands, so importing or removing
 * clips needs both setCmdMgr() and setDoc() first.
 */
#include "app/shell/window/ControllerSeams.h"

#include "arranger/MTArrangerControl.h"
#include "app/shell/window/MainWindowHosts.h"

#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"

#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "basic/resultcodes.h"

#include <QFileInfo>
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "VST/FXStackDoc.h"
#include "basic/gui/QtColor.h"

namespace {

// A local static is built on the first call, so installing a factory does not depend on the order
// in which static objects of different files are initialised.
ControllerSetFactory &installedFactory()
{
    static ControllerSetFactory factory;
    return factory;
}

} // namespace

// The last word tells only whether a value was there or a switch was on: a holder named pool
// writes "pool.setDoc set" for a document and "pool.setDoc none" for null. Without a trace list
// nothing is written.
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

// False means the view equals the given setup, which is then left alone; true means setup now
// holds the changed view. The caller can tell a real change from none.
bool EditorHolder::store(EditorSetup &setup)
{
    note("storeSetup", true);
    if (setup == view)
        return false;
    setup = view;
    return true;
}

// The rack's name comes from the cutter's, so the rack of cutter1 traces as cutter1Rack. Without
// withRack, fxRack() returns null and showFXRack(true) does not create one.
ClipEditHolder::ClipEditHolder(const QString &name, QStringList *trace, bool withRack)
    : EditorHolder(name, trace), _canMakeRack(withRack)
{
    if (withRack)
        _rack = std::make_unique<FXRackHolder>(name + QStringLiteral("Rack"), trace);
}

void ClipEditHolder::setClip(const ref_ptr<ClipDoc> &clip)
{
    _clip = clip;
    // The time control holds its own reference, which must follow _clip; docLength() would
    // otherwise report the length of the earlier clip.
    _time.clip = clip;
    note("setClip", bool(clip));
}

void ClipEditHolder::showFXRack(bool on)
{
    note("showFXRack", on);
    if (on && !_rack && _canMakeRack)
        _rack = std::make_unique<FXRackHolder>(_name + QStringLiteral("Rack"), _trace);
}

void ArrangerHolder::uneditClip(const ref_ptr<ClipDoc> &clip)
{
    note("uneditClip", bool(clip));
}

void ArrangerHolder::timeViewChanged(LocatorPos from, LocatorPos to)
{
    // The range arrives as two ends but is kept as start and length: from 100 to 350 becomes start
    // 100, length 250.
    view.viewStart = from;
    view.viewLength = to - from;
    note("timeViewChanged", true);
}

void ArrangerHolder::trackViewChanged(int from, int to)
{
    view.trackStart = from;
    view.trackLength = to - from;
    note("trackViewChanged", true);
}

int ArrangerHolder::dropRecordClip(const ref_ptr<const ClipDoc> &clip, LocatorPos)
{
    note("dropRecordClip", bool(clip));
    return clip ? 0 : rc::NO_OBJECT;
}

int ArrangerHolder::addDropClip(const ref_ptr<const ClipDoc> &clip)
{
    note("addDropClip", bool(clip));
    // Stricter than dropRecordClip(), which asks only for a clip. A refused clip is traced but not
    // kept in dropClips.
    if (!hasArrangement || !clip)
        return rc::NO_OBJECT;
    dropClips.push_back(clip);
    return 0;
}

void ArrangerHolder::startStop()
{
    note("startStop", true);
}

int ArrangerHolder::merge2FileProject()
{
    note("merge2FileProject", hasArrangement);
    return hasArrangement ? 0 : rc::NO_OBJECT;
}

int ArrangerHolder::merge2DBProject()
{
    note("merge2DBProject", hasArrangement);
    return hasArrangement ? 0 : rc::NO_OBJECT;
}

void ArrangerHolder::refreshLocatorDisplays()
{
    note("refreshLocatorDisplays", true);
}

void ArrangerHolder::applyEditSettings(const MTSettings &settings)
{
    trimSingleClip = settings.arrangerTrimSingleClip;
    note("applyEditSettings", true);
}

void ArrangerHolder::updateTrackIODevices()
{
    note("updateTrackIODevices", true);
}

void ArrangerHolder::enableDBButtons(bool on)
{
    dbButtonsEnabled = on;
    note("enableDBButtons", on);
}

void ArrangerHolder::enableMultiIO(bool on)
{
    multiIO = on;
    note("enableMultiIO", on);
}

BoxControlHolder::BoxControlHolder(QStringList *trace, bool withRacks)
    : TracedHolder(QStringLiteral("box"), trace), _arranger(QStringLiteral("arranger"), trace),
      _cutter1(QStringLiteral("cutter1"), trace, withRacks), _cutter2(QStringLiteral("cutter2"), trace, withRacks),
      _canMakeRacks(withRacks)
{
    if (withRacks)
        _master = std::make_unique<FXRackHolder>(QStringLiteral("masterRack"), trace);
}

void BoxControlHolder::setCmdMgr(CommandManager *manager)
{
    _mgr = manager;
    note("setCmdMgr", manager);
}

// Defined here because the header only forward-declares MTArrangerControl, and unique_ptr needs
// the complete type to delete it.
BoxControlHolder::~BoxControlHolder() = default;

IArrangerControl *BoxControlHolder::arranger()
{
    // An installed control takes the holder's place for callers, though setDoc() still updates the
    // holder's hasArrangement flag.
    if (_control)
        return _control.get();
    return &_arranger;
}

void BoxControlHolder::setArrangerControl(std::unique_ptr<MTArrangerControl> control)
{
    _control = std::move(control);
    // The control gets the arrangement already set, so it does not matter whether setDoc() or this
    // call comes first. A null control drops the old one, and arranger() falls back to the holder.
    if (_control)
        _control->setDoc(_doc && _doc->TrackCount() > 0 ? _doc : nullptr);
}

void BoxControlHolder::setDoc(const ref_ptr<ArrangerDoc> &arrangement)
{
    _doc = arrangement;
    // True for an arrangement without tracks too, although the control below is given null in that
    // case.
    _arranger.hasArrangement = bool(arrangement);
    note("setDoc", bool(arrangement));
    // An arrangement without tracks has nothing to show: the pane takes it as none.
    if (_control)
        _control->setDoc(arrangement && arrangement->TrackCount() > 0 ? arrangement : nullptr);
    // A new arrangement empties both cutters, as the box does.
    _cutter1.setClip({});
    _cutter2.setClip({});
}

void BoxControlHolder::timer()
{
    ++ticks;
    if (_control)
        _control->timer();
}

void BoxControlHolder::ClearFilter()
{
    note("ClearFilter", true);
}

void BoxControlHolder::deleteMarker(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &, int)
{
    note("deleteMarker", bool(owner));
}

void BoxControlHolder::setMarkerText(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &, int,
                                     const QString &)
{
    note("setMarkerText", bool(owner));
}

void BoxControlHolder::setMarkerCommand(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &, int,
                                        const QString &)
{
    note("setMarkerCommand", bool(owner));
}

void BoxControlHolder::setMarkerLocator(const ref_ptr<MarkerListParent> &owner, const ref_ptr<TextMarkerList> &, int,
                                        LocatorPos)
{
    note("setMarkerLocator", bool(owner));
}

void BoxControlHolder::enableRecord(bool on)
{
    recordEnabled = on;
    note("enableRecord", on);
}

void BoxControlHolder::applyColors(const ColorSettings &colors)
{
    firstColor = toQColor(colors.color(0));
    if (_control)
        _control->applyColors(colors);
    note("applyColors", true);
}

void BoxControlHolder::showMasterFXRack(bool on)
{
    note("showMasterFXRack", on);
    if (on && !_master && _canMakeRacks)
        _master = std::make_unique<FXRackHolder>(QStringLiteral("masterRack"), _trace);
}

void BoxControlHolder::showSpeedFrame(bool on)
{
    speedFrameShown = on;
    note("showSpeedFrame", on);
}

void BoxControlHolder::enableDBAction(bool on)
{
    dbActionEnabled = on;
    note("enableDBAction", on);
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

int ClipBoardHolder::addClip(const ref_ptr<const ClipDoc> &clip, bool, bool)
{
    note("addClip", bool(clip));
    return 0;
}

int ClipBoardHolder::addClipFromFile(const QString &path, ref_ptr<ClipDoc> &clip)
{
    const QString name = QFileInfo(path).fileName();
    // "take.one.wav" becomes "take.one". A name with no dot gives -1 and one like ".wav" gives 0;
    // both are kept whole, so cutting never leaves an empty title.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return addClipFromFile(path, dot > 0 ? name.left(dot) : name, clip);
}

int ClipBoardHolder::addClipFromFile(const QString &path, const QString &title, ref_ptr<ClipDoc> &clip)
{
    // Cleared first so that each failing return leaves the caller without a clip.
    clip = nullptr;
    note("addClipFromFile", !path.isEmpty());
    if (!_doc || !_mgr)
        return rc::NO_OBJECT;
    ref_ptr<ClipDoc> made(new ClipDoc);
    // The region opens the file through the audio factory; a file no plug-in takes fails
    // here, before anything enters the pool.
    int result = made->_insertRegion(0, path, 0, -1);
    if (result != 0)
        return result;
    made->setTitle(title);
    // end() runs only if the command succeeded, and the clip is handed out only when both returned
    // 0.
    CommandGroup group(*_mgr, QStringLiteral("Clip aus Datei importieren"));
    // ClipCount() is the place after the last clip: with three clips in the pool the new one goes
    // in at index 3.
    result = group.execute(new AddClipboardClipCommand(_doc, made, _doc->ClipCount()));
    if (result == 0)
        result = group.end();
    if (result == 0)
        clip = made;
    return result;
}

int ClipBoardHolder::removeClipboardClip(const ref_ptr<ClipDoc> &clip)
{
    note("removeClipboardClip", bool(clip));
    // A missing document, manager or clip, or a clip that is not in the pool, counts as nothing to
    // do: 0 is returned and no command is made.
    if (!_doc || !_mgr || !clip || _doc->indexOf(clip.get()) < 0)
        return 0;
    return _mgr->executeCommand(new RemoveClipboardClipCommand(_doc, clip));
}

int ClipBoardHolder::addTakesFromClip(const ref_ptr<ClipDoc> &clip)
{
    note("addTakesFromClip", bool(clip));
    takeClips.push_back(clip);
    return 0;
}

void ClipBoardHolder::applyColors(const ColorSettings &colors)
{
    firstColor = toQColor(colors.color(0));
    note("applyColors", true);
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
    // The factory's set is returned untouched: neither the host's pool nor arrangerInBox is
    // applied, so the factory must choose both itself.
    if (installedFactory())
        return installedFactory()();
    ControllerSet set = makeControllerHolders();
    // The host's maker replaces only the pool; the box, the view and the actions stay holders,
    // with racks and without a trace.
    if (const auto &makePool = mainWindowHosts().clipBoardControl)
        set.pool = makePool();
    set.arrangerInBox = true;
    return set;
}

ControllerSetFactory setControllerSetFactory(ControllerSetFactory factory)
{
    // Returning the previous factory lets a caller put it back later; passing an empty one brings
    // back the default set.
    ControllerSetFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
