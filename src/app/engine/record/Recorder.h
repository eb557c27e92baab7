#pragma once
// Records a group of consecutive device input channels into a recording clip while the
// sound card runs. In every audio block it copies its channels, scaled by its gain, into
// the ring of a buffered record stream; in every async pass the ring goes into the clip's
// files, and every two seconds the file's header is brought up to date and the file synced,
// so a take killed with the program (or the power) reads back up to that point. It can
// start and stop writing on the input level, mix the input into the output, and reports its
// input levels and where in the played arrangement its first frame lies.
//
// Threads. process runs in the audio callback without a lock and never allocates or logs:
// its failures are counted by the engine and logged from the async thread. processAsync
// runs in the async thread under the recorder's mutex. Everything else runs in the owner's
// thread. The fields both sides use are relaxed atomics.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "file/SampleBuffer.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>

class BufferedFileRecordStream;
class MTEngine;
class RecordClipDoc;

class Recorder {
public:
    enum State : int { Idle = 0, Attached = 1, Recording = 2 };
    // The ring between the audio thread and the file: 65536 frames, 1.4 s at 48 kHz.
    static constexpr int kRingFrames = 65536;
    // The copy buffer is never shorter: a longer block is copied in pieces.
    static constexpr int kMinCopyFrames = 4096;
    // Seconds between two header updates of the file being written.
    static constexpr int kHeaderUpdateMs = 2000;
    // Recorders opened one after another take their first update in this many steps.
    static constexpr int kHeaderUpdateSlots = 8;

    Recorder();
    virtual ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Only when idle: joins the engine's chain on device inputs first .. first + count - 1.
    bool attach(MTEngine *engine, int firstChannel, int channelCount, int sampleRate);
    // Only when attached: a new clip (or the held one continued under the new names) and
    // its record stream. The name becomes one file name inside folder. Refused (false, with
    // LastError and LastErrorText saying why) while the sound card runs no stream, for a
    // format that cannot be written, and for an existing folder that cannot be written or
    // whose disk is full.
    bool open(const QString &folder, const QString &name, const QString &formatName, int bitrate,
              bool continueClip);
    // Only when attached.
    bool start();
    // From every state: ends writing, writes what the ring holds, closes the file, leaves
    // the chain. False when a write or the close failed (LastError tells the code) or when
    // the engine does not hold the recorder.
    bool stop();
    // Only while recording: the next async pass closes the current file; with wait, two
    // async passes are waited for, and a wait that timed out or a close that has not
    // happened yet answers false.
    bool requestUpdate(bool wait);
    // The lock the async pass writes the clip under: held while closed regions are taken
    // out of the clip and their files deleted or renamed.
    std::unique_lock<QMutex> lockClip() { return std::unique_lock<QMutex>(_mutex); }
    // Owns the mutex only when it came free within timeoutMs.
    std::unique_lock<QMutex> tryLockClip(int timeoutMs)
    {
        std::unique_lock<QMutex> lock(_mutex, std::defer_lock);
        (void)lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
        return lock;
    }

    void setGain(float gain) { _gain.store(gain, std::memory_order_relaxed); }
    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    // Levels are linear peaks; the stop time is seconds of silence (1e20: never).
    void setVoiceActivation(bool levelTrigger, double startLevel, double stopLevel, double stopTime);
    void setRecordPlayback(bool on) { _recordPlayback.store(on, std::memory_order_relaxed); }
    bool RecordPlayback() const { return _recordPlayback.load(std::memory_order_relaxed); }
    void setMonitor(bool on) { _monitor.store(on, std::memory_order_relaxed); }

    // Gain times level and hold of the first channel and of the second (the first again
    // with one channel); zeros while idle. 0 or the engine's code.
    int InputLevel(double &level1, double &hold1, double &level2, double &hold2);
    bool streamLatencies(int &input, int &output);
    ref_ptr<RecordClipDoc> Clip();

    int State() const { return _state.load(std::memory_order_relaxed); }
    LocatorPos StartPosition() const { return _startPosition.load(std::memory_order_relaxed); }
    void setStartPosition(LocatorPos position) { _startPosition.store(position, std::memory_order_relaxed); }
    int32_t FramesWritten() const { return _framesWritten.load(std::memory_order_relaxed); }
    int LastError() const { return _lastErr.load(std::memory_order_relaxed); }
    // The system's error number behind the last failed write or refused open (ENOSPC: the
    // disk is full), 0 when it gave none; LastErrorText says it in words for the user, or
    // the reason of a refused open that has no error number (the sound card not running).
    int LastSystemError() const { return _lastSystemError.load(std::memory_order_relaxed); }
    QString LastErrorText() const;
    bool Triggered() const { return _triggered.load(std::memory_order_relaxed); }
    MTEngine *Engine() const { return _engine; }

    // Audio thread.
    virtual int process(SampleBuffer &in, SampleBuffer &out, int frames, double dacTime);
    // Async thread.
    virtual int processAsync();

    // The engine's chain link; only the engine changes it.
    std::atomic<Recorder *> next{nullptr};
    // Called by an engine that is destroyed while the recorder is still in its chain.
    void engineGone();

private:
    int flushAndClose(bool close);
    // Also keeps the reason the failing write noted in this thread.
    void setLastError(int code);
    // Notes why open refuses; false.
    bool refuseOpen(int code, int errnum = 0);

    std::atomic<int> _state{Idle};
    std::atomic<float> _gain{1.0f};
    int _firstChannel = 0;
    int _channelCount = 1;
    int _sampleRate = 48000;
    std::atomic<bool> _levelTrigger{false};
    std::atomic<double> _startLevel{0.001};
    std::atomic<double> _stopLevel{0.0001};
    std::atomic<double> _stopTime{10.0};
    std::atomic<bool> _triggered{false};
    double _silence = 0.0; // audio thread
    std::atomic<bool> _recordPlayback{false};
    std::atomic<bool> _monitor{false};
    std::atomic<LocatorPos> _startPosition{-1};
    std::atomic<int32_t> _framesWritten{0};
    MTEngine *_engine = nullptr;
    // Published to the audio thread once complete; deleted only after one callback.
    std::atomic<BufferedFileRecordStream *> _recStream{nullptr};
    SampleBuffer _copyBuffer{2, kMinCopyFrames};
    ref_ptr<RecordClipDoc> _clip;
    std::atomic<int> _lastErr{0};
    std::atomic<int> _lastSystemError{0};
    std::atomic<bool> _updateRequested{false};
    QMutex _mutex;
    QElapsedTimer _sinceHeaderUpdate; // async thread, under the mutex
    // The wait before the next header update: the first one of a take comes early by a
    // share of the period that differs between recorders, so sixteen takes started together
    // do not all sync their files in the same async pass.
    int _headerUpdateAfterMs = kHeaderUpdateMs;
    // Until the first frames of a file are flushed its header says it holds nothing, which
    // other programs (and a format check) refuse: the first flush into each file (a new
    // file adds a region) writes a header at once. -1: none yet.
    int _regionsWithHeader = -1; // async thread, under the mutex
};
