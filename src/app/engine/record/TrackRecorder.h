#pragma once
// Records every record-armed track of the arrangement while it plays and turns what is
// recorded into clips on those tracks as the recording goes on. Each armed track has its
// own recorder on the track's input stream; the clip that shows the recording is built by
// commands inside an auto group that the next update rolls back and does again with the
// longer recording, until a step is committed (the first clip, or a completed loop pass),
// so that every committed step is one entry of the undo history. When the arrangement
// plays the recorded range in a loop, every completed pass becomes a take: the track clip
// takes the pass's title, and a copy of the pass goes into the clip pool.
//
// Threads. Everything runs in the GUI thread. The recorders' start positions are atomics
// written by the audio thread; the recording clip, which the async thread grows, is read
// as one snapshot under its mutex.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QString>

#include <map>
#include <memory>

class ArrangerDoc;
class ClipDoc;
class CommandGroup;
class CommandManager;
class MTEngine;
class Recorder;
class TrackDoc;

// What the track recorder needs of the application around it: the engine the recorders
// join, the arranger controller, the player and the clip pool controller, one setting and
// the unique clip titles of the main controller.
class ITrackRecorderHost {
public:
    virtual ~ITrackRecorderHost() = default;
    // The engine the recorders join; null when there is none.
    virtual MTEngine *recordEngine() = 0;
    // The play range mode engine 0 plays in, as the player reports it (3: the inner range
    // repeated).
    virtual int playerLoopMode() = 0;
    // The arranger view's minimum document length; 0 removes it.
    virtual void setMinDocLength(LocatorPos length) = 0;
    // A copy of the clip into the clip pool (title made unique, take flag).
    virtual void addClip(const ref_ptr<const ClipDoc> &clip, bool uniqueTitle, bool take) = 0;
    // The audio file of each region of the clip into the clip pool as a take.
    virtual void addTakesFromClip(const ref_ptr<ClipDoc> &clip) = 0;
    // "recordDelayCorrection": frames added to the device latencies.
    virtual int recordDelayCorrection() = 0;
    // The title made unique among the clips of the arrangement and the pool.
    virtual QString uniqueName(const QString &title) = 0;
};

class TrackRecorder : public Observer {
public:
    enum State : int { Idle = 0, Prepared = 1, Recording = 2 };

    explicit TrackRecorder(ITrackRecorderHost *host);
    virtual ~TrackRecorder();
    TrackRecorder(const TrackRecorder &) = delete;
    TrackRecorder &operator=(const TrackRecorder &) = delete;

    int setArrangement(ref_ptr<ArrangerDoc> arrangement);
    ref_ptr<ArrangerDoc> Arrangement() const { return _arrangement; }

    // Only when idle (-989 otherwise): a recorder for every armed track.
    int prepareRecord();
    int unprepareRecord();
    // Only when prepared (-989 otherwise). playStart is not used; the range recorded is
    // [loopStart, loopStart + loopLength), repeated when the player loops it.
    int startRecord(CommandManager *manager, LocatorPos playStart, LocatorPos loopStart, int loopLength,
                    const QString &folder, const QString &format);
    // The last update's result, else the first failing group end or recorder stop.
    int stopRecord();
    // The play position at a timer tick: updates the clips while recording.
    int setPosition(LocatorPos position);

    bool hasArmedTrack() const;
    Recorder *recorderOf(const TrackDoc *track) const;
    int State() const { return _state; }
    int commitCount() const { return _commitCount; }

    int notify(ObservedSubject *subject, Event *event) override;

private:
    struct RecordInfo;

    int _prepareTrack(TrackDoc *track);
    int _startTrack(TrackDoc *track);
    int _finishTrack(TrackDoc *track);
    void _removeTrack(TrackDoc *track);
    int _updateClips();
    int _updateTrackClip(TrackDoc *track, RecordInfo *info, bool *commit, bool finishing);
    int _closeAutoCommandGroup(bool invisible);
    QString trackName(const TrackDoc *track) const;
    ref_ptr<TrackDoc> trackRef(const TrackDoc *track) const;

    ITrackRecorderHost *_host;
    ref_ptr<ArrangerDoc> _arrangement;
    std::map<TrackDoc *, std::unique_ptr<RecordInfo>> _recorders;
    LocatorPos _position = 0;
    LocatorPos _loopStart = 0;
    int32_t _length = 0;
    QString _folder;
    QString _format;
    CommandManager *_cmdMgr = nullptr;
    int _state = Idle;
    std::unique_ptr<CommandGroup> _autoGroup;
    int _commitCount = 0;
};
