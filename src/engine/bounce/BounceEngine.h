#pragma once
// The offline renderer: a clip or a whole arrangement mixed down into a writable clip as
// fast as the disk allows, without a sound card. Mixdowns, takes, CD tracks and peak
// measurements are made with it. Its streams read directly (no rings); one render thread
// renders block after block under the engine mutex, so a track added or removed meanwhile
// has its stream replaced between two blocks.
//
// A render ends at the range end, at the first failing block, or on stopRecord. The thread
// is never cancelled from outside: a block holds the engine mutex and may sit inside a
// plug-in, so it is always allowed to finish.

#include "engine/core/AudioEngine.h"
#include "engine/interface/EngineInterfaces.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class BounceEngine;
class FileRecordStream;

class ProcessThread : public QThread {
public:
    explicit ProcessThread(BounceEngine *engine) : _engine(engine) {}

    void requestStop();
    void setPaused(bool paused);
    bool Paused() const { return _pause.load(std::memory_order_relaxed); }
    bool StopRequested() const { return _stop.load(std::memory_order_relaxed); }
    // The thread sits in its pause wait: no block runs until it is resumed or stopped.
    bool Parked() const { return _parked.load(std::memory_order_acquire); }

protected:
    void run() override;

private:
    BounceEngine *_engine;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _pause{false};
    std::atomic<bool> _parked{false};
    QMutex _waitMutex;
    QWaitCondition _wake;
};

class BounceEngine : public AudioEngine, public UIBounceEngineInterface {
public:
    static constexpr int kBlockFrames = 4096;

    // stream: the record stream the engine owns from now on; null for a plain
    // FileRecordStream without a target.
    BounceEngine(ref_ptr<ArrangerDoc> arrangement, FileRecordStream *stream = nullptr);
    BounceEngine(ref_ptr<ClipDoc> clip, FileRecordStream *stream = nullptr);
    ~BounceEngine() override;

    AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) override;
    AudioSourceStream *createClipStream(ref_ptr<ClipDoc> clip) override;
    AudioDestStream *createRecordStream() override;

    // UIRecordEngineInterface
    int setRecordFile(ref_ptr<WritableClipDoc> clip, LocatorPos filePosition) override;
    int setRecordRange(LocatorPos start, LocatorDiff length) override;
    int startRecord(int mode) override;
    int stopRecord() override;
    int pause() override;
    int resume() override;

    // UIBounceEngineInterface
    LocatorPos Locator() override { return locator(); }
    int LastError() override { return _firstError.load(std::memory_order_acquire); }
    bool waitForEnd(int ms) override;
    int setApplyFades(bool on) override;
    int setClipVolumeFlags(int flags) override;
    void setApplyOutputGain(bool on) override { _applyOutputGain.store(on, std::memory_order_relaxed); }

    // One block of at most n frames at the locator, under the engine mutex; the locator
    // moves on only when the block was written.
    int _renderBlock(int n);
    int _startThread();
    int _stopThread();

    // True while a render thread exists and has not ended.
    bool isRendering() const;
    // The render thread is paused and waits between two blocks.
    bool isParked() const { return _processThread && _processThread->Parked(); }
    // The render reached the end of its range without a failing block.
    bool reachedRangeEnd() const;
    LocatorPos FilePosition() const { return _filePosition; }
    bool ApplyFades() const { return _volumeFlags == -1; }
    int ClipVolumeFlags() const { return _volumeFlags; }

protected:
    FileRecordStream *fileStream() const { return _fileStream; }

private:
    friend class ProcessThread;
    int _mixTracks(int n, LocatorPos position);
    int _writeBlock(int n, LocatorPos position, const LocatorRange &range);
    void noteError(int rc);

    ProcessThread *_processThread = nullptr;
    std::atomic<int> _firstError{0};
    LocatorPos _filePosition = 0;
    int _volumeFlags = -1;
    std::atomic<bool> _applyOutputGain{true};
    FileRecordStream *_fileStream = nullptr;
};

// Offline renders of an arrangement or of one clip (at offset 0). The caller owns the
// result and deletes it through the interface.
UIBounceEngineInterface *createArrangementBounce(ref_ptr<ArrangerDoc> arrangement);
UIBounceEngineInterface *createClipBounce(ref_ptr<ClipDoc> clip);
