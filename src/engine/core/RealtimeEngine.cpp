/*
 * Plays a clip and a set of tracks from a locator into the device's block, records, and answers
 * questions about position and levels. For each block the callback enters _process, which takes
 * snapshots of what is published; the functions below it cut the block at range boundaries, read
 * the rings, mix, record and meter. The async pass writes recordings out, refills the rings and
 * publishes changed play ranges. Starting and stopping is a handshake of two flags: the owner sets
 * or clears the request, and the callback normally answers with the stopped flag once its fade is
 * done.
 */
#include "engine/core/RealtimeEngine.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeStretch.h"
#include "engine/device/EngineState.h"
#include "engine/gain/GainRamps.h"
#include "engine/interface/IBlockProcessor.h"
#include "engine/stream/AudioDestStream.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/TrackStream.h"
#include "file/TimeStretchInterface.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxTracksInHistory = 1024;
constexpr int kHistoryChannelsPerTrack = 8;

// d[i] += s[i] * g with g ramped from *current toward target (the order of GainRamps).
void rampAdd(float *d, const float *s, int count, float target, float *current)
{
    float g = *current;
    // A settled gain needs no step per sample, and a settled zero adds nothing at all, which keeps
    // muted tracks cheap. *current must be a number by now: _mixTracks replaces the NaN of a new
    // stream before it calls this.
    if (g == target) {
        if (g != 0.0f)
            for (int i = 0; i < count; ++i)
                d[i] += s[i] * g;
        return;
    }
    for (int i = 0; i < count; ++i) {
        g = gainRampStep(g, target);
        d[i] += s[i] * g;
    }
    *current = g;
}

} // namespace

RealtimeEngine::RealtimeEngine(BaseEngine *base) : _base(base)
{
    setRecordStream(createRecordStream());
    // Sized once here because pushHistory fills it inside the callback, which must not allocate.
    // Tracks beyond the first 1024 are left out of the history.
    _trackMeterPointers.resize(kMaxTracksInHistory, nullptr);
}

RealtimeEngine::~RealtimeEngine()
{
    // The base engine stops its stream and its async thread before it deletes the players;
    // a player made on its own has neither.
    if (_base)
        _base->shutdown();
    _setClip(nullptr, 0);
    _setArrangement(nullptr);
    // No callback holds this pointer after the shutdown above, so the set is deleted at once
    // instead of after a wait.
    delete _stretch.exchange(nullptr);
    freeRetired();
}

// --- streams ---------------------------------------------------------------------------

AudioSourceStream *RealtimeEngine::createTrackStream(ref_ptr<TrackDoc> track)
{
    return new BufferedTrackStream(track, this, _base ? _base->DeviceConfig().playbackBufSize : 65536);
}

AudioSourceStream *RealtimeEngine::createClipStream(ref_ptr<ClipDoc> clip)
{
    auto *s = new BufferedClipStream(clip, this, _base ? _base->DeviceConfig().playbackBufSize : 65536);
    // The engine keeps its own copy of gain and read flags, so a clip set later starts with what
    // setClipGain and setClipReadFlags were last given.
    s->setGain(_clipGain.load(std::memory_order_relaxed));
    s->setReadFlags(_clipReadFlags.load(std::memory_order_relaxed));
    return s;
}

AudioDestStream *RealtimeEngine::createRecordStream()
{
    return new BufferedFileRecordStream(this, _base ? _base->DeviceConfig().recordBufSize : 65536, nullptr);
}

void RealtimeEngine::prepareNewStream(AudioSourceStream *stream)
{
    // A new stream has no gain course yet: its first piece starts at its targets (NaN
    // marks it), so a track added while playing is heard at its gain and pan at once.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    if (auto *ts = dynamic_cast<TrackStream *>(stream))
        ts->currentGainLeft = ts->currentGainRight = unset;
    else if (auto *cs = dynamic_cast<ClipStream *>(stream))
        cs->currentGain = unset;
    // A stream made while playing must be heard from the locator at once.
    if (_base && _base->running() && !(isStopped() && isStopRequested()))
        stream->fillBuffer();
}

// Store the new value first and call this second: callbacks that begin later load the new value,
// and those begun earlier are the ones waited for. Returns true at once when no stream runs, and
// false when an earlier callback is still inside after 5000 ms.
bool RealtimeEngine::waitForTakeover()
{
    if (!_base || !_base->running())
        return true;
    return _base->waitForCallbacksBefore(10 * 500);
}

// The callers check that _levelHistory exists. setTracks installs a store for the given number of
// tracks and returns the one it replaced, which may be null.
void RealtimeEngine::replaceTrackStore(int tracks)
{
    std::unique_ptr<TrackLevelStore> old = _levelHistory->setTracks(tracks, kHistoryChannelsPerTrack);
    // A callback may still be writing the old store's meters.
    if (TrackLevelStore *store = old.release())
        releaseReplaced([store] { delete store; }, "RealtimeEngine::replaceTrackStore", __LINE__);
}

bool RealtimeEngine::streamsChanged()
{
    return waitForTakeover();
}

