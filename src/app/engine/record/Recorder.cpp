#include "app/engine/record/Recorder.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "basic/WriteFailure.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/device/EngineState.h"
#include "engine/stream/AudioDestStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sys/statvfs.h>
#include <unistd.h>

Recorder::Recorder() = default;

Recorder::~Recorder()
{
    stop();
}

void Recorder::engineGone()
{
    _state.store(Idle, std::memory_order_relaxed);
    next.store(nullptr, std::memory_order_relaxed);
    _engine = nullptr;
}

bool Recorder::attach(MTEngine *engine, int firstChannel, int channelCount, int sampleRate)
{
    if (State() != Idle || _engine || !engine || firstChannel < 0 || channelCount < 1 || sampleRate < 1)
        return false;
    _firstChannel = firstChannel;
    _channelCount = channelCount;
    _sampleRate = sampleRate;
    // The engine walks the chain from now on: the state says "not writing" first.
    _state.store(Attached, std::memory_order_relaxed);
    if (const int rc = engine->addProcessor(this)) {
        RM_LOG_FAILURE("engine->addProcessor( this )", rc);
        _state.store(Idle, std::memory_order_relaxed);
        return false;
    }
    _engine = engine;
    setLastError(0);
    return true;
}

bool Recorder::refuseOpen(int code, int errnum)
{
    _lastSystemError.store(errnum, std::memory_order_relaxed);
    _lastErr.store(code, std::memory_order_relaxed);
    return false;
}

bool Recorder::open(const QString &folder, const QString &name, const QString &formatName, int bitrate,
                    bool continueClip)
{
    if (State() != Attached || !_engine)
        return refuseOpen(rc::WRONG_STATE);
    // A sound card that is missing or held by another program runs no stream: a recording
    // would wait for blocks that never come and write an empty file.
    if (!_engine->running()) {
        RM_LOG_FAILURE("_engine->running()", rc::ENGINE_NOT_RUNNING);
        return refuseOpen(rc::ENGINE_NOT_RUNNING);
    }
    const QByteArray formatUtf8 = formatName.toUtf8();
    const AudioFormat format(formatUtf8.constData(), _sampleRate, _channelCount, SampleFormatCode::Int16, 0);
    if (!format.create) {
        RM_LOG_FAILURE("AudioFormat( formatName ).create", rc::NOT_SUPPORTED);
        return refuseOpen(rc::NOT_SUPPORTED);
    }
    // Track names come from project files: the name is one file name, and the file lies in
    // the folder whatever the name says.
    const QString dir = QDir(folder).path();
    const QString pattern = dir + QLatin1Char('/') + toSafeFileName(name) + QString::fromStdString(format.extension());
    if (dir.isEmpty() || !isInsideDirectory(pattern, dir)) {
        RM_LOG_FAILURE("isInsideDirectory( pattern, folder )", rc::INVALID_ARGUMENT);
        return refuseOpen(rc::INVALID_ARGUMENT);
    }
    // A folder that can take no file refuses the start with the system's reason, before the
    // speaker has begun; the first write would only find it out after the first seconds.
    // A folder still to be made is the clip's own business at its first write.
    if (QFileInfo(dir).isDir()) {
        const QByteArray native = QFile::encodeName(dir);
        if (::access(native.constData(), W_OK | X_OK) != 0) {
            const int err = errno;
            RM_LOG_FAILURE("access( folder, W_OK )", rc::FILE_WRITE);
            return refuseOpen(rc::FILE_WRITE, err);
        }
        struct statvfs fs {};
        if (::statvfs(native.constData(), &fs) == 0 && fs.f_bavail == 0) {
            RM_LOG_FAILURE("statvfs( folder ).f_bavail", rc::FILE_WRITE);
            return refuseOpen(rc::FILE_WRITE, ENOSPC);
        }
    }
    // The copy buffer is sized here for the stream's blocks: the audio thread never grows it.
    const int copyFrames = std::max(kMinCopyFrames, _engine->framesPerBuffer());
    if (_copyBuffer.setChannelCount(_channelCount) != 0 || _copyBuffer.setLength(copyFrames) != 0) {
        RM_LOG_FAILURE("_copyBuffer.setLength( frames )", rc::OUT_OF_MEMORY);
        return refuseOpen(rc::OUT_OF_MEMORY);
    }

    QMutexLocker lock(&_mutex);
    if (_clip && continueClip) {
        _clip->setTitlePattern(name);
        _clip->setFormatString(pattern);
        _clip->setAudioFormat(format);
        if (_clip->isWriting())
            _updateRequested.store(true, std::memory_order_relaxed);
    } else {
        _clip = ref_ptr<RecordClipDoc>(new RecordClipDoc(format, pattern, name));
    }
    _clip->setCreateDisplayData(true);
    _clip->setExportMarkers(true);
    _clip->setBitrate(bitrate);
    if (!_recStream.load(std::memory_order_relaxed)) {
        auto *stream = new BufferedFileRecordStream(nullptr, kRingFrames, ref_ptr<WritableClipDoc>(_clip.get()));
        _recStream.store(stream, std::memory_order_release);
    } else {
        // Only while attached, so no block writes: the ring restarts at the clip's end.
        _recStream.load(std::memory_order_relaxed)->setFile(ref_ptr<WritableClipDoc>(_clip.get()));
    }
    static std::atomic<int> opened{0};
    const int slot = opened.fetch_add(1, std::memory_order_relaxed) % kHeaderUpdateSlots;
    _headerUpdateAfterMs = kHeaderUpdateMs - slot * (kHeaderUpdateMs / kHeaderUpdateSlots);
    _sinceHeaderUpdate.start();
    _regionsWithHeader = -1;
    setLastError(0);
    return true;
}

