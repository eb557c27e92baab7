// O-Ton mode, the five view toggles, the resets of the track heads and track recording
// through the arranger. O-Ton mode plays one track alone and is left whenever the track
// recorder is busy; recording runs at normal speed and never plays around the selection, so
// arming takes the player out of those modes first.

#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/IPlayer.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/MuteTrackCommand.h"
#include "doc/commands/track/SetTrackRecordCommand.h"
#include "doc/commands/track/SetTrackSoloCommand.h"
#include "doc/track/TrackDoc.h"
#include "engine/interface/EngineInterfaces.h"
#include "gui/QPixmapButton.h"

#include <QAction>
#include <QFrame>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Any state but 0 counts, so a recorder that is only prepared is busy too. Without a recorder
// nothing is.
bool trackRecorderBusy(const ITrackRecording *recorder)
{
    return recorder && recorder->state() != 0;
}

// The button's state without its toggled signal: the slots that set it are the ones the
// signal would run.
void setButton(Q2PixmapButton *button, bool on, int pixmapState)
{
    if (!button)
        return;
    const QSignalBlocker block(button);
    button->setChecked(on);
    button->setPixmapState(pixmapState);
}

} // namespace

// ---- O-Ton mode ----

int MTArrangerControl::otoneTrack() const
{
    // Answers -1 when there is no track view, the same value that stands for O-Ton mode being off.
    return _tracks ? _tracks->otoneTrack() : -1;
}

// Entering starts with the first track. If the mode is on already, the recorder is busy or there
// are no tracks, -1 is set instead, so the same call also leaves the mode.
void MTArrangerControl::toggleOtone()
{
    const bool canEnter = !otoneMode() && !trackRecorderBusy(_trackRecorder.get()) && _doc && _doc->TrackCount() > 0;
    const int t = canEnter ? 0 : -1;
    if (_tracks)
        _tracks->setOtoneTrack(t);
    otoneTrackSelected(t);
}

void MTArrangerControl::otoneChanged(bool on)
{
    // A track chosen earlier is kept; with none chosen, -1 is lifted to the first track.
    int t = on ? std::max(otoneTrack(), 0) : -1;
    // The bound also covers an arrangement without tracks, where 0 >= 0 turns the mode off.
    if (trackRecorderBusy(_trackRecorder.get()) || !_doc || t >= _doc->TrackCount())
        t = -1;
    if (_tracks)
        _tracks->setOtoneTrack(t);
    otoneTrackSelected(t);
    if (otoneMode())
        playFaster(); // no speed change in O-Ton mode: back to normal speed
    else
        updateSpeedControls();
}

// The common last step of toggleOtone, otoneChanged and enterRecordMode: it brings the track view,
// the heads, the button, the locator and the engine into line with one track index, -1 meaning
// off.
void MTArrangerControl::otoneTrackSelected(int track)
{
    // A track the arrangement does not hold cannot be played alone, and nothing is played
    // alone while tracks record: the mode is left.
    if (!_doc || track < 0 || track >= _doc->TrackCount() || trackRecorderBusy(_trackRecorder.get()))
        track = -1;
    // The callers in these files have set the track before; this matters when the check above has
    // turned it into -1.
    if (_tracks && _tracks->otoneTrack() != track)
        _tracks->setOtoneTrack(track);
    if (_host)
        shadeTrackHeads(track, _host->settings().colorSettings);
    setButton(_otoneButton, track >= 0, track >= 0 ? 1 : 0);
    if (track >= 0) {
        // With the mode on, this passes through otoneLocator and moves a stopped locator to a clip
        // start. During playback it sets only the stop locator.
        moveLocatorSnapped(_locator);
        ensureVisible(_locator, -1, 0, -1);
        if (_trackFrame)
            _trackFrame->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        showLocator();
    }
    if (UIRealtimeEngineInterface *engine = Player()) {
        const bool valid = _doc && track >= 0 && track < _doc->TrackCount();
        // The engine is told on leaving too, with an empty reference, so it does not hold on to
        // the track played alone before.
        const int rc = engine->setExclusiveTrack(valid ? _doc->Track(track) : ref_ptr<TrackDoc>());
        if (rc != 0)
            RM_LOG_FAILURE("UIPlayerEngineInterface::setExclusiveTrack", rc);
    }
}

