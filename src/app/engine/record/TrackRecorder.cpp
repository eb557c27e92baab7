/*
 * Attaches one recorder per armed track and, at each play position, maps the file recorded so far
 * onto the track as a clip. The calls run prepareRecord, startRecord, setPosition at every tick
 * and stopRecord, after which startRecord may follow again; unprepareRecord drops the recorders.
 * setPosition and stopRecord both go through _updateClips, which hands each track to
 * _updateTrackClip, where a snapshot of the recording becomes clip position, file offset and
 * length. _state gates these steps, and _autoGroup carries the uncommitted edits from one tick to
 * the next. notify keeps the recorders in step with tracks that are armed, disarmed, removed or
 * given another input.
 */
#include "app/engine/record/TrackRecorder.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/actions/TrackActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/track/AddClipCommand.h"
#include "doc/commands/track/MoveClipCommand.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts of this file, in the translation context "TrackRecorder" (lupdate reads the qualified calls).
struct TrackRecorderText {
    Q_DECLARE_TR_FUNCTIONS(TrackRecorder)
};

// Sets the arranger's minimum document length for one update and removes it again
// whatever the update's outcome.
class MinDocLength {
public:
    MinDocLength(ITrackRecorderHost *host, LocatorPos length) : _host(host) { _host->setMinDocLength(length); }
    ~MinDocLength() { _host->setMinDocLength(0); }
    MinDocLength(const MinDocLength &) = delete;
    MinDocLength &operator=(const MinDocLength &) = delete;

private:
    ITrackRecorderHost *_host;
};

} // namespace

// The state of one track's take. clip is the clip shown on the track, not the recorder's own;
// latency is in frames and -1 until an update first needs it; loopcount is the number of completed
// passes and so the zero-based index of the pass now being shown.
struct TrackRecorder::RecordInfo {
    std::unique_ptr<Recorder> recorder = std::make_unique<Recorder>();
    ref_ptr<ClipDoc> clip;
    int latency = -1;
    int loopcount = 0;
};

TrackRecorder::TrackRecorder(ITrackRecorderHost *host) : _host(host) {}

TrackRecorder::~TrackRecorder()
{
    // Ends a running take and detaches, since the arrangement would otherwise go on notifying a
    // destroyed observer.
    setArrangement(nullptr);
}

int TrackRecorder::setArrangement(ref_ptr<ArrangerDoc> arrangement)
{
    if (arrangement.get() == _arrangement.get())
        return 0;
    // Has to come before the arrangement is exchanged: the last clip update looks its tracks up in
    // the old one.
    stopRecord();
    if (_arrangement)
        _arrangement->detach(this);
    _arrangement = arrangement;
    // The keys are plain pointers to tracks of the old arrangement and must not outlive it here.
    _recorders.clear();
    if (_arrangement)
        _arrangement->attach(this);
    return 0;
}

ref_ptr<TrackDoc> TrackRecorder::trackRef(const TrackDoc *track) const
{
    if (!_arrangement)
        return nullptr;
    const int index = _arrangement->indexOfTrack(track);
    return index >= 0 ? _arrangement->Track(index) : nullptr;
}

QString TrackRecorder::trackName(const TrackDoc *track) const
{
    if (!track->Name().isEmpty())
        return track->Name();
    // Index 2 gives "Spur 3"; a track that is not found has index -1 and gives "Spur 0".
    const int index = _arrangement ? _arrangement->indexOfTrack(track) : -1;
    return TrackRecorderText::tr("Spur %0").replace(QLatin1String("%0"), QString::number(index + 1));
}

bool TrackRecorder::hasArmedTrack() const
{
    if (!_arrangement)
        return false;
    for (int i = 0; i < _arrangement->TrackCount(); ++i)
        if (_arrangement->Track(i)->Record())
            return true;
    return false;
}

Recorder *TrackRecorder::recorderOf(const TrackDoc *track) const
{
    // The cast only matches the map's key type; the track is not changed.
    const auto it = _recorders.find(const_cast<TrackDoc *>(track));
    return it == _recorders.end() ? nullptr : it->second->recorder.get();
}

int TrackRecorder::prepareRecord()
{
    if (_state != Idle)
        return rc::WRONG_STATE;
    for (int i = 0; _arrangement && i < _arrangement->TrackCount(); ++i) {
        const ref_ptr<TrackDoc> track = _arrangement->Track(i);
        if (!track->Record())
            continue;
        // On a failure the state stays Idle while recorders already attached stay in the map:
        // another call passes over them, and unprepareRecord frees them.
        if (const int rc = _prepareTrack(track.get())) {
            RM_LOG_FAILURE("_prepareTrack( track )", rc);
            return rc;
        }
    }
    _state = Prepared;
    return 0;
}