int RealtimeEngine::notify(ObservedSubject *subject, Event *event)
{
    // The rings may hold audio from before the change, so the next start aims the streams at the
    // locator again. The level store below is replaced only when the capped track count differs:
    // going from 3 to 4 tracks does it, an event that leaves the count at 3 does not.
    _resync.store(true, std::memory_order_relaxed);
    const int rc = AudioEngine::notify(subject, event);
    if (_levelHistory) {
        const int n = std::min(trackCount(), kMaxTracksInHistory);
        const TrackLevelStore *store = _levelHistory->trackStore();
        if (!store || store->tracks() != n)
            replaceTrackStore(n);
    }
    return rc;
}

// Must run while no callback does: it resizes buffers the callback works in and deletes the old
// stretcher set without waiting. A stream with one channel still gets two-channel speed buffers,
// since _channels is at least 2.
int RealtimeEngine::_ensureSampleBufferSize(int frames, int channels)
{
    if (channels > 0)
        _outputMeters.resize(channels);
    if (const int rc = _ensureBufferSize(frames, channels))
        return rc;
    _channels = std::max(channels, 2);
    _frames = frames;
    // Everything the speed methods use, sized here once: a chunk is at most the block.
    for (SampleBuffer *b : {&_speedInput, &_speedOutput}) {
        if (b->setChannelCount(_channels) || b->setLength(frames))
            return rc::OUT_OF_MEMORY;
    }
    if (_varispeedBuffer.setChannelCount(_channels) || _varispeedBuffer.setLength(frames + 8) ||
        _pairBuffer.setChannelCount(2) || _pairBuffer.setLength(frames))
        return rc::OUT_OF_MEMORY;
    _antiAliasFilter.setMaxChannels(_channels);
    // The record buffer is also the scratch of the track reads (two channels); it keeps
    // its further arrays when it narrows, so widening it again in the callback is free.
    recordBuffer.setChannelCount(std::max(_channels, 2));
    // A set has one pair for two channels, rounded up: 2 channels need 1 pair, 5 need 3. A set
    // built for more frames than the new block is kept, one built for fewer is replaced.
    if (StretchSet *set = _stretch.load())
        if (set->pairs() != std::max(1, (_channels + 1) / 2) || set->frames < frames || set->rate != sampleRate()) {
            // Built for another channel count or rate: build again for this one (no stream
            // runs); the audio thread never reconfigures a stretcher.
            StretchSet *fresh = StretchSet::make(set->installed, _channels, frames);
            delete _stretch.exchange(fresh);
        }
    return 0;
}

void RealtimeEngine::setHistoryLength(int entries)
{
    // Only while no callback runs: pushHistory uses the object that is destroyed by this
    // assignment.
    _levelHistory = std::make_unique<ArrangerHistory>(entries, std::max(_channels, 2), AudioDeviceConfig::kMaxChannels);
    _levelHistory->setTracks(std::min(trackCount(), kMaxTracksInHistory), kHistoryChannelsPerTrack);
}

double RealtimeEngine::streamTime()
{
    return _base ? _base->streamTime() : 0.0;
}

// --- public operations ---------------------------------------------------------------

int RealtimeEngine::start()
{
    // Two flags make four states. Neither set is playing; only the request set is fading out; both
    // set is stopped; only the stopped flag set means started, with the first block still to come.
    if (!isStopped() && !isStopRequested())
        return 0;
    if (!isStopped())
        stop(); // still fading out: the rings are in use until it ends
    // The streams are aimed again only if something changed since the last time. A failure raises
    // the flag again, so the next start tries once more instead of playing from rings aimed at the
    // wrong place.
    if (_resync.exchange(false)) {
        QMutexLocker lock(&mutex());
        _uiRangeChanged = false;
        _audioPlayRange.publish(_uiPlayRange);
        // Read after the publish: a callback that could have picked up the replaced range is
        // counted in this number, and freeRetiredRanges compares against it.
        if (_base)
            _rangePublishedAt = _base->callbacksBegun();
        if (const int rc = _setLocator(locator())) {
            RM_LOG_FAILURE("_setLocator( locator )", rc);
            _resync.store(true);
            return rc;
        }
    }
    if (_levelHistory)
        _levelHistory->clearTimes();
    // The clip and track gains begin the first piece at their targets instead of ramping from
    // where the last run ended; the fade-in of _processBlock takes care of the step.
    _gainJump.store(true, std::memory_order_relaxed);
    _speedReset.store(true, std::memory_order_relaxed);
    if (_base) {
        // The pass must begin after the streams were aimed, so that the rings hold audio for the
        // new position. On failure the request flag is still set and the engine stays stopped.
        if (const int rc = _base->_waitForFill()) {
            RM_LOG_FAILURE("baseEngine->_waitForFill()", rc);
            return rc;
        }
    }
    _startLocator.store(locator(), std::memory_order_relaxed);
    // Cleared last: from here on a callback may play, so locator, rings, range and the jump flags
    // have to be ready before.
    _stopRequested.store(false, std::memory_order_release);
    return 0;
}

