/*
 * Renders a clip or an arrangement on one thread: each block is read from the clip stream and the
 * audible tracks, summed in mixBuffer, scaled, and written to the record stream before the locator
 * moves on. startRecord puts the locator at the range start and starts or resumes the thread;
 * stopRecord joins and deletes it. Blocks run under the engine mutex, while stop and pause go
 * through the thread's own flags and wait mutex. The first error code is kept, and together with
 * the locator it tells a complete render from a broken one.
 */
#include "engine/bounce/BounceEngine.h"

#include "basic/AudioConfiguration.h"
#include "basic/ThreadAnnotations.h"
#include "basic/DenormalGuard.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/gain/GainRamps.h"
#include "engine/stream/AudioDestStream.h"
#include "engine/stream/ClipStream.h"
#include "engine/stream/TrackStream.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>

namespace {

// How long a stop waits for the render thread before it says so in the log. A block is
// at most 4096 frames, so only a plug-in that hangs keeps it waiting this long.
constexpr int kStopLogMs = 2000;

// The end is exclusive. Widening before the addition matters: 2,000,000,000 + 500,000,000 would
// not fit a 32-bit int.
int64_t rangeEnd(const LocatorRange &r)
{
    return int64_t(r.start) + r.length;
}

} // namespace

// The flag changes under the wait mutex so that it cannot slip in between the loop's test and its
// wait. Otherwise the wake-up would be missed and a paused thread would sleep on until its
// timeout.
void ProcessThread::requestStop()
{
    QMutexLocker lock(&_waitMutex);
    _stop.store(true, std::memory_order_relaxed);
    _wake.wakeAll();
}

// A pause takes hold only after the block in progress, so this can return while that block is
// still being rendered; Parked() tells when the thread has really come to rest.
void ProcessThread::setPaused(bool paused)
{
    QMutexLocker lock(&_waitMutex);
    _pause.store(paused, std::memory_order_relaxed);
    if (!paused)
        _wake.wakeAll();
}

// The pause flag is tested after a block, so a thread paused right after its start still renders
// one block before it parks.
void ProcessThread::run()
{
    while (!_stop.load(std::memory_order_relaxed)) {
        if (int64_t(_engine->locator()) >= rangeEnd(_engine->recordRange()))
            break;
        // A failing block ends the render: trying it again cannot help (a full disk, a
        // target that cannot be created) and would only burn the processor until someone
        // looks at LastError. The locator stays where the failing block began.
        if (const int rc = _engine->_renderBlock(BounceEngine::kBlockFrames)) {
            _engine->noteError(rc);
            break;
        }
        // The engine mutex is free at this point, which gives a thread waiting for it a chance
        // before the next block takes it again.
        yieldCurrentThread();
        QMutexLocker lock(&_waitMutex);
        // The loop tests both flags again after a timeout or a stray wake-up, and a stop request
        // ends the wait even while the pause flag is still set.
        while (_pause.load(std::memory_order_relaxed) && !_stop.load(std::memory_order_relaxed)) {
            _parked.store(true, std::memory_order_release);
            _wake.wait(&_waitMutex, QDeadlineTimer(500));
        }
        _parked.store(false, std::memory_order_release);
    }
    // Pairs with threadWorkSeen in _stopThread, which follows the join.
    threadWorkDone(this);
}

// The engine takes over a stream passed in, or makes a plain one. The arrangement is set in the
// constructor body, where virtual calls already reach this class's stream factories.
BounceEngine::BounceEngine(ref_ptr<ArrangerDoc> arrangement, FileRecordStream *stream)
{
    _fileStream = stream ? stream : new FileRecordStream(this);
    setRecordStream(_fileStream);
    _setArrangement(arrangement);
}

BounceEngine::BounceEngine(ref_ptr<ClipDoc> clip, FileRecordStream *stream)
{
    _fileStream = stream ? stream : new FileRecordStream(this);
    setRecordStream(_fileStream);
    _setClip(clip, 0);
}

// The thread is joined before the streams go, because a running block reads from them.
BounceEngine::~BounceEngine()
{
    _stopThread();
    // The streams are made by this class: they go while it still exists.
    _setClip(nullptr, 0);
    _setArrangement(nullptr);
}

AudioSourceStream *BounceEngine::createTrackStream(ref_ptr<TrackDoc> track)
{
    return new TrackStream(track, this);
}

// A new stream starts with the stored volume flags, so a replacement sounds like the stream before
// it.
AudioSourceStream *BounceEngine::createClipStream(ref_ptr<ClipDoc> clip)
{
    auto *s = new ClipStream(clip, this);
    s->setVolumeFlags(_volumeFlags);
    return s;
}