// Run by stopPlay to move on to the next block, so the next start plays the following one. Unlike
// otoneLocator it also advances from the exact start of a block. With blocks 0..100 and 200..300,
// stopping at 50 gives 200, and stopping at 250 wraps round to 0.
void MTArrangerControl::otoneLocatorAfterStop()
{
    if (!otoneMode() || !_doc)
        return;
    const ref_ptr<TrackDoc> track = _doc->Track(otoneTrack());
    if (!track || track->ClipCount() == 0)
        return;
    int i = track->clipIndexAt(_locator);
    // Only the advanced index is used; the block's end is dropped.
    if (i < track->ClipCount())
        otoneBlockEnd(*track, i);
    moveLocatorTo(track->ClipLocator(i < track->ClipCount() ? i : 0));
}

// ---- view toggles ----

bool MTArrangerControl::viewToggle(ViewToggle which) const
{
    // Without a host there are no settings to read, and each toggle counts as off.
    if (!_host)
        return false;
    const MTSettings &s = _host->settings();
    switch (which) {
    case SnapMarker:
        return s.arrangerSnapMarker;
    case SnapSample:
        return s.arrangerSnapSample;
    case FollowLocator:
        return s.arrangerFollowLocator;
    case SyncLocator:
        return s.arrangerSyncLocator;
    case AdjustFollowing:
        return s.arrangerAdjustFollowing;
    case ViewToggleCount:
        break;
    }
    return false;
}

// The one place where the toggles are written: the slots for a new state and those that flip it
// all end here, so the setting, the tracks and the menu action stay in step. The range check also
// protects the index into _toggleActions.
void MTArrangerControl::applyViewToggle(ViewToggle which, bool on)
{
    if (!_host || which < 0 || which >= ViewToggleCount)
        return;
    MTSettings &s = _host->settings();
    switch (which) {
    case SnapMarker:
        s.arrangerSnapMarker = on;
        if (_tracks)
            _tracks->setSnapMarker(on);
        // Marker snapping is shared with the cutters, whereas sample snapping goes to the tracks
        // alone.
        _host->setCutterSnapMarker(on);
        break;
    case SnapSample:
        s.arrangerSnapSample = on;
        if (_tracks)
            _tracks->setSnapSample(on);
        break;
    case FollowLocator:
        s.arrangerFollowLocator = on;
        break;
    case SyncLocator:
        s.arrangerSyncLocator = on;
        break;
    case AdjustFollowing:
        s.arrangerAdjustFollowing = on;
        break;
    case ViewToggleCount:
        break;
    }
    // The action's toggled signal comes only on a change: its slot then finds nothing to do.
    if (QAction *a = _toggleActions[which])
        a->setChecked(on);
}

void MTArrangerControl::setViewToggleAction(ViewToggle which, QAction *action)
{
    if (which < 0 || which >= ViewToggleCount)
        return;
    // The replaced action is cut off from this object, otherwise triggering it would still change
    // the setting.
    if (QAction *old = _toggleActions[which])
        disconnect(old, nullptr, this, nullptr);
    _toggleActions[which] = action;
    if (!action)
        return;
    action->setCheckable(true);
    // The state is taken over before the connection is made, so this does not run the slot.
    action->setChecked(viewToggle(which));
    // Indexed by the toggle's value, so the order has to match the enum. A toggle added without an
    // entry here would leave a null pointer for connect.
    static constexpr void (MTArrangerControl::*changedSlots[ViewToggleCount])(bool) = {
        &MTArrangerControl::snapMarkerChanged, &MTArrangerControl::snapSampleChanged,
        &MTArrangerControl::followLocatorChanged, &MTArrangerControl::syncLocatorChanged,
        &MTArrangerControl::adjustFollowingChanged};
    connect(action, &QAction::toggled, this, changedSlots[which]);
}

// Gives null for a value outside the toggles as well as for one without an action.
QAction *MTArrangerControl::viewToggleAction(ViewToggle which) const
{
    return which >= 0 && which < ViewToggleCount ? _toggleActions[which].data() : nullptr;
}