int RealtimeEngine::stop()
{
    requestStop();
    if (!_base)
        return 0;
    // Returns once the audio thread ran the fade-out. When no callback comes at all (no
    // stream, a lost device) nobody else can run it: after a second without one, the stop
    // is complete by itself.
    // "Stopped" alone is not enough: right after a start, the callback that begins playing
    // still finds the engine stopped, reads the streams and only then marks it playing. A
    // stop in that moment found the engine stopped and let the caller aim the streams while
    // that callback read them. So the stop is complete once the callbacks begun before the
    // engine was seen stopped have ended and it is still stopped; later callbacks see the
    // request. A callback that hangs for a second (a lost device) is not waited for longer.
    QElapsedTimer quiet;
    quiet.start();
    uint32_t ended = _base->callbacksEnded();
    for (;;) {
        if (isStopped()) {
            _base->waitForCallbacksBefore(1000);
            if (isStopped())
                break;
        }
        // Each callback that ends starts the quiet second anew, so a slow but living stream gets
        // the time to run its fade-out.
        const uint32_t now = _base->callbacksEnded();
        if (now != ended) {
            ended = now;
            quiet.restart();
        } else if (!_base->inCallback() && quiet.elapsed() >= 1000) {
            // A callback that begins after this sees the engine stopped and reads nothing.
            _stopped.store(true, std::memory_order_seq_cst);
            // Back to the top, so that a stop forced from this thread goes through the same wait
            // and second check as one made by the callback.
            continue;
        }
        _base->waitForCallbacksBefore(0);
        QThread::usleep(500);
    }
    return 0;
}