AudioDestStream *BounceEngine::createRecordStream()
{
    return new FileRecordStream(this);
}

// _writeBlock reads the file position under the engine mutex, so it is changed under the same
// mutex.
int BounceEngine::setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos filePosition)
{
    {
        QMutexLocker lock(&mutex());
        _filePosition = filePosition;
    }
    if (const int rc = _setRecordFile(clip)) {
        RM_LOG_FAILURE("_setRecordFile( clip )", rc);
        return rc;
    }
    return 0;
}

int BounceEngine::setRecordRange(LocatorPos start, LocatorDiff length)
{
    return _setRecordRange(start, length);
}

// The mode is ignored. After a render has ended, stopRecord must come before the next start:
// _startThread makes a thread only when none exists.
int BounceEngine::startRecord(int)
{
    {
        QMutexLocker lock(&mutex());
        if (const int rc = _setLocator(recordRange().start)) {
            RM_LOG_FAILURE("_setLocator( recordRange().start )", rc);
            return rc;
        }
    }
    return _startThread();
}

int BounceEngine::stopRecord()
{
    return _stopThread();
}

int BounceEngine::pause()
{
    if (_processThread)
        _processThread->setPaused(true);
    return 0;
}

int BounceEngine::resume()
{
    if (_processThread && _processThread->Paused())
        _processThread->setPaused(false);
    return 0;
}

// -1 has every flag bit set; switching fades off leaves only the envelopes.
int BounceEngine::setApplyFades(bool on)
{
    return setClipVolumeFlags(on ? -1 : ClipDoc::kApplyEnvelopes);
}

// The flags are kept for streams made later and handed to the present clip stream, if there is
// one. The mutex puts the change between two blocks.
int BounceEngine::setClipVolumeFlags(int flags)
{
    QMutexLocker lock(&mutex());
    _volumeFlags = flags;
    if (auto *cs = dynamic_cast<ClipStream *>(clipStream()))
        cs->setVolumeFlags(flags);
    return 0;
}

int BounceEngine::_startThread()
{
    if (!_processThread) {
        _processThread = new ProcessThread(this);
        _processThread->start();
    } else if (_processThread->Paused()) {
        _processThread->setPaused(false);
    }
    return 0;
}

int BounceEngine::_stopThread()
{
    if (!_processThread)
        return 0;
    _processThread->requestStop();
    if (!_processThread->wait(QDeadlineTimer(kStopLogMs))) {
        logMessage("engine/bounce/BounceEngine.cpp(%d):BounceEngine::_stopThread(): the render thread has not "
                   "ended after %d ms, waiting on",
                   __LINE__, kStopLogMs);
        // This wait has no limit, since a QThread must not be deleted while it runs.
        _processThread->wait();
    }
    threadWorkSeen(_processThread);
    delete _processThread;
    _processThread = nullptr;
    return 0;
}

// True when no thread exists or it has ended. A negative time counts as 0 and merely polls.
bool BounceEngine::waitForEnd(int ms)
{
    return !_processThread || _processThread->wait(QDeadlineTimer(std::max(ms, 0)));
}

bool BounceEngine::isRendering() const
{
    return _processThread && !_processThread->isFinished();
}

// Still valid after the thread is deleted, as it needs only the stored error and the locator. A
// stop halfway leaves the locator below the end.
bool BounceEngine::reachedRangeEnd() const
{
    return _firstError.load(std::memory_order_acquire) == 0 && int64_t(locator()) >= rangeEnd(recordRange());
}

// The exchange succeeds only while the stored code is 0, so a later error cannot replace the
// first.
void BounceEngine::noteError(int rc)
{
    int expected = 0;
    _firstError.compare_exchange_strong(expected, rc, std::memory_order_acq_rel);
}