// These five take the state an action reports, while the five after them flip whatever the setting
// holds now.
void MTArrangerControl::snapMarkerChanged(bool on) { applyViewToggle(SnapMarker, on); }
void MTArrangerControl::snapSampleChanged(bool on) { applyViewToggle(SnapSample, on); }
void MTArrangerControl::followLocatorChanged(bool on) { applyViewToggle(FollowLocator, on); }
void MTArrangerControl::syncLocatorChanged(bool on) { applyViewToggle(SyncLocator, on); }
void MTArrangerControl::adjustFollowingChanged(bool on) { applyViewToggle(AdjustFollowing, on); }
void MTArrangerControl::snapMarkerToggled() { applyViewToggle(SnapMarker, !viewToggle(SnapMarker)); }
void MTArrangerControl::snapSampleToggled() { applyViewToggle(SnapSample, !viewToggle(SnapSample)); }
void MTArrangerControl::followLocatorToggled() { applyViewToggle(FollowLocator, !viewToggle(FollowLocator)); }
void MTArrangerControl::syncLocatorToggled() { applyViewToggle(SyncLocator, !viewToggle(SyncLocator)); }
void MTArrangerControl::adjustFollowingToggled() { applyViewToggle(AdjustFollowing, !viewToggle(AdjustFollowing)); }

// ---- resets ----

namespace {

enum ResetKind { ResetSolo, ResetMute, ResetRecord };

} // namespace