int TrackRecorder::unprepareRecord()
{
    stopRecord();
    _recorders.clear();
    _state = Idle;
    return 0;
}

int TrackRecorder::startRecord(CommandManager *manager, LocatorPos, LocatorPos loopStart, int loopLength,
                               const QString &folder, const QString &format)
{
    if (_state != Prepared || !manager)
        return rc::WRONG_STATE;
    // Not owned: the manager is used at every tick and by stopRecord, so it has to live until the
    // recording has stopped.
    _cmdMgr = manager;
    _loopStart = loopStart;
    _length = loopLength;
    _folder = folder;
    _format = format;
    _commitCount = 0;
    for (auto &[track, info] : _recorders) {
        info->clip = nullptr;
        info->latency = -1;
        info->loopcount = 0;
        // Preparing again is needed for a second take, because stopping took the recorders out of
        // the engine's chain. For one that is still attached it does nothing.
        if (_prepareTrack(track) != 0 || _startTrack(track) != 0) {
            stopRecord();
            return rc::WRONG_STATE;
        }
    }
    _state = Recording;
    return 0;
}

int TrackRecorder::stopRecord()
{
    if (_state != Recording)
        return 0;
    // A recorder that cannot stop cleanly lost the end of its take: that is this stop's
    // failure unless the last update failed first.
    int stopResult = 0;
    for (auto &[track, info] : _recorders) {
        if (!info->recorder->stop() && !stopResult) {
            stopResult = info->recorder->LastError() ? info->recorder->LastError() : rc::FILE_WRITE;
            RM_LOG_FAILURE("recordInfo->recorder->stop()", stopResult);
        }
    }
    // The recorders are stopped first so that the clips get the frames still held in the rings,
    // and _state is still Recording because the update does nothing in another state.
    const int result = _updateClips();
    for (auto &[track, info] : _recorders)
        info->clip = nullptr;
    _state = Prepared;
    // Ends the group the last update left open, which keeps its edits; without this the next reset
    // would roll them back. If that update has just committed, no group is left and this does
    // nothing.
    if (const int rc = _closeAutoCommandGroup(++_commitCount == 2)) {
        RM_LOG_FAILURE("_closeAutoCommandGroup( ++_commitCount == 2 )", rc);
        _commitCount = 0;
        return rc;
    }
    _commitCount = 0;
    return result ? result : stopResult;
}

int TrackRecorder::setPosition(LocatorPos position)
{
    if (_state != Recording || !_cmdMgr)
        return 0;
    // Stored even when the update is put off, so the next tick or the stop works with the latest
    // position.
    _position = position;
    // Another edit's group is open: the clips wait for the next tick.
    const bool ownGroupOnly = _cmdMgr->depth() == 0 || (_cmdMgr->depth() == 1 && _autoGroup && !_autoGroup->ended());
    if (!ownGroupOnly)
        return 0;
    return _updateClips();
}

int TrackRecorder::_closeAutoCommandGroup(bool invisible)
{
    if (!_autoGroup)
        return 0;
    int result = 0;
    // Only a group that was ended keeps its edits when it is freed in the next step.
    if (!_autoGroup->ended())
        result = _autoGroup->end(invisible);
    _autoGroup.reset();
    return result;
}

int TrackRecorder::_prepareTrack(TrackDoc *track)
{
    // The slot stays in the map even if a check below fails, so startRecord, which goes through
    // the slots, tries the track again.
    auto &slot = _recorders[track];
    if (!slot)
        slot = std::make_unique<RecordInfo>();
    Recorder &rec = *slot->recorder;
    // Already attached or recording. To move a recorder to another input it must be stopped first,
    // or this returns without attaching it anew.
    if (rec.State() != Recorder::Idle)
        return 0;
    const DeviceStreamConfig *config = Globals::AudioConfig().inputStreamConfig();
    if (!config)
        return rc::WRONG_STATE;
    const DeviceIOStream *stream = config->streamByName(track->InputDevice());
    if (!stream) {
        // An input name the configuration doesn't know falls back to the first stream, so the
        // track still records.
        if (config->StreamCount() < 1)
            return rc::WRONG_STATE;
        stream = config->Stream(0);
    }
    if (stream->ChannelCount() < 1)
        return rc::WRONG_STATE;
    if (!rec.attach(_host->recordEngine(), stream->FirstChannel(), stream->ChannelCount(), ::sampleRate()))
        return rc::WRONG_STATE;
    rec.setGain(track->InputGain());
    return 0;
}

