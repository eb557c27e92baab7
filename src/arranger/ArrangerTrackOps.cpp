// The arranger controller's command groups, the track heads' settings, the track
// operations, the placements' crossfade and ducking requests, and the small slots that
// show and select clips; the wiring of the view's and the heads' requests to them.

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerRequestLog.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/AddTrackCommand.h"
#include "doc/commands/track/MuteTrackCommand.h"
#include "doc/commands/track/RemoveTrackCommand.h"
#include "doc/commands/track/SetTrackGainCommand.h"
#include "doc/commands/track/SetTrackInputDeviceCommand.h"
#include "doc/commands/track/SetTrackInputGainCommand.h"
#include "doc/commands/track/SetTrackNameCommand.h"
#include "doc/commands/track/SetTrackOutputDeviceCommand.h"
#include "doc/commands/track/SetTrackPanCommand.h"
#include "doc/commands/track/SetTrackRecordCommand.h"
#include "doc/commands/track/SetTrackSoloCommand.h"
#include "doc/track/TrackDoc.h"

#include <QSet>

#include <algorithm>
#include <memory>

// ---- gesture groups ----

void MTArrangerControl::startCommandGroup(const QString &name)
{
    // Without a manager nothing is pushed, so the view's matching end finds no group of its own.
    CommandManager *mgr = CmdMgr();
    if (!mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return;
    }
    // The open groups form a stack. The guard is held by pointer because it has to outlive this
    // call, until endCommandGroup takes it off.
    _groups.push_back(std::make_unique<CommandGroup>(*mgr, name));
}

void MTArrangerControl::endCommandGroup(bool cancel)
{
    if (_groups.empty()) {
        // The view pairs every start with one end: a stray end is a fault of the caller,
        // worth one line, not one per mouse movement.
        if (!_strayEndLogged)
            logMessage("arranger: endCommandGroup without an open group");
        _strayEndLogged = true;
        return;
    }
    // The innermost group is closed first. It leaves the stack before end() runs, so a start or
    // end request arriving meanwhile does not meet a group that is already closing.
    std::unique_ptr<CommandGroup> group = std::move(_groups.back());
    _groups.pop_back();
    if (!cancel) {
        if (const int r = group->end(); r != 0)
            RM_LOG_FAILURE("CommandGroup::end()", r);
    }
    // Without end the guard rolls the group back as it goes.
}

// ---- track settings ----