int BounceEngine::_renderBlock(int n)
{
    const DenormalGuard denormals;
    QMutexLocker lock(&mutex());
    const LocatorRange range = recordRange();
    const LocatorPos position = locator();
    // The last block is shortened to the range: 10000 frames are rendered as 4096, 4096 and 1808.
    n = int(std::min<int64_t>(n, rangeEnd(range) - position));
    if (n <= 0)
        return 0;
    if (const int rc = _ensureBufferSize(n, -1)) {
        RM_LOG_FAILURE("_ensureBufferSize( n, -1 )", rc);
        return rc;
    }
    const int recordChannels = _fileStream ? _fileStream->Channels() : 0;
    const int mixChannels = std::max(recordChannels, 2);
    if (mixBuffer.setChannelCount(mixChannels) != 0 || recordBuffer.setChannelCount(mixChannels) != 0)
        return rc::OUT_OF_MEMORY;
    // Clip and tracks are added onto this buffer, so the block before must be cleared out first.
    // recordBuffer is the scratch buffer each source is read into.
    mixBuffer.fill(0, n);
    if (AudioSourceStream *cs = clipStream()) {
        // The clip is read at its own position: with an offset of 1000, locator 5096 reads clip
        // frame 4096.
        if (const int rc = cs->read(recordBuffer, 0, LocatorPos(int64_t(position) - clipOffset()), n)) {
            RM_LOG_FAILURE("clipStream->read( recordBuffer, 0, locator - clipOffset, n )", rc);
            return rc;
        }
        cs->readMeters(recordBuffer, 0, position, n);
        mixBuffer.mixFrom(0, recordBuffer, 0, n, static_cast<ClipStream *>(cs)->Gain());
    }
    if (const int rc = _mixTracks(n, position))
        return rc;
    if (_applyOutputGain.load(std::memory_order_relaxed)) {
        const float gain = float(Globals::AudioConfig().outputGain());
        if (gain != 1.0f)
            mixBuffer.scale(0, n, gain);
    }
    if (const int rc = _writeBlock(n, position, range))
        return rc;
    _advanceLocator(LocatorPos(int64_t(position) + n));
    return 0;
}

int BounceEngine::_mixTracks(int n, LocatorPos position)
{
    const TrackSet *set = tracks();
    if (!set)
        return 0;
    // Solo is looked up over all tracks first, because a solo on the last track silences the ones
    // before it.
    bool anySolo = false;
    for (AudioSourceStream *s : set->streams)
        anySolo = anySolo || static_cast<TrackStream *>(s)->Solo();
    for (AudioSourceStream *s : set->streams) {
        auto *ts = static_cast<TrackStream *>(s);
        // Mute wins over solo: a track with both is silent, yet still silences the tracks without
        // solo. Skipped tracks are neither read nor metered.
        if (ts->Mute() || (anySolo && !ts->Solo()))
            continue;
        if (const int rc = ts->read(recordBuffer, 0, position, n)) {
            RM_LOG_FAILURE("tracks[i]->read( recordBuffer, 0, locator, n )", rc);
            return rc;
        }
        ts->readMeters(recordBuffer, 0, position, n);
        const float gain = ts->Gain();
        const float pan = ts->Pan();
        if (mixBuffer.Channels() == 2 && pan != 0.0f) {
            // Pan only lowers the opposite side: gain 0.8 and pan 0.5 give left 0.4 and right 0.8.
            const float left = (pan > 0.0f ? 1.0f - pan : 1.0f) * gain;
            const float right = (pan < 0.0f ? 1.0f + pan : 1.0f) * gain;
            // Fixed gains: an offline mix has nothing to declick.
            float currentLeft = left, currentRight = right;
            mixStereoWithGainRamps(mixBuffer, 0, recordBuffer, 0, n, left, &currentLeft, right, &currentRight);
        } else {
            mixBuffer.mixFrom(0, recordBuffer, 0, n, gain);
        }
    }
    return 0;
}

int BounceEngine::_writeBlock(int n, LocatorPos position, const LocatorRange &range)
{
    if (!_fileStream)
        return 0;
    // The sources are already mixed, so their scratch buffer can now carry the scaled output.
    if (recordBuffer.setChannelCount(mixBuffer.Channels()) != 0)
        return rc::OUT_OF_MEMORY;
    copyScaled(recordBuffer, 0, mixBuffer, 0, n, _fileStream->Gain());
    // The range start lands on the file position: with file position 500 and range start 1000,
    // locator 5096 is written at 4596.
    const LocatorPos at = LocatorPos(int64_t(_filePosition) + position - range.start);
    if (const int rc = _fileStream->write(recordBuffer, 0, at, n)) {
        RM_LOG_FAILURE("recordStream->write( recordBuffer, 0, filePosition + locator - range.start, n )", rc);
        return rc;
    }
    return 0;
}

UIBounceEngineInterface *createArrangementBounce(ref_ptr<ArrangerDoc> arrangement)
{
    return new BounceEngine(arrangement);
}

UIBounceEngineInterface *createClipBounce(ref_ptr<ClipDoc> clip)
{
    return new BounceEngine(clip);
}