// Puts one command per affected track into a single named group; tracks whose flag is off already
// get none. With three tracks, two of them muted, a mute reset runs two commands. The first
// failure ends the loop and its code is returned.
int MTArrangerControl::resetTracks(int which)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr) {
        RM_LOG_FAILURE("CmdMgr()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    const QString name = which == ResetSolo   ? tr("Alle Spuren Solo zurücknehmen")
                         : which == ResetMute ? tr("Alle Spuren anschalten")
                                              : tr("Alle Spurenaufnahmen ausschalten");
    CommandGroup grp(*mgr, name);
    for (int t = 0; _doc && t < _doc->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        if (!track)
            continue;
        int r = 0;
        if (which == ResetSolo && track->Solo()) {
            if ((r = grp.execute(new SetTrackSoloCommand(track, false))) != 0)
                RM_LOG_FAILURE("grp.execute(new SetTrackSoloCommand(track, false))", r);
        } else if (which == ResetMute && track->Muted()) {
            if ((r = grp.execute(new MuteTrackCommand(track, false))) != 0)
                RM_LOG_FAILURE("grp.execute(new MuteTrackCommand(track, false))", r);
        } else if (which == ResetRecord && track->Record()) {
            if ((r = grp.execute(new SetTrackRecordCommand(track, false))) != 0)
                RM_LOG_FAILURE("grp.execute(new SetTrackRecordCommand(track, false))", r);
        }
        if (r != 0)
            return r; // the group rolls back: no track changed
    }
    // Reached also when no track needed a change, so a group without commands is ended the same
    // way.
    const int r = grp.end();
    if (r != 0)
        RM_LOG_FAILURE("grp.end()", r);
    return r;
}

int MTArrangerControl::resetTrackSolo() { return resetTracks(ResetSolo); }
int MTArrangerControl::resetTrackMute() { return resetTracks(ResetMute); }
int MTArrangerControl::resetTrackRecord() { return resetTracks(ResetRecord); }

// ---- track recording ----

void MTArrangerControl::toggleTrackRecord()
{
    // With a button, its checked state decides the direction; without one the recorder's state
    // does, and a busy recorder is switched off.
    if (_trackRecButton)
        _trackRecButton->setChecked(!_trackRecButton->isChecked()); // runs trackRecordChanged
    else
        trackRecordChanged(!trackRecorderBusy(_trackRecorder.get()));
}

void MTArrangerControl::trackRecordChanged(bool on)
{
    if (on) {
        _prepareTrackRecord();
        // Arming during playback starts the recording at once. Arming while stopped leaves that to
        // startPlay, which calls _startTrackRekord itself.
        if (_playing)
            _startTrackRekord();
    } else {
        _unprepareTrackRecord();
    }
}

// Runs both when arming and when recording starts, because speed, loop mode or O-Ton mode may have
// changed in between. Modes that already fit are left alone.
void MTArrangerControl::enterRecordMode()
{
    if (IPlayer *player = boxPlayer())
        (void)player->setSpeedMode(1);
    // Mode 4 falls back to 3, so the selection remains the range. The engine is switched while it
    // runs; a restart through stopPlay would disarm the recorder, since stopPlay ends in
    // _unprepareTrackRecord.
    if (_loopMode == 4) {
        _loopMode = 3;
        if (_loopButton)
            _loopButton->setPixmapState(2);
        updateLoopToolTip();
        UIRealtimeEngineInterface *engine = Player();
        if (_playing && engine) {
            // An empty selection gives no range to repeat, so the engine gets mode 0 although
            // _loopMode is 3.
            if (_selectionLength < 1) {
                engine->setLoopMode(0);
            } else {
                engine->setInnerRange(_selectionStart, _selectionLength);
                engine->setLoopMode(3);
            }
        }
    }
    if (otoneMode()) {
        _tracks->setOtoneTrack(-1);
        otoneTrackSelected(-1);
    }
}

// The counterpart of _unprepareTrackRecord, which takes back the button lock and the muting set
// here. A refusal by the recorder is only logged, and the result is 0 all the same.
int MTArrangerControl::_prepareTrackRecord()
{
    enterRecordMode();
    // Locked until the recorder is disarmed, as O-Ton mode may not be entered while it is busy.
    if (_otoneButton)
        _otoneButton->setEnabled(false);
    if (UIRealtimeEngineInterface *engine = Player())
        engine->setMuteArmedTracks(true);
    // A recorder prepared already refuses; the button stays armed and a start finds nothing.
    int rc = rc::NO_OBJECT;
    if (_trackRecorder && (rc = _trackRecorder->prepareRecord()) != 0)
        RM_LOG_FAILURE("TrackRecorder::prepareRecord", rc);
    setButton(_trackRecButton, true, 1);
    updatePlayButton();
    updateSpeedControls();
    return 0;
}

// stopPlay calls this at each stop, armed or not, so the recorder is asked only if its state is
// not 0. After a failure the remaining steps still run, so the engine and the buttons leave record
// mode, and the code is returned at the end.
int MTArrangerControl::_unprepareTrackRecord()
{
    int rc = 0;
    if (_trackRecorder && _trackRecorder->state() != 0 && (rc = _trackRecorder->unprepareRecord()) != 0)
        RM_LOG_FAILURE("TrackRecorder::unprepareRecord", rc);
    if (UIRealtimeEngineInterface *engine = Player())
        engine->setMuteArmedTracks(false);
    setButton(_trackRecButton, false, 0);
    if (_otoneButton)
        _otoneButton->setEnabled(true);
    updateSpeedControls();
    return rc;
}

int MTArrangerControl::_startTrackRekord()
{
    // Only a recorder in state 1, prepared and not yet running, can start. In any other state this
    // returns 0, which lets startPlay call it each time.
    if (!_trackRecorder || _trackRecorder->state() != 1)
        return 0;
    enterRecordMode();
    const QString folder = currentProjectDir();
    const QString format = _host ? _host->settings().defaultAudioFormat : QString();
    int rc = 0;
    // Without a selection the range runs from the play start up to the highest locator. With one,
    // the selection is the range and the play start is passed separately: play start 1000 and
    // selection 5000 with length 2000 hand over 1000, 5000 and 2000.
    if (_selectionLength < 1)
        rc = _trackRecorder->startRecord(CmdMgr(), _playStartLocator, _playStartLocator,
                                         int(MaximumLocatorPosition - _playStartLocator), folder, format);
    else
        rc = _trackRecorder->startRecord(CmdMgr(), _playStartLocator, _selectionStart, int(_selectionLength), folder,
                                         format);
    // A failed start leaves playback running and the recorder is not disarmed here; stopPlay does
    // that later.
    if (rc != 0) {
        RM_LOG_FAILURE("TrackRecorder::startRecord", rc);
        return rc;
    }
    if (_trackRecButton)
        _trackRecButton->setPixmapState(1);
    updateSpeedControls();
    return 0;
}