int TrackRecorder::_startTrack(TrackDoc *track)
{
    const auto it = _recorders.find(track);
    if (it == _recorders.end())
        return 0;
    Recorder &rec = *it->second->recorder;
    if (!rec.open(_folder, trackName(track), _format, 0, false) || !rec.start())
        return rc::WRONG_STATE;
    return 0;
}

int TrackRecorder::_finishTrack(TrackDoc *track)
{
    const auto it = _recorders.find(track);
    if (it == _recorders.end())
        return 0;
    // Stopped before the update, so that the clip is cut to the complete take.
    it->second->recorder->stop();
    // The track may already be disarmed: its clip still ends where the recording ended.
    const int result = _updateTrackClip(track, it->second.get(), nullptr, true);
    // Lets go of the finished clip: if the track goes on recording, for example on another input,
    // the next update makes a new clip and leaves this one as it is.
    it->second->clip = nullptr;
    return result;
}

void TrackRecorder::_removeTrack(TrackDoc *track)
{
    const auto it = _recorders.find(track);
    if (it == _recorders.end())
        return;
    // Callers that want the clip brought up to its end call _finishTrack before this, as the entry
    // with its recorder and clip is gone afterwards.
    it->second->recorder->stop();
    _recorders.erase(it);
}

int TrackRecorder::_updateClips()
{
    if (_state != Recording || _position < _loopStart || !_cmdMgr)
        return 0;
    MinDocLength minLength(_host, _position);
    // Freeing an unended group rolls back what the previous update did; it is done again
    // below with the longer recording.
    _autoGroup.reset();
    QString name;
    if (_commitCount == 0)
        name = TrackRecorderText::tr("Spurenaufnahme starten");
    else if (_commitCount == 1)
        name = TrackRecorderText::tr("Spurenaufnahme hinzufügen");
    else
        name = TrackRecorderText::tr("Spurenaufnahme Loop %0 hinzufügen").replace(QLatin1String("%0"), QString::number(_commitCount));
    _autoGroup = std::make_unique<CommandGroup>(*_cmdMgr, name, true, true);
    if (_autoGroup->ended()) {
        _autoGroup.reset();
        return rc::GROUP_OPEN;
    }
    // Holds the edits of all tracks in this update. A return on failure frees it before it has
    // ended, so no track keeps half an update.
    CommandGroup grp(*_cmdMgr, name, false, false);
    bool commit = false;
    for (auto &[track, info] : _recorders) {
        if (const int rc = _updateTrackClip(track, info.get(), &commit, false)) {
            RM_LOG_FAILURE("_updateTrackClip( it.key(), it.data(), &commitautogroup )", rc);
            return rc;
        }
    }
    const int ended = grp.end();
    if (commit) {
        if (ended) {
            RM_LOG_FAILURE("grp.end()", ended);
            return ended;
        }
        // The count also picks the next group's name: the first commit is the new clip (0 to 1),
        // later ones add to it or are loop passes.
        ++_commitCount;
        return _closeAutoCommandGroup(_commitCount == 2);
    }
    return ended;
}

