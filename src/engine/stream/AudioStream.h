#pragma once
// Streams move audio between documents and an engine. A source stream delivers the frames
// of a clip or a track at a position; a destination stream writes frames into a writable
// clip. Either may carry a ring that decouples the audio callback from the disk: the
// async thread fills a playback ring ahead of the read position and empties a record ring
// into its file, while the audio callback only copies frames in and out and never waits.
//
// Threads: read and write run under the stream's mutex (async or render thread). The
// audio thread uses readBuffered, writeBuffered, the meters and the accessors only; none
// of them allocates, locks or logs.

#include "basic/types.h"
#include "engine/level/VUMeter.h"
#include "file/SampleBuffer.h"

#include <QMutex>

#include <atomic>
#include <memory>

class AudioEngine;
class PlayRange;
class SharedPlayRange;

// The most channels a source stream's meters measure; sized once when the stream is made.
constexpr int kMaxStreamChannels = 64;

// The frames a ring of a requested size gets: the smallest power of two not below it, at
// most 2^30; -1 (or any negative size) asks for 65536; 0 for none.
int32_t ringSizeFor(int64_t requested);

class AudioStream {
public:
    explicit AudioStream(AudioEngine *engine) : _engine(engine) {}
    virtual ~AudioStream() = default;
    AudioStream(const AudioStream &) = delete;
    AudioStream &operator=(const AudioStream &) = delete;

    virtual int Channels() = 0;
    AudioEngine *engine() const { return _engine; }
    QMutex &mutex() { return _mutex; }

protected:
    AudioEngine *_engine;
    QMutex _mutex;
};

// The ring of a source stream: one producer (the async thread moves writeCount and
// fillPosition inside fillBuffer) and one consumer (the audio thread moves readCount).
// The counters are atomics published with release and read with acquire, so the samples
// are visible before the count that announces them. The fill and the audio thread's
// re-aiming of fillPosition take turns through one state word, taken by compare-and-swap:
// the audio thread never waits on it, it tries again at its next read.
struct PlaybackRing {
    enum State : int { Idle = 0, Filling = 1, Reaiming = 2 };

    SampleBuffer buffer;
    int32_t size = 0;
    int32_t mask = 0;
    int32_t half = 0;
    std::atomic<int32_t> readCount{0};
    std::atomic<int32_t> writeCount{0};
    LocatorPos startPosition = 0;
    std::atomic<LocatorPos> fillPosition{0};
    const SharedPlayRange *playRange = nullptr;
    std::atomic<int> state{Idle};
    // Audio thread only.
    int32_t rangeStamp = 0;
    // The frame at readCount stands at startPosition, and the reader may stand further on:
    // after setLocator (a stream made while playing), and after a shortfall, whose frames
    // the reader passed as silence. Those frames are skipped once the fill has brought them.
    bool behind = false;
};

class AudioSourceStream : public AudioStream {
public:
    explicit AudioSourceStream(AudioEngine *engine, int meterCapacity = kMaxStreamChannels);
    ~AudioSourceStream() override;

    int Channels() override = 0;
    // count frames of the source at position into dst from offset; under the stream mutex.
    virtual int read(SampleBuffer &dst, int offset, LocatorPos position, int count) = 0;
    // Audio thread: count frames of buffer from offset into the meters. 0.
    virtual int readMeters(SampleBuffer &buffer, int offset, LocatorPos position, int count);
    // Audio thread: the meters decay over count silent frames. 0.
    virtual int skipMeters(int count);

    void levels(LevelInfos &out) const { _meters.levels(out); }
    void resetMargins() { _meters.resetMargins(); }
    VUMeters &meters() { return _meters; }
    const VUMeters &meters() const { return _meters; }

    // size 0 removes the ring and empties the meter list; otherwise the ring takes the
    // channel count and grows to size (-1: keeps its size, or 65536 for a new ring). Not
    // while the audio thread reads the ring. 0, or -998 when memory runs out.
    int setBuffer(const SharedPlayRange *range, int channels, int64_t size);
    bool hasRing() const { return _ring != nullptr; }
    const PlaybackRing *ring() const { return _ring.get(); }

    // Empties the ring and aims it at position. Not while the audio thread reads the ring
    // (the engine calls it on streams that are stopped or not yet published). 0.
    int setLocator(LocatorPos position);
    // Async thread, engine mutex held: tops up a ring that is at most half full. 0 or the
    // code of a failed read.
    int fillBuffer();
    // Audio thread: count frames at position from the ring into dst at offset. -992
    // without a ring. When the ring holds too few frames, dst gets silence and the frames
    // count as consumed: the next reads skip them once the fill has brought them, or, when
    // the reader has gone beyond what the ring can hold, the ring restarts behind it: -994.
    int readBuffered(SampleBuffer &dst, int offset, LocatorPos position, int count);

protected:
    VUMeters _meters;

private:
    int fillLocked(PlaybackRing &ring);
    // Writes count frames at source position into the ring at ring index index, in two
    // parts at the wrap.
    int readIntoRing(PlaybackRing &ring, int32_t index, LocatorPos position, int32_t count);
    void silenceRing(PlaybackRing &ring, int32_t index, int32_t count);
    void copyFromRing(const PlaybackRing &ring, int32_t index, SampleBuffer &dst, int offset, int32_t count);
    // Takes the state for the audio thread's own changes: false when a fill runs.
    bool tryReaim(PlaybackRing &ring);
    // Audio thread: empties the ring and aims it at next, where the reader stands after
    // this read; false (nothing changed) while a fill runs.
    bool tryRestart(PlaybackRing &ring, const PlayRange &range, LocatorPos next);

    std::unique_ptr<PlaybackRing> _ring;
};