int MTArrangerControl::runTrackCommand(const QString &name, Command *cmdIn, const char *what)
{
    // Ownership is taken before anything can fail, so the command is deleted when there is no
    // manager.
    std::unique_ptr<Command> cmd(cmdIn);
    CommandManager *mgr = CmdMgr();
    if (!mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // The local group makes the command one named step. Only a command that succeeded reaches
    // end(); after a failure the guard goes out of scope and rolls back.
    CommandGroup grp(*mgr, name);
    // release() hands the command to the group, so cmd is empty from here on and does not delete
    // it a second time.
    if (const int r = grp.execute(cmd.release()); r != 0) {
        RM_LOG_FAILURE(what, r);
        return r;
    }
    return grp.end();
}

// Runs a command without a group of its own, for values that change in many small steps. The
// caller can bracket those steps with startCommandGroup and endCommandGroup, where runTrackCommand
// would open a named group for each one.
int MTArrangerControl::executeDirect(Command *cmdIn, const char *what)
{
    // As in runTrackCommand, the command is owned from the start and given up only at the call to
    // the manager.
    std::unique_ptr<Command> cmd(cmdIn);
    CommandManager *mgr = CmdMgr();
    if (!mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    const int r = mgr->executeCommand(cmd.release(), true);
    if (r != 0)
        RM_LOG_FAILURE(what, r);
    return r;
}

// The translated text names the command group, while the last argument is used only for the log
// when the command fails.
int MTArrangerControl::setTrackName(ref_ptr<TrackDoc> track, const QString &name)
{
    return runTrackCommand(tr("Spur Name ändern"), new SetTrackNameCommand(track, name),
                           "grp.execute(new SetTrackNameCommand(track, name))");
}

// The group's name follows the direction of the switch, so muting and unmuting can be told apart
// by name. Solo and record work the same way.
int MTArrangerControl::setTrackMute(ref_ptr<TrackDoc> track, bool on)
{
    return runTrackCommand(on ? tr("Spur stumm schalten") : tr("Spur anschalten"), new MuteTrackCommand(track, on),
                           "grp.execute(new MuteTrackCommand(track, on))");
}

int MTArrangerControl::setTrackSolo(ref_ptr<TrackDoc> track, bool on)
{
    return runTrackCommand(on ? tr("Spur Solo setzen") : tr("Spur Solo zurücknehmen"), new SetTrackSoloCommand(track, on),
                           "grp.execute(new SetTrackSoloCommand(track, on))");
}

int MTArrangerControl::setTrackRecord(ref_ptr<TrackDoc> track, bool on)
{
    return runTrackCommand(on ? tr("Spur auf Aufnahme stellen") : tr("Spur auf Wiedergabe stellen"),
                           new SetTrackRecordCommand(track, on), "grp.execute(new SetTrackRecordCommand(track, on))");
}

int MTArrangerControl::setTrackInput(ref_ptr<TrackDoc> track, const QString &device)
{
    return runTrackCommand(tr("Spur Aufnahmekanal setzen"), new SetTrackInputDeviceCommand(track, device),
                           "grp.execute(new SetTrackInputDeviceCommand(track, device))");
}

int MTArrangerControl::setTrackOutput(ref_ptr<TrackDoc> track, const QString &device)
{
    return runTrackCommand(tr("Spur Ausgabekanal setzen"), new SetTrackOutputDeviceCommand(track, device),
                           "grp.execute(new SetTrackOutputDeviceCommand(track, device))");
}

// Gain, record gain and pan go through executeDirect, unlike the switches and names above. Steps
// sent between a start and an end request of the track heads can so share one group.
int MTArrangerControl::setTrackGain(ref_ptr<TrackDoc> track, float gain)
{
    return executeDirect(new SetTrackGainCommand(track, gain), "executeCommand(new SetTrackGainCommand(track, gain))");
}

int MTArrangerControl::setTrackRecordGain(ref_ptr<TrackDoc> track, float gain)
{
    return executeDirect(new SetTrackInputGainCommand(track, gain),
                         "executeCommand(new SetTrackInputGainCommand(track, gain))");
}

int MTArrangerControl::setTrackPan(ref_ptr<TrackDoc> track, float pan)
{
    return executeDirect(new SetTrackPanCommand(track, pan), "executeCommand(new SetTrackPanCommand(track, pan))");
}

// ---- track operations ----

int MTArrangerControl::deleteTrack(ref_ptr<ArrangerDoc> arrangement, int index)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    // The last track cannot be deleted: with a count of 1 the request is refused before a command
    // is created. The index is not checked here but handed to the command.
    if (arrangement->TrackCount() <= 1)
        return rc::INVALID_ARGUMENT;
    return runTrackCommand(tr("Spur löschen"), new RemoveTrackCommand(arrangement, index),
                           "grp.execute(new RemoveTrackCommand(arrangement, index))");
}

// The copy goes directly behind its source: duplicating track 2 puts the clone at index 3 and
// moves the later tracks back by one.
int MTArrangerControl::duplicateTrack(ref_ptr<ArrangerDoc> arrangement, int index)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    const ref_ptr<TrackDoc> source = arrangement->Track(index);
    // A null track here means that the index names no track; without this check the clone() call
    // below would go through a null pointer.
    if (!source) {
        RM_LOG_FAILURE("arrangement->Track(index)", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    return runTrackCommand(tr("Spur duplizieren"), new AddTrackCommand(arrangement, source->clone(), index + 1),
                           "grp.execute(new AddTrackCommand(arrangement, copy, index + 1))");
}

// The new track goes behind the given one, so index 0 inserts at 1. An index of -1 asks for
// position 0, in front of all tracks.
int MTArrangerControl::insertTrack(ref_ptr<ArrangerDoc> arrangement, int index)
{
    if (!arrangement)
        return rc::NO_OBJECT;
    return runTrackCommand(tr("Spur einfügen"), new AddTrackCommand(arrangement, index + 1),
                           "grp.execute(new AddTrackCommand(arrangement, index + 1))");
}

// ---- placements' crossfade and ducking ----

namespace {

// Gives null when the arrangement or the clip is missing or the clip lies on no track. The
// crossfade requests use it only as a yes or no test.
ref_ptr<TrackDoc> trackHolding(const ref_ptr<ArrangerDoc> &arrangement, const ref_ptr<ClipDoc> &clip)
{
    const int t = arrangement && clip ? arrangement->findTrackOfClip(clip.get()) : -1;
    return t < 0 ? nullptr : arrangement->Track(t);
}

} // namespace

// The placement requests run straight on the manager, inside the gesture's group; the
// crossfade requests write the code only when the clip lies on a track.
int MTArrangerControl::setClipCrossFadeIn(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, double share,
                                          double h, double v, int &code)
{
    // Leaving here does not touch code, so the caller keeps the value it passed in; only the
    // return value tells of the missing object.
    if (!arrangement || !CmdMgr())
        return rc::NO_OBJECT;
    // The boolean picks the side: false sets the fade-in, and setClipCrossFadeOut passes true for
    // the fade-out.
    const int r = arrangeractions::setClipCrossFade(*CmdMgr(), *arrangement, clip, false, share, h, v);
    // For a clip that lies on no track the result is still returned, but code keeps what an
    // earlier request of the same gesture put there.
    if (trackHolding(arrangement, clip))
        code = r;
    return r;
}

int MTArrangerControl::setClipCrossFadeOut(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, double share,
                                           double h, double v, int &code)
{
    if (!arrangement || !CmdMgr())
        return rc::NO_OBJECT;
    const int r = arrangeractions::setClipCrossFade(*CmdMgr(), *arrangement, clip, true, share, h, v);
    if (trackHolding(arrangement, clip))
        code = r;
    return r;
}

// The duck requests have no code parameter, and the lambdas in connectEditRequests drop the return
// value. A failure therefore does not reach the view that sent the request.
int MTArrangerControl::setClipDuckin(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, LocatorPos start,
                                     LocatorDiff length, float h, float v)
{
    if (!arrangement || !CmdMgr())
        return rc::NO_OBJECT;
    return arrangeractions::setClipDuckIn(*CmdMgr(), *arrangement, clip, start, length, h, v);
}

// Placed by its end, where setClipDuckin is placed by its start; the two positions must not be
// exchanged.
int MTArrangerControl::setClipDuckout(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, LocatorPos end,
                                      LocatorDiff length, float h, float v)
{
    if (!arrangement || !CmdMgr())
        return rc::NO_OBJECT;
    return arrangeractions::setClipDuckOut(*CmdMgr(), *arrangement, clip, end, length, h, v);
}

int MTArrangerControl::setClipDuckDepth(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, float depth)
{
    if (!arrangement || !CmdMgr())
        return rc::NO_OBJECT;
    return arrangeractions::setClipDuckDepth(*CmdMgr(), *arrangement, clip, depth);
}

// ---- showing and selecting ----

int MTArrangerControl::zoomToClips(const ClipDocList &clips)
{
    if (!_doc)
        return rc::NO_OBJECT;
    // -1 stands for "nothing found yet" in all four values.
    int64_t first = -1, last = -1;
    int firstTrack = -1, lastTrack = -1;
    for (int i = 0; i < clips.count(); ++i) {
        int k = -1;
        // Null entries and clips that lie on no track of this document are passed over, so a list
        // with outdated clips still shows the remaining ones.
        const int t = clips.at(i) ? _doc->findTrackOfClip(clips.at(i).get(), &k) : -1;
        if (t < 0)
            continue;
        const int64_t start = _doc->Track(t)->ClipLocator(k);
        const int64_t end = start + clips.at(i)->Length();
        first = first < 0 ? start : std::min(first, start);
        last = std::max(last, end);
        firstTrack = firstTrack < 0 ? t : std::min(firstTrack, t);
        lastTrack = std::max(lastTrack, t);
    }
    // Clips from 1000 to 2000 on track 1 and from 5000 to 7000 on track 3 give start 1000 and
    // length 6000, with rows from 1000 and a height of 3000, since each track counts 1000. If no
    // clip was found, the view stays where it is and the result is still 0.
    if (firstTrack >= 0)
        ensureVisible(LocatorPos(first), LocatorDiff(last - first), firstTrack * 1000, (lastTrack - firstTrack + 1) * 1000);
    return 0;
}

// Unlike zoomToClips, a clip that is null or not in the document is an error here, and the
// selection is then left alone.
int MTArrangerControl::showClip(ref_ptr<ClipDoc> clip)
{
    if (!_doc)
        return rc::NO_OBJECT;
    int k = -1;
    const int t = clip ? _doc->findTrackOfClip(clip.get(), &k) : -1;
    if (t < 0)
        return rc::INVALID_ARGUMENT;
    // k is valid only because t was checked above; findTrackOfClip supplies both from the same
    // search.
    ensureVisible(_doc->Track(t)->ClipLocator(k), clip->Length(), t * 1000, -1);
    return selectClip(clip);
}

// The result of the zoom is not looked at: clips that cannot be shown, or a missing document, do
// not keep the list from being selected.
int MTArrangerControl::showClips(const ClipDocList &clips)
{
    zoomToClips(clips);
    return selectClips(clips, true);
}

// Without a track view there is nothing to select in, and that counts as success.
int MTArrangerControl::selectClips(const ClipDocList &clips, bool replace)
{
    if (_tracks)
        _tracks->setSelectedClips(clips, replace);
    return 0;
}

// A null clip is passed on as an empty list with replace set, so it asks the view to replace its
// selection with nothing.
int MTArrangerControl::selectClip(ref_ptr<ClipDoc> clip)
{
    ClipDocList clips;
    if (clip)
        clips.append(clip);
    return selectClips(clips, true);
}

// ---- wiring ----

void MTArrangerControl::connectEditRequests()
{
    using A = ref_ptr<ArrangerDoc>;
    using C = ref_ptr<ClipDoc>;
    using L = ClipDocList;
    using T = ref_ptr<TrackDoc>;
    // Each of the three views is optional and wired only if present. Call this once per set of
    // views: the lambda connections would add up on a second call, and each request would then run
    // twice. All three views share the one stack of groups, so an end request closes the group
    // opened last, whichever view opened it.
    if (_tracks) {
        ArrangerEdit *v = _tracks;
        connect(v, &ArrangerEdit::startCommandGroup, this, &MTArrangerControl::startCommandGroup);
        // endCommandGroup is overloaded in this class, so the bool version has to be named for
        // connect.
        connect(v, &ArrangerEdit::endCommandGroup, this, qOverload<bool>(&MTArrangerControl::endCommandGroup));
        // rc is passed through by reference, so the view can read the result as soon as its emit
        // returns. This relies on view and controller living in the same thread, where the slot
        // runs directly.
        connect(v, &ArrangerEdit::moveClips, this,
                [this](A a, const L &c, LocatorDiff d, int t, ErrorCode &rc) { moveClips(a, c, d, t, rc); });
        connect(v, &ArrangerEdit::trimClipStart, this,
                [this](A a, const L &c, LocatorDiff d, ErrorCode &rc) { trimClipStart(a, c, d, rc); });
        connect(v, &ArrangerEdit::trimClipEnd, this,
                [this](A a, const L &c, LocatorDiff d, ErrorCode &rc) { trimClipEnd(a, c, d, rc); });
        connect(v, &ArrangerEdit::splitClips, this, [this](A a, const L &c, LocatorPos p) { splitClips(a, c, p); });
        // The flag is turned round because the signal and the controller's method count it in
        // opposite senses: a request with nextTrack true arrives as false.
        connect(v, &ArrangerEdit::duplicateClips, this,
                [this](A a, const L &c, bool nextTrack) { duplicateClips(a, c, !nextTrack); });
        // The method's return value is dropped; the result gets back to the view through rc alone.
        connect(v, &ArrangerEdit::setClipCrossFadeIn, this,
                [this](A a, C c, double s, double h, double vv, ErrorCode &rc) { setClipCrossFadeIn(a, c, s, h, vv, rc); });
        connect(v, &ArrangerEdit::setClipCrossFadeOut, this,
                [this](A a, C c, double s, double h, double vv, ErrorCode &rc) { setClipCrossFadeOut(a, c, s, h, vv, rc); });
        connect(v, &ArrangerEdit::setClipDuckin, this, [this](A a, C c, LocatorPos s, LocatorDiff n, float h, float vv) {
            setClipDuckin(a, c, s, n, h, vv);
        });
        connect(v, &ArrangerEdit::setClipDuckout, this, [this](A a, C c, LocatorPos e, LocatorDiff n, float h, float vv) {
            setClipDuckout(a, c, e, n, h, vv);
        });
        connect(v, &ArrangerEdit::setClipDuckDepth, this, [this](A a, C c, float d) { setClipDuckDepth(a, c, d); });
        // The view names tracks by index, while the track heads below send the track object
        // itself.
        connect(v, &ArrangerEdit::deleteTrack, this, [this](A a, int t) { deleteTrack(a, t); });
        connect(v, &ArrangerEdit::duplicateTrack, this, [this](A a, int t) { duplicateTrack(a, t); });
        connect(v, &ArrangerEdit::insertTrack, this, [this](A a, int t) { insertTrack(a, t); });
    }
    if (_markerLine) {
        // Only the group brackets of the marker bar are connected here, not its marker requests.
        connect(_markerLine, &TextMarkerBar::startCommandGroup, this, &MTArrangerControl::startCommandGroup);
        connect(_markerLine, &TextMarkerBar::endCommandGroup, this, qOverload<bool>(&MTArrangerControl::endCommandGroup));
    }
    if (_trackHeads) {
        TrackHeadScrollView *h = _trackHeads;
        connect(h, &TrackHeadScrollView::startCommandGroup, this, &MTArrangerControl::startCommandGroup);
        connect(h, &TrackHeadScrollView::endCommandGroup, this, qOverload<bool>(&MTArrangerControl::endCommandGroup));
        connect(h, &TrackHeadScrollView::setTrackName, this, [this](T t, const QString &s) { setTrackName(t, s); });
        connect(h, &TrackHeadScrollView::setTrackMute, this, [this](T t, bool on) { setTrackMute(t, on); });
        connect(h, &TrackHeadScrollView::setTrackSolo, this, [this](T t, bool on) { setTrackSolo(t, on); });
        connect(h, &TrackHeadScrollView::setTrackRecord, this, [this](T t, bool on) { setTrackRecord(t, on); });
        connect(h, &TrackHeadScrollView::setTrackInput, this, [this](T t, const QString &s) { setTrackInput(t, s); });
        connect(h, &TrackHeadScrollView::setTrackOutput, this, [this](T t, const QString &s) { setTrackOutput(t, s); });
        // These three end in executeDirect, so the heads' start and end requests wired above are
        // what can join their steps into one group.
        connect(h, &TrackHeadScrollView::setTrackGain, this, [this](T t, float g) { setTrackGain(t, g); });
        connect(h, &TrackHeadScrollView::setTrackRecordGain, this, [this](T t, float g) { setTrackRecordGain(t, g); });
        connect(h, &TrackHeadScrollView::setTrackPan, this, [this](T t, float p) { setTrackPan(t, p); });
    }
}