int TrackRecorder::_updateTrackClip(TrackDoc *trackPtr, RecordInfo *info, bool *commit, bool finishing)
{
    if (_state != Recording || _position < _loopStart || !_cmdMgr)
        return 0;
    // The raw pointer is turned into a reference through the arrangement; a track no longer in it
    // gets no update.
    const ref_ptr<TrackDoc> track = trackRef(trackPtr);
    if (!track)
        return 0;
    OptionalCommandGroup grp(*_cmdMgr,
                             TrackRecorderText::tr("Spurenaufnahme '%0' aktualisieren").replace(QLatin1String("%0"), trackName(trackPtr)));
    Recorder &recorder = *info->recorder;
    const ref_ptr<RecordClipDoc> rec = recorder.Clip();
    if ((!track->Record() && !finishing) || !rec)
        return grp.end();
    // The async thread adds the regions and names the file while we look: one consistent
    // view of them.
    const RecordClipDoc::Snapshot snap = rec->snapshot();
    if (snap.regionCount < 1 || snap.title.isEmpty())
        return grp.end();
    // Until the audio thread has written the first block while playing, the recording has
    // no place in the arrangement.
    const LocatorPos startPosition = recorder.StartPosition();
    if (startPosition == -1)
        return grp.end();
    const bool looping = _host->playerLoopMode() == 3;

    // Asked once per take, so that the clip does not shift between ticks if the reported latency
    // changes.
    if (info->latency == -1) {
        int in = 0, out = 0;
        if (!recorder.streamLatencies(in, out))
            in = out = 0;
        info->latency = in + out + _host->recordDelayCorrection();
    }
    // From here the sums run in 64 bits, as loopcount times length can pass the 32-bit range in a
    // long loop recording.
    const int64_t length = _length;
    const int64_t loopEnd = int64_t(_loopStart) + length;
    // Where in the file the loop start lies. With _loopStart 48000, a start position of 46000 and
    // a latency of 500, the first frame belongs at 45500 and regionstart is 2500. With a start
    // position of 50000 it is -1500: the recording begins 1500 frames after the loop start.
    const int64_t regionstart = int64_t(_loopStart) - (int64_t(startPosition) - info->latency);
    int64_t position = _position;
    int loopIncrement = 0;

    // True once the file holds the whole current pass. With regionstart 2500, a length of 96000
    // and loopcount 0, that is from 98500 frames on.
    if (info->clip && looping && length > 0 &&
        int64_t(snap.firstLength) >= regionstart + int64_t(info->loopcount + 1) * length) {
        // A first pass that began after the loop start lacks its beginning, so it is shown on the
        // track but not added to the pool as a take.
        if (!(regionstart < 0 && info->loopcount == 0)) {
            // A manager of its own builds the take, which keeps these commands out of the
            // document's undo history.
            CommandManager mgr;
            ref_ptr<ClipDoc> take(new ClipDoc);
            const QString clipname = _host->uniqueName(
                snap.title + TrackRecorderText::tr(" Loop-%0").replace(QLatin1String("%0"), QString::number(info->loopcount + 1)));
            if (const int rc = mgr.executeCommand(new SetClipTitleCommand(take, clipname))) {
                RM_LOG_FAILURE("mgr.executeCommand( new SetClipTitleCommand( clip, clipname ) )", rc);
                return rc;
            }
            if (const int rc = mgr.executeCommand(new AddRegionCommand(
                    take, 0, snap.firstFile, int32_t(regionstart + int64_t(info->loopcount) * length), int32_t(length)))) {
                RM_LOG_FAILURE("mgr.executeCommand( new AddRegionCommand( clip, 0, rg->Filename(), regionstart + "
                               "recordInfo->loopcount * _length, _length ) )",
                               rc);
                return rc;
            }
            _host->addClip(ref_ptr<const ClipDoc>(take.get()), false, true);
        }
        if (commit)
            *commit = true;
        // This update still draws the completed pass under its old number; the new one counts from
        // the next update.
        loopIncrement = 1;
        // The player has already jumped back, so the position is unrolled by one pass. At 50000 in
        // a loop from 48000 to 144000 it becomes 146000, and the length below is then not cut to
        // the 2000 frames of the new pass.
        if (position <= loopEnd)
            position += length;
    }

    // Each pass lies one length further into the same file: with regionstart 2500 and a length of
    // 96000, the second pass starts at 98500.
    int64_t offset = regionstart + int64_t(info->loopcount) * length;
    int64_t clipstart = _loopStart;
    // Moves the clip instead of reading before the file's first frame: an offset of -1500 with
    // _loopStart 48000 gives a clip at 49500 with offset 0.
    if (info->loopcount == 0 && offset < 0) {
        clipstart = _loopStart - offset;
        offset = 0;
    }
    // Bounded by what has been written, by one pass and by the play position, so the clip never
    // runs ahead of either the file or the player.
    int64_t len = std::min({int64_t(snap.firstLength) - offset, length, position - clipstart});
    // Matters for a clip that starts late: at 49500 a length of 96000 would pass the loop end
    // 144000, so 94500 remain.
    if (clipstart + len > loopEnd)
        len = loopEnd - clipstart;

    if (len > 0) {
        // The clip may have left the track, for instance through undo or a rolled back group; a
        // new one is then made instead of editing one nobody sees.
        if (info->clip && !track->findClipByUid(info->clip->uid()))
            info->clip = nullptr;
        if (!info->clip) {
            info->clip = ref_ptr<ClipDoc>(new ClipDoc);
            if (const int rc = grp.execute(new AddClipCommand(track, info->clip, int32_t(clipstart)))) {
                RM_LOG_FAILURE("grp.execute( new AddClipCommand( track, recordInfo->clip, clipstart ) )", rc);
                return rc;
            }
            if (const int rc = grp.execute(new SetClipTitleCommand(info->clip, _host->uniqueName(snap.title)))) {
                RM_LOG_FAILURE("grp.execute( new SetClipTitleCommand( recordInfo->clip, clipname ) )", rc);
                return rc;
            }
            // Commits the group that adds the clip, so the rollbacks of later ticks take back only
            // its growth and not the clip itself.
            if (commit)
                *commit = true;
        }
        if (const int rc = ClearTrackRange(_cmdMgr, track, info->clip, int32_t(clipstart), int32_t(len)))
            return rc;
        if (looping) {
            const QString clipname =
                snap.title + TrackRecorderText::tr(" Loop %0").replace(QLatin1String("%0"), QString::number(info->loopcount + 1));
            if (const int rc = grp.execute(new SetClipTitleCommand(info->clip, clipname))) {
                RM_LOG_FAILURE("grp.execute( new SetClipTitleCommand( recordInfo->clip, clipname ) )", rc);
                return rc;
            }
            _host->addTakesFromClip(info->clip);
        }
        int index = -1;
        track->findClipByUid(info->clip->uid(), &index);
        // The start can change between passes: a first pass shown from 49500 is followed by a
        // second one from the loop start 48000.
        if (index < 0 || track->ClipLocator(index) != clipstart) {
            if (const int rc = grp.execute(new MoveClipCommand(track, info->clip, int32_t(clipstart)))) {
                RM_LOG_FAILURE("grp.execute( new MoveClipCommand( track, recordInfo->clip, clipstart ) )", rc);
                return rc;
            }
        }
        // The same clip serves every pass, so its region is pointed at the new offset and length
        // instead of being added again.
        if (info->clip->RegionCount() > 0) {
            if (const int rc = grp.execute(
                    new SetRegionFilenameCommand(info->clip, 0, snap.firstFile, int32_t(offset), int32_t(len)))) {
                RM_LOG_FAILURE("grp.execute( new SetRegionFilenameCommand( recordInfo->clip, 0, rg->Filename(), "
                               "regionstart, len ) )",
                               rc);
                return rc;
            }
        } else if (const int rc = grp.execute(
                       new AddRegionCommand(info->clip, 0, snap.firstFile, int32_t(offset), int32_t(len)))) {
            RM_LOG_FAILURE("grp.execute( new AddRegionCommand( recordInfo->clip, 0, rg->Filename(), regionstart, len ) )",
                           rc);
            return rc;
        }
        // Only the recording's first file is shown, so the clip is brought down to that one
        // region.
        while (info->clip->RegionCount() > 1) {
            if (const int rc = grp.execute(new RemoveRegionCommand(info->clip, 1))) {
                RM_LOG_FAILURE("grp.execute( new RemoveRegionCommand( recordInfo->clip, 1 ) )", rc);
                return rc;
            }
        }
    }
    // Raised last, because offset, titles and take above all use the number of the pass just
    // completed.
    info->loopcount += loopIncrement;
    return grp.end();
}