bool Recorder::start()
{
    if (State() != Attached)
        return false;
    _startPosition.store(-1, std::memory_order_relaxed);
    _framesWritten.store(0, std::memory_order_relaxed);
    _state.store(Recording, std::memory_order_release);
    return true;
}

bool Recorder::requestUpdate(bool wait)
{
    if (State() != Recording || !_recStream.load(std::memory_order_relaxed) || !_engine)
        return false;
    _updateRequested.store(true, std::memory_order_relaxed);
    if (!wait)
        return true;
    // A pass that did not come in time leaves the file open: whoever asked must not take,
    // rename or delete it, so the failure goes back to them.
    if (const int rc = _engine->waitForFill()) {
        RM_LOG_FAILURE("_engine->waitForFill()", rc);
        return false;
    }
    if (const int rc = _engine->waitForFill()) {
        RM_LOG_FAILURE("_engine->waitForFill()", rc);
        return false;
    }
    return !_updateRequested.load(std::memory_order_relaxed);
}

void Recorder::setVoiceActivation(bool levelTrigger, double startLevel, double stopLevel, double stopTime)
{
    _startLevel.store(startLevel, std::memory_order_relaxed);
    _stopLevel.store(stopLevel, std::memory_order_relaxed);
    _stopTime.store(stopTime, std::memory_order_relaxed);
    _levelTrigger.store(levelTrigger, std::memory_order_relaxed);
}

int Recorder::flushAndClose(bool close)
{
    // Under the mutex.
    int result = 0;
    if (BufferedFileRecordStream *stream = _recStream.load(std::memory_order_relaxed)) {
        if (const int rc = stream->flushBuffer()) {
            RM_LOG_FAILURE("_recStream->flushBuffer()", rc);
            result = rc;
        }
    }
    if (close && _clip) {
        if (const int rc = _clip->close(false)) {
            RM_LOG_FAILURE("_clip->close( false )", rc);
            if (!result)
                result = rc;
        }
    }
    return result;
}

void Recorder::setLastError(int code)
{
    // A later failure without a reason of its own (the close after a full disk) keeps the
    // reason of the first.
    const int reason = code ? lastWriteFailure() : 0;
    if (reason || !code)
        _lastSystemError.store(reason, std::memory_order_relaxed);
    _lastErr.store(code, std::memory_order_relaxed);
}

QString Recorder::LastErrorText() const
{
    if (const int errnum = LastSystemError())
        return writeFailureInWords(errnum);
    switch (LastError()) {
    case rc::ENGINE_NOT_RUNNING:
        return QCoreApplication::translate(
            "Recorder", "Das Audiogerät läuft nicht: es fehlt oder ein anderes Programm belegt es.");
    case rc::NOT_SUPPORTED:
        return QCoreApplication::translate("Recorder", "Das gewählte Aufnahmeformat kann nicht geschrieben werden.");
    case rc::OUT_OF_MEMORY:
        return QCoreApplication::translate("Recorder", "Nicht genügend Arbeitsspeicher.");
    default:
        return QString();
    }
}