int RealtimeEngine::setInnerRange(LocatorPos start, LocatorDiff length)
{
    QMutexLocker lock(&mutex());
    // Only the owner's copy is edited here; the next async pass, or a start, publishes it as a
    // whole, so the callback does not see a new start with an old length. The counter grows even
    // if the values are the same, which gives PlayLocator a new range key.
    _uiPlayRange.inner.start = start;
    _uiPlayRange.inner.length = length;
    _uiPlayRange.inner.counter += 1;
    _uiRangeChanged = true;
    _resync.store(true, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::setOuterRange(LocatorPos start, LocatorDiff length)
{
    QMutexLocker lock(&mutex());
    _uiPlayRange.outer.start = start;
    _uiPlayRange.outer.length = length;
    _uiPlayRange.outer.counter += 1;
    _uiRangeChanged = true;
    _resync.store(true, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::setLoopMode(int mode)
{
    if (mode < 0 || mode > 4)
        return rc::INVALID_ARGUMENT;
    QMutexLocker lock(&mutex());
    _uiPlayRange.mode = mode;
    _uiPlayRange.counter += 1;
    _uiRangeChanged = true;
    _resync.store(true, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::LoopMode()
{
    QMutexLocker lock(&mutex());
    return _uiPlayRange.mode;
}

LocatorPos RealtimeEngine::PlayLocator(int mode)
{
    // Mode 2, or a missing history, gives the locator the callback has already reached. Mode 0
    // takes the history entry nearest to the stream clock. Other modes interpolate between two
    // entries and pass the result through a follower that keeps state between calls, hence its own
    // mutex.
    if (mode == 2 || !_levelHistory)
        return locator();
    const double t = streamTime();
    const LocatorPos startLocator = _startLocator.load(std::memory_order_relaxed);
    if (mode == 0) {
        const ArrangerHistoryEntry e = _levelHistory->nearest(t, 0);
        return playLocatorNearest({e.time, e.locator}, startLocator);
    }
    const ArrangerHistoryEntry r = _levelHistory->nearest(t, 1);
    const ArrangerHistoryEntry s = _levelHistory->nearest(t, -1);
    PlayRange range;
    {
        QMutexLocker lock(&mutex());
        // Ranges are published and freed under the same mutex, so the current one cannot go away
        // while it is copied.
        range.assign(*_audioPlayRange.current());
    }
    const double speed = _recordMode.load() ? 1.0 : double(Speed(0));
    const LocatorPos position = playLocatorInterpolated({r.time, r.locator}, {s.time, s.locator}, t,
                                                        _base ? double(_base->sampleRate()) : 48000.0, speed,
                                                        startLocator, range);
    // A change of mode or of either range gives another key: counters 2, 5 and 1 make 8, and one
    // more outer range makes 9. The first cast makes the sum 64 bits wide.
    const int64_t rangeKey = int64_t(range.counter) + range.inner.counter + range.outer.counter;
    QMutexLocker lock(&_playLocatorMutex);
    // An entry time of 0 means the history had no entry; the start locator then stands in for its
    // position.
    return _playLocatorFollower.apply(position, r.time != 0.0 ? r.locator : startLocator, r.time, startLocator,
                                      rangeKey);
}

int RealtimeEngine::setLocator(LocatorPos position)
{
    if (position == locator())
        return 0;
    bool restart = false;
    // Also true for an engine just started whose first block is still to come. The stop runs the
    // fade-out and keeps callbacks off the streams while they are aimed; if aiming fails, the
    // engine is left stopped.
    if (!(isStopped() && isStopRequested())) {
        stop();
        restart = true;
    }
    {
        QMutexLocker lock(&mutex());
        if (const int rc = _setLocator(position)) {
            RM_LOG_FAILURE("_setLocator( position )", rc);
            return rc;
        }
    }
    if (restart)
        return start();
    return 0;
}

int RealtimeEngine::setArrangement(ref_ptr<ArrangerDoc> arrangement)
{
    // Every new track stream is aimed at the locator before it is published.
    if (const int rc = _setArrangement(arrangement)) {
        RM_LOG_FAILURE("_setArrangement( arrangement )", rc);
        return rc;
    }
    if (_levelHistory)
        replaceTrackStore(std::min(trackCount(), kMaxTracksInHistory));
    return 0;
}

int RealtimeEngine::setExclusiveTrack(ref_ptr<TrackDoc> track)
{
    // The callback only compares this pointer with each track's own and does not follow it. That
    // is why no takeover wait is needed before the reference to the old track is dropped in the
    // next line.
    _exclusiveTrackForMix.store(track.get(), std::memory_order_release);
    _exclusiveTrack = track;
    return 0;
}

int RealtimeEngine::setClip(ref_ptr<ClipDoc> clip, LocatorPos offset)
{
    if (const int rc = _setClip(clip, offset)) {
        RM_LOG_FAILURE("_setClip( clip, offset )", rc);
        return rc;
    }
    return 0;
}

int RealtimeEngine::setClipGain(float gain)
{
    _clipGain.store(gain, std::memory_order_relaxed);
    QMutexLocker lock(&mutex());
    if (auto *s = dynamic_cast<ClipStream *>(clipStream()))
        s->setGain(gain);
    return 0;
}

int RealtimeEngine::setClipReadFlags(int flags)
{
    _clipReadFlags.store(flags, std::memory_order_relaxed);
    QMutexLocker lock(&mutex());
    if (auto *s = dynamic_cast<ClipStream *>(clipStream()))
        s->setReadFlags(flags);
    return 0;
}

int RealtimeEngine::setChannelMask(uint32_t low, uint32_t high)
{
    _channelMaskLow.store(low, std::memory_order_relaxed);
    _channelMaskHigh.store(high, std::memory_order_relaxed);
    return 0;
}

ref_ptr<ClipDoc> RealtimeEngine::Clip()
{
    QMutexLocker lock(&mutex());
    auto *s = dynamic_cast<ClipStream *>(clipStream());
    return s ? s->Document() : ref_ptr<ClipDoc>();
}

int RealtimeEngine::State()
{
    if (!_base || !_base->running())
        return EngineState::NotRunning;
    // Both flags are needed for stopped, so a player whose first block is still to come already
    // reports playing, and one in its fade-out still does.
    if (isStopped() && isStopRequested())
        return EngineState::Stopped;
    return _recordMode.load(std::memory_order_relaxed) ? EngineState::Recording : EngineState::Playing;
}

int RealtimeEngine::setMonitorInput(bool on)
{
    _monitorInput.store(on, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::setBlockProcessor(IBlockProcessor *processor)
{
    if (_blockProcessor.load() == processor)
        return 0;
    // Stored before the wait: callbacks begun earlier may still have the old processor in their
    // snapshot, later ones load the new one.
    _blockProcessor.store(processor, std::memory_order_seq_cst);
    waitForTakeover();
    return 0;
}

int RealtimeEngine::TrackLevel(int track, LevelInfos &out)
{
    if (!_base || !_base->running())
        return rc::ENGINE_NOT_RUNNING;
    QMutexLocker lock(&mutex());
    const TrackSet *set = tracks();
    if (!set || track < 0 || track >= int(set->streams.size()))
        return rc::ENGINE_INDEX;
    out.clear();
    // Looked up by the stream clock rather than taken from the newest block, because the callback
    // works ahead of what is heard. Without an entry for the track, or past the history's track
    // limit, the stream's current meters answer instead.
    if (_levelHistory && track < kMaxTracksInHistory)
        _levelHistory->trackLevels(streamTime(), track, out);
    if (out.empty())
        set->streams[std::size_t(track)]->levels(out);
    return 0;
}

int RealtimeEngine::ClipLevel(LevelInfos &out)
{
    if (!_base || !_base->running())
        return rc::ENGINE_NOT_RUNNING;
    QMutexLocker lock(&mutex());
    AudioSourceStream *s = clipStream();
    if (!s)
        return rc::NO_ENGINE;
    out.clear();
    if (_levelHistory) {
        const ArrangerHistoryEntry e = _levelHistory->nearest(streamTime(), 0);
        if (e.time != 0.0)
            out = e.clipLevels;
    }
    if (out.empty())
        s->levels(out);
    return 0;
}

int RealtimeEngine::OutputLevel(LevelInfos &out)
{
    if (!_base || !_base->running())
        return rc::ENGINE_NOT_RUNNING;
    if (_levelHistory) {
        const ArrangerHistoryEntry e = _levelHistory->nearest(streamTime(), 0);
        if (e.time != 0.0) {
            out = e.outputLevels;
            return 0;
        }
    }
    _outputMeters.levels(out);
    return 0;
}

int RealtimeEngine::resetMargins()
{
    QMutexLocker lock(&mutex());
    if (AudioSourceStream *s = clipStream())
        s->resetMargins();
    if (const TrackSet *set = tracks())
        for (AudioSourceStream *s : set->streams)
            s->resetMargins();
    _outputMeters.resetMargins();
    return 0;
}

int RealtimeEngine::setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos)
{
    if (!recordStream())
        return rc::WRONG_STATE;
    // The ring restarts for the new target: not while a callback writes into it.
    _recordTarget.store(false, std::memory_order_seq_cst);
    waitForTakeover();
    QMutexLocker lock(&mutex());
    const int rc = _setRecordFile(clip);
    // After a failure the target flag stays false, so _recordBlock and the flush in _processAsync
    // both leave the stream alone. A null clip ends in the same state.
    if (rc) {
        RM_LOG_FAILURE("_setRecordFile( clip )", rc);
        return rc;
    }
    _recordTarget.store(bool(clip), std::memory_order_seq_cst);
    return 0;
}

int RealtimeEngine::setRecordRange(LocatorPos start, LocatorDiff length)
{
    return _setRecordRange(start, length);
}

int RealtimeEngine::startRecord(int mode)
{
    // The mode is a set of bits that tells _recordBlock which sources to add. While it is not 0,
    // blocks run at normal speed whatever speed is set. Nothing is written until setRecordFile
    // gave a target and playback is inside the record range.
    _recordMode.store(mode, std::memory_order_seq_cst);
    return 0;
}

int RealtimeEngine::stopRecord()
{
    // The exchange makes a repeated call return at once, without a second wait.
    if (_recordMode.exchange(0, std::memory_order_seq_cst) == 0)
        return 0;
    // A callback that read the old mode may still be writing its block: let it end, then
    // one pass that begins afterwards writes the ring out completely.
    waitForTakeover();
    if (!_base)
        return 0;
    return _base->_waitForFill();
}

// --- async -----------------------------------------------------------------------------

void RealtimeEngine::freeRetiredRanges()
{
    if (_audioPlayRange.retiredCount() == 0)
        return;
    // Callbacks numbered up to _rangePublishedAt may hold the old range; once as many have ended,
    // it can go. Published at 100 with 99 ended gives -1: keep it. The signed difference also
    // survives the counter's wrap: 3 ended against 4294967295 gives 4.
    if (!_base || !_base->running() || int32_t(_base->callbacksEnded() - _rangePublishedAt) >= 0)
        _audioPlayRange.freeRetired();
}

int RealtimeEngine::_processAsync()
{
    // Held for the whole pass, so an owner's call that takes this mutex may wait until the pass is
    // over. Recordings are flushed before the rings are refilled, and a failed flush ends the pass
    // without a refill.
    QMutexLocker lock(&mutex());
    if (_uiRangeChanged) {
        _uiRangeChanged = false;
        // A whole new copy: the audio thread keeps reading the one it has.
        _audioPlayRange.publish(_uiPlayRange);
        if (_base)
            _rangePublishedAt = _base->callbacksBegun();
    }
    freeRetiredRanges();
    if (_recordTarget.load() && recordStream())
        if (const int rc = recordStream()->flushBuffer())
            return rc;
    if (const int rc = _fillStreams())
        return rc;
    if (IBlockProcessor *p = _blockProcessor.load())
        p->processAsync(_speedInput, 0, 0, 0);
    return 0;
}

// --- audio thread ----------------------------------------------------------------------

void RealtimeEngine::countFailure(int rc, int line, const char *function, const char *what)
{
    if (_base)
        _base->failureLog().count(rc, "engine/core/RealtimeEngine.cpp", line, function, what);
}

int RealtimeEngine::_process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime)
{
    _dacTime = dacTime;
    // Loaded once per block: all pieces and chunks of it work with the same streams, processor,
    // stretchers and range, even if the owner replaces them meanwhile. A replacement is heard from
    // the next block on.
    _clipSnapshot = clipStream();
    _tracksSnapshot = tracks();
    _processorSnapshot = _blockProcessor.load(std::memory_order_seq_cst);
    _stretchSnapshot = _stretch.load(std::memory_order_seq_cst);
    _rangeSnapshot = _audioPlayRange.current();
    if (_speedReset.exchange(false, std::memory_order_relaxed))
        _speedWasActive = false;
    // Recording takes the plain path at any speed setting. Otherwise a speed back at normal is not
    // enough: the speed path goes on while _speedWasActive is set.
    if (_recordMode.load(std::memory_order_relaxed) || (!speedActive() && !_speedWasActive)) {
        if (_stretchHeld) {
            // Back at normal speed: drop what the stretchers hold (a flush would allocate).
            clearStretchers();
            _stretchHeld = false;
        }
        return _processBlock(input, output, frames);
    }
    int chunk = frames;
    // Halving keeps the chunks of an even block equal: 4096 becomes 1024, and 3000 becomes 750.
    while (chunk > 1024)
        chunk /= 2;
    for (int done = 0; done < frames;) {
        // Less than two chunks left are taken in one piece, which avoids a tiny last one. A block
        // of 1025 has chunks of 512 and is split into 512 and 513, not 512, 512 and 1. A piece is
        // not longer than the block, which is the length the speed buffers were given.
        const int n = frames - done < 2 * chunk ? frames - done : chunk;
        _speedOutput.fill(0, n);
        if (const int rc = _processSpeed(input, _speedOutput, n))
            return rc;
        output.addFrom(done, _speedOutput, 0, n);
        done += n;
    }
    return 0;
}

int RealtimeEngine::_processBlock(SampleBuffer &input, SampleBuffer &output, int frames)
{
    AudioConfiguration &config = Globals::AudioConfig();
    const float monitorGain = float(config.monitorGain());
    // Monitoring goes on while the engine stands still: here the input goes straight to the
    // output, while a playing engine gets it through mixBuffer in processTrackBlock.
    if (isStopped() && isStopRequested()) {
        if (_monitorInput.load(std::memory_order_relaxed))
            mixWithGainRamp(output, 0, input, 0, frames, monitorGain, &_monitorGainCurrent);
        _processStopped(frames);
        return 0;
    }
    mixBuffer.fill(0, frames);
    if (const int rc = _playForward(input, frames)) {
        // A failed block adds nothing to the output. With a stop requested this completes it,
        // without a fade-out, so stop() need not wait longer; otherwise the engine counts as
        // playing and the next block comes without a fade-in.
        _stopped.store(isStopRequested(), std::memory_order_release);
        return rc;
    }
    // The declick fades shape this engine's own mix only: another engine of the same
    // callback (a preview beside the arrangement) is not dipped by our starts and stops.
    const bool starting = isStopped();
    // A stop requested during the very first block is left to the next one: this block fades in,
    // that one fades out.
    const bool stopping = !starting && isStopRequested();
    if (starting) {
        const int m = std::min(frames, config.declickFadeInLength());
        fadeInLinear(mixBuffer, 0, m, 0, m);
    } else if (stopping) {
        // The fade ends on the last frame of the block: 512 frames with a length of 100 fade from
        // 412 to 511. A length above the block size is cut to the block, because the engine is
        // stopped right after it.
        const int m = std::min(frames, config.declickFadeOutLength());
        fadeOutLinear(mixBuffer, frames - m, m, 0, m);
    }
    mixWithGainRamp(output, 0, mixBuffer, 0, frames, monitorGain, &_monitorGainCurrent);
    // Changed only after the mix is complete: once stop() sees the engine stopped, its caller may
    // aim the streams anew.
    if (starting)
        _stopped.store(false, std::memory_order_release);
    else if (stopping)
        _stopped.store(true, std::memory_order_release);
    return 0;
}

int RealtimeEngine::_playForward(SampleBuffer &input, int frames)
{
    const PlayRange *range = _rangeSnapshot;
    const double rate = _base ? double(_base->sampleRate()) : 48000.0;
    int done = 0;
    // Each turn plays up to the next boundary. With the locator at 900, a boundary at 1000 and 256
    // frames, the first piece has 100 frames; if nextPlayablePosition then answers 500, as in a
    // loop, the other 156 come from there within the same block.
    while (done < frames) {
        const LocatorPos p = range ? range->nextPlayablePosition(locator()) : PlayRange::kNone;
        if (p == PlayRange::kNone) {
            // Past the end: silence until the engine is stopped; the locator stays.
            mixBuffer.fill(done, frames - done);
            break;
        }
        const LocatorPos b = range->nextBoundary(p);
        const int64_t left = frames - done;
        // The distance is taken in 64 bits and only the smaller of it and the frames left is
        // narrowed, so a boundary far away cannot overflow the int.
        const int n = int(b == PlayRange::kNone || left < int64_t(b) - p ? left : int64_t(b) - p);
        // A piece without frames would leave done where it is and keep the callback in this loop
        // forever.
        if (n <= 0) {
            mixBuffer.fill(done, frames - done);
            break;
        }
        if (const int rc = processTrackBlock(input, done, p, n))
            return rc;
        _advanceLocator(LocatorPos(int64_t(p) + n));
        // Moved on before the push, so an entry pairs the locator at the end of the piece with the
        // time of that same point: 480 frames at 48000 add 10 ms.
        _dacTime += n / rate;
        pushHistory();
        done += n;
    }
    return 0;
}

int RealtimeEngine::processTrackBlock(SampleBuffer &input, int offset, LocatorPos position, int count)
{
    // The order decides what goes where. Recording comes before the clip is added, so mixBuffer
    // then holds the tracks alone and the clip can be recorded or left out separately. The
    // processor gets tracks and clip but not the monitored input, and the output meters show its
    // result, also without that input.
    if (const int rc = _readClip(offset, position, count))
        return rc;
    if (const int rc = _mixTracks(offset, position, count))
        return rc;
    if (_recordMode.load(std::memory_order_relaxed))
        if (const int rc = _recordBlock(input, offset, position, count))
            return rc;
    if (_clipSnapshot)
        mixBuffer.addFrom(offset, clipBuffer, offset, count);
    if (_processorSnapshot)
        _processorSnapshot->processBlock(mixBuffer, offset, position, count);
    _outputMeters.process(mixBuffer, offset, count);
    if (_monitorInput.load(std::memory_order_relaxed))
        mixBuffer.addFrom(offset, input, offset, count);
    // Cleared only after clip and tracks have both used it, so later pieces ramp normally.
    _gainJump.store(false, std::memory_order_relaxed);
    return 0;
}

int RealtimeEngine::_readClip(int offset, LocatorPos position, int count)
{
    AudioSourceStream *s = _clipSnapshot;
    if (!s)
        return 0;
    // The clip is read relative to its offset: with the offset at 1000, position 1500 reads the
    // clip from 500.
    const int rc = s->readBuffered(clipBuffer, offset, LocatorPos(int64_t(position) - clipOffset()), count);
    if (rc) {
        _base->setStatusBits(EngineStatus::StreamShortfall);
        countFailure(rc, __LINE__, "RealtimeEngine::_readClip",
                     "clipStream->readBuffered( clipBuffer, offset, position - clipOffset, count )");
        // A ring that ran short played silence and restarts on its own: the other streams
        // and the locator go on, so nothing falls out of step.
        if (rc != rc::RING_UNDERRUN)
            return rc;
    }
    // Metered before gain and channel mask, so the clip's meters show it as read. A meter failure
    // only sets a status bit here, whereas in _mixTracks it ends the block.
    if (s->readMeters(clipBuffer, offset, position, count) != 0)
        _base->setStatusBits(EngineStatus::MeterFailed);
    // The cast is unchecked, so createClipStream must return a ClipStream; _mixTracks relies on
    // createTrackStream in the same way.
    auto *cs = static_cast<ClipStream *>(s);
    const float target = cs->Gain() * float(Globals::AudioConfig().outputGain());
    if (_gainJump.load(std::memory_order_relaxed) || std::isnan(cs->currentGain))
        cs->currentGain = target;
    if (target != 1.0f || cs->currentGain != 1.0f)
        scaleWithGainRamp(clipBuffer, offset, count, target, &cs->currentGain);
    // A set bit silences its channel: a low word of 5 clears channels 0 and 2, and the lowest bit
    // of the high word clears channel 32. Channels from 64 on cannot be masked.
    const uint64_t mask = uint64_t(_channelMaskLow.load(std::memory_order_relaxed)) |
                          (uint64_t(_channelMaskHigh.load(std::memory_order_relaxed)) << 32);
    if (mask)
        for (int c = 0; c < std::min(int(clipBuffer.Channels()), 64); ++c)
            if (mask & (uint64_t(1) << c))
                std::fill(clipBuffer.channel(c) + offset, clipBuffer.channel(c) + offset + count, 0.0f);
    return 0;
}

int RealtimeEngine::_mixTracks(int offset, LocatorPos position, int count)
{
    const TrackSet *set = _tracksSnapshot;
    if (!set)
        return 0;
    // One soloed track silences the others, so all of them are asked before the first is mixed.
    bool anySolo = false;
    for (AudioSourceStream *s : set->streams)
        anySolo = anySolo || static_cast<TrackStream *>(s)->Solo();
    recordBuffer.setChannelCount(TrackStream::kMixChannels);
    const TrackDoc *exclusive = _exclusiveTrackForMix.load(std::memory_order_acquire);
    const bool muteArmed = _muteArmedTracks.load(std::memory_order_relaxed);
    const bool jump = _gainJump.load(std::memory_order_relaxed);
    const float outGain = float(Globals::AudioConfig().outputGain());
    const int mixChannels = mixBuffer.Channels();
    for (AudioSourceStream *s : set->streams) {
        auto *ts = static_cast<TrackStream *>(s);
        // Muted tracks are read too: their rings keep up with the locator, and a track is in step
        // when it is unmuted. The buffer is shared, each track overwriting the one before.
        const int rc = s->readBuffered(recordBuffer, offset, position, count);
        if (rc) {
            _base->setStatusBits(EngineStatus::StreamShortfall);
            countFailure(rc, __LINE__, "RealtimeEngine::_mixTracks",
                         "tracks[i]->readBuffered( recordBuffer, offset, position, count )");
            if (rc != rc::RING_UNDERRUN)
                return rc;
        }
        if (s->readMeters(recordBuffer, offset, position, count) != 0) {
            _base->setStatusBits(EngineStatus::MeterFailed);
            return rc::OUT_OF_RANGE;
        }
        float g = ts->Gain();
        // The first rule that applies wins: mute, armed, exclusive, solo. A muted track stays
        // silent even when soloed, and with an exclusive track set solo is not looked at.
        if (ts->Mute())
            g = 0.0f;
        else if (muteArmed && ts->RecordArmed())
            g = 0.0f;
        else if (exclusive)
            g = ts->mixTrack() == exclusive ? g : 0.0f;
        else if (anySolo && !ts->Solo())
            g = 0.0f;

        const bool fresh = jump || std::isnan(ts->currentGainLeft);
        const TrackRouting routing = ts->Routing();
        int channel = routing.outputChannel;
        bool stereo = routing.stereoOutput;
        if (channel == -1) {
            channel = 0;
            stereo = true;
        }
        // An output the device does not have falls back to the first channel or pair. With 4
        // channels, a stereo output at 3 would need a channel 4, so it goes to 0 and 1.
        if (channel < 0 || channel >= mixChannels || (stereo && channel + 1 >= mixChannels))
            channel = 0;
        const float pan = ts->Pan();
        if (stereo) {
            float left = g * outGain, right = g * outGain;
            // Pan only lowers the side it moves away from: 0.25 leaves right at full gain and
            // takes left to 0.75.
            if (pan != 0.0f) {
                left *= pan > 0.0f ? 1.0f - pan : 1.0f;
                right *= pan < 0.0f ? 1.0f + pan : 1.0f;
            } else if (!fresh) {
                ts->currentGainRight = ts->currentGainLeft;
            }
            if (fresh) {
                ts->currentGainLeft = left;
                ts->currentGainRight = right;
            }
            if (channel == 0) {
                mixStereoWithGainRamps(mixBuffer, offset, recordBuffer, offset, count, left, &ts->currentGainLeft,
                                       right, &ts->currentGainRight);
            } else {
                rampAdd(mixBuffer.channel(channel) + offset, recordBuffer.channel(0) + offset, count, left,
                        &ts->currentGainLeft);
                rampAdd(mixBuffer.channel(channel + 1) + offset, recordBuffer.channel(1) + offset, count, right,
                        &ts->currentGainRight);
            }
        } else {
            const float target = g * outGain;
            if (fresh)
                ts->currentGainLeft = target;
            rampAdd(mixBuffer.channel(channel) + offset, recordBuffer.channel(0) + offset, count, target,
                    &ts->currentGainLeft);
            // Mono output uses the track's first channel only. Keeping both gains equal lets a
            // later switch to stereo ramp from the level heard now.
            ts->currentGainRight = ts->currentGainLeft;
        }
    }
    return 0;
}

int RealtimeEngine::_recordBlock(SampleBuffer &input, int offset, LocatorPos position, int count)
{
    AudioDestStream *stream = recordStream();
    if (!stream || !_recordTarget.load(std::memory_order_seq_cst))
        return 0;
    const LocatorRange range = recordRange();
    const int64_t start = range.start, end = range.end();
    // Only the part inside the record range is written. With a range from 1000 to 2000, 256 frames
    // at 900 give from 1000 and to 1156: n is 156 and at lies 100 frames after offset. std::clamp
    // requires that start is not above end.
    const int64_t from = std::clamp<int64_t>(position, start, end);
    const int64_t to = std::clamp<int64_t>(int64_t(position) + count, start, end);
    if (from >= to)
        return 0;
    const int n = int(to - from);
    const int at = offset + int(from - position);
    const int mode = _recordMode.load(std::memory_order_relaxed);
    const float gain = static_cast<FileRecordStream *>(stream)->Gain();
    recordBuffer.setChannelCount(mixBuffer.Channels());
    // One of the two branches must write all n frames: the buffer still holds the last mixed
    // track, and the sources below are added on top.
    if (mode & RecordInput)
        copyScaled(recordBuffer, 0, input, at, n, gain);
    else
        recordBuffer.fill(0, n);
    if ((mode & RecordClip) && _clipSnapshot)
        recordBuffer.mixFrom(0, clipBuffer, at, n, gain);
    if ((mode & RecordTracks) && _tracksSnapshot)
        recordBuffer.mixFrom(0, mixBuffer, at, n, gain);
    if (const int rc = stream->writeBuffered(recordBuffer, n)) {
        _base->setStatusBits(EngineStatus::RecordRingFull);
        countFailure(rc, __LINE__, "RealtimeEngine::_recordBlock", "recordStream->writeBuffered( recordBuffer, n )");
        return rc;
    }
    return 0;
}

void RealtimeEngine::_processStopped(int frames)
{
    if (_clipSnapshot)
        _clipSnapshot->skipMeters(frames);
    if (const TrackSet *set = _tracksSnapshot)
        for (AudioSourceStream *s : set->streams)
            s->skipMeters(frames);
    // Meters and history move on while stopped, so a lookup by the stream clock finds levels that
    // follow the silence and not those of the last block played.
    _outputMeters.skip(frames);
    pushHistory();
}

void RealtimeEngine::pushHistory()
{
    if (!_levelHistory)
        return;
    int n = 0;
    if (const TrackSet *set = _tracksSnapshot) {
        // The array is reused for each push and may still hold pointers from a larger set behind
        // the first n, so n has to go along with it.
        n = std::min(int(set->streams.size()), int(_trackMeterPointers.size()));
        for (int i = 0; i < n; ++i)
            _trackMeterPointers[std::size_t(i)] = &set->streams[std::size_t(i)]->meters();
    }
    _levelHistory->push(_dacTime, locator(), _outputMeters, _clipSnapshot ? &_clipSnapshot->meters() : nullptr,
                        _trackMeterPointers.data(), n);
}