int TrackRecorder::notify(ObservedSubject *subject, Event *event)
{
    if (_state == Idle)
        return 0;
    // Unwraps nested events down to the innermost one, so that subject is the object that really
    // changed.
    while (auto *child = dynamic_cast<ChildChangedEvent *>(event)) {
        subject = child->child();
        event = child->childEvent();
    }
    // Handled before the cast to a track, as this event names the track itself. The recorder goes
    // without a last clip update, since the track is no longer there to show one.
    if (auto *removed = dynamic_cast<RemovedTrackEvent *>(event)) {
        _removeTrack(removed->track.get());
        return 0;
    }
    auto *track = dynamic_cast<TrackDoc *>(subject);
    if (!track)
        return 0;
    if (dynamic_cast<TrackInputDeviceChangedEvent *>(event)) {
        if (track->Record()) {
            // Finishing stops the recorder, which _prepareTrack needs before it can attach it to
            // the new input. While only prepared, this just moves the recorder over.
            _finishTrack(track);
            _prepareTrack(track);
            if (_state == Recording)
                _startTrack(track);
        }
    } else if (dynamic_cast<TrackRecordChangedEvent *>(event)) {
        if (track->Record()) {
            _prepareTrack(track);
            if (_state == Recording)
                _startTrack(track);
        } else {
            // The clip is finished first because _removeTrack deletes the recorder and the take's
            // state.
            if (_state == Recording)
                _finishTrack(track);
            _removeTrack(track);
        }
    } else if (dynamic_cast<TrackInputGainChangedEvent *>(event)) {
        if (Recorder *rec = recorderOf(track))
            rec->setGain(track->InputGain());
    }
    return 0;
}