bool Recorder::stop()
{
    // No block starts writing from here on; one that read "recording" just before may still
    // be writing the ring until the next callback has ended.
    // Ordered with the callbacks' own count: a callback that begins after the wait below
    // started reads "idle".
    _state.store(Idle, std::memory_order_seq_cst);
    bool letGo = true;
    if (_engine)
        letGo = _engine->waitForCallbacksBefore(5000);
    bool ok = true;
    {
        QMutexLocker lock(&_mutex);
        // What the ring holds goes to the file here, not in some later pass: the stream goes
        // away below, and a failed write or close is this stop's failure.
        clearWriteFailure();
        const int rc = flushAndClose(true);
        if (rc) {
            setLastError(rc);
            ok = false;
        }
        _triggered.store(false, std::memory_order_relaxed);
    }
    MTEngine *engine = _engine;
    if (engine) {
        // Leaving the chain waits out every callback and async pass that may stand on us.
        bool removed = true;
        if (const int rc = engine->removeProcessor(this, &removed)) {
            RM_LOG_FAILURE("_engine->removeProcessor( this )", rc);
            return false;
        }
        letGo = letGo && removed;
        _engine = nullptr;
    }
    QMutexLocker lock(&_mutex);
    BufferedFileRecordStream *ring = _recStream.exchange(nullptr, std::memory_order_acq_rel);
    // A callback stuck in its block may still be writing the ring: the engine keeps it.
    if (ring && engine && !letGo)
        engine->retire([ring] { delete ring; }, "Recorder::stop", __LINE__);
    else
        delete ring;
    return ok;
}

int Recorder::InputLevel(double &level1, double &hold1, double &level2, double &hold2)
{
    level1 = hold1 = level2 = hold2 = 0.0;
    if (State() == Idle || !_engine)
        return 0;
    LevelInfos info;
    if (const int rc = _engine->WaveInputLevel(info)) {
        RM_LOG_FAILURE("_engine->WaveInputLevel( info )", rc);
        return rc;
    }
    const double gain = Gain();
    const std::size_t first = std::size_t(_firstChannel);
    if (first < info.size()) {
        level1 = gain * info[first].level;
        hold1 = gain * info[first].hold;
    }
    if (_channelCount > 1) {
        if (first + 1 < info.size()) {
            level2 = gain * info[first + 1].level;
            hold2 = gain * info[first + 1].hold;
        }
    } else {
        level2 = level1;
        hold2 = hold1;
    }
    return 0;
}

bool Recorder::streamLatencies(int &input, int &output)
{
    if (!_engine)
        return false;
    double in = 0, out = 0;
    if (!_engine->StreamLatencies(in, out))
        return false;
    input = int(std::lround(in));
    output = int(std::lround(out));
    return true;
}

ref_ptr<RecordClipDoc> Recorder::Clip()
{
    QMutexLocker lock(&_mutex);
    return _clip;
}

// ---- audio thread -----------------------------------------------------------------------

int Recorder::process(SampleBuffer &in, SampleBuffer &out, int frames, double)
{
    const int state = _state.load(std::memory_order_seq_cst);
    const float gain = _gain.load(std::memory_order_relaxed);
    int result = 0;
    BufferedFileRecordStream *stream = _recStream.load(std::memory_order_acquire);
    if (state == Recording && stream && frames > 0) {
        const int inChannels = in.Channels();
        // The block's peak over the recorded channels (missing channels are silence).
        float peak = 0.0f;
        for (int i = 0; i < _channelCount; ++i) {
            const int c = _firstChannel + i;
            if (c >= inChannels)
                break;
            peak = absolutePeak(in.channel(c), frames, peak);
        }
        peak *= std::fabs(gain);

        const bool levelTrigger = _levelTrigger.load(std::memory_order_relaxed);
        bool triggered = _triggered.load(std::memory_order_relaxed);
        bool silenceRanOut = false;
        if (triggered) {
            if (peak >= _stopLevel.load(std::memory_order_relaxed)) {
                _silence = 0.0;
            } else {
                _silence += double(frames) / _sampleRate;
                if (_silence > _stopTime.load(std::memory_order_relaxed)) {
                    triggered = false;
                    silenceRanOut = true;
                    if (levelTrigger)
                        _updateRequested.store(true, std::memory_order_relaxed);
                }
            }
        } else if (peak >= _startLevel.load(std::memory_order_relaxed)) {
            triggered = true;
            _silence = 0.0;
        }
        _triggered.store(triggered, std::memory_order_relaxed);

        if (!levelTrigger || (triggered && !silenceRanOut)) {
            const RecordRing *ring = stream->ring();
            const int32_t held = ring ? ring->writeCount.load(std::memory_order_relaxed) -
                                            ring->flushCount.load(std::memory_order_acquire)
                                      : 0;
            if (!ring || int64_t(held) + frames > ring->size) {
                // The whole block or nothing: a partial block would shift what follows.
                result = ring ? rc::RING_OVERRUN : rc::NO_RING_BUFFER;
            } else {
                if (_startPosition.load(std::memory_order_relaxed) == -1 && _engine) {
                    if (RealtimeEngine *player = _engine->engine(0)) {
                        const int playerState = player->State();
                        if (playerState == EngineState::Playing || playerState == EngineState::Recording)
                            _startPosition.store(player->PlayLocator(2) -
                                                     _framesWritten.load(std::memory_order_relaxed) - frames,
                                                 std::memory_order_relaxed);
                    }
                }
                const int piece = _copyBuffer.Length();
                for (int done = 0; done < frames && !result; done += piece) {
                    const int n = std::min(piece, frames - done);
                    for (int i = 0; i < _channelCount; ++i) {
                        const int c = _firstChannel + i;
                        float *dst = _copyBuffer.channel(i);
                        if (c < inChannels) {
                            const float *src = in.channel(c) + done;
                            for (int k = 0; k < n; ++k)
                                dst[k] = src[k] * gain;
                        } else {
                            std::fill(dst, dst + n, 0.0f);
                        }
                    }
                    result = stream->writeBuffered(_copyBuffer, n);
                }
                if (!result)
                    _framesWritten.fetch_add(frames, std::memory_order_relaxed);
            }
            _lastErr.store(result, std::memory_order_relaxed);
        }
    }
    if (_monitor.load(std::memory_order_relaxed) && state != Idle) {
        const int channels = std::min(in.Channels(), out.Channels());
        for (int c = 0; c < channels; ++c) {
            float *dst = out.channel(c);
            const float *src = in.channel(c);
            for (int k = 0; k < frames; ++k)
                dst[k] += src[k] * gain;
        }
    }
    return result;
}

// ---- async thread -----------------------------------------------------------------------

int Recorder::processAsync()
{
    QMutexLocker lock(&_mutex);
    BufferedFileRecordStream *stream = _recStream.load(std::memory_order_relaxed);
    if (!stream)
        return 0;
    clearWriteFailure();
    const RecordRing *ring = stream->ring();
    const int32_t flushedBefore = ring ? ring->flushCount.load(std::memory_order_relaxed) : 0;
    if (const int rc = stream->flushBuffer()) {
        setLastError(rc);
        return rc;
    }
    if (_updateRequested.exchange(false, std::memory_order_relaxed) && _clip) {
        if (const int rc = _clip->close(false)) {
            setLastError(rc);
            return rc;
        }
        _sinceHeaderUpdate.start();
        return 0;
    }
    const bool flushed = ring && ring->flushCount.load(std::memory_order_relaxed) != flushedBefore;
    if (flushed && _clip && _clip->isWriting() && _clip->RegionCount() != _regionsWithHeader) {
        _regionsWithHeader = _clip->RegionCount();
        // Without a sync: it guards against a killed program, the periodic update below
        // against a power cut, and takes started together do not sync in the same pass.
        const int rc = _clip->updateFileHeader(false);
        if (rc && rc != rc::NOT_SUPPORTED) {
            setLastError(rc);
            return rc;
        }
    }
    if (_clip && _clip->isWriting() && _sinceHeaderUpdate.isValid() &&
        _sinceHeaderUpdate.elapsed() >= _headerUpdateAfterMs) {
        _sinceHeaderUpdate.start();
        _headerUpdateAfterMs = kHeaderUpdateMs;
        // A format without the update (MPEG) answers -996: nothing to do there.
        const int rc = _clip->updateFileHeader(true);
        if (rc && rc != rc::NOT_SUPPORTED) {
            setLastError(rc);
            return rc;
        }
    }
    return 0;
}
