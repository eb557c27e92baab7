#pragma once
// Destination streams: frames written into a writable clip (a recording or a render
// target), optionally through a record ring that the audio thread fills and the async
// thread empties into the file.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/WritableClipDoc.h"
#include "engine/stream/AudioStream.h"

#include <atomic>
#include <memory>

// One producer (the audio thread moves writeCount), one consumer (the async thread moves
// flushCount); released after the samples, acquired before them.
struct RecordRing {
    SampleBuffer buffer;
    int32_t size = 0;
    int32_t mask = 0;
    std::atomic<int32_t> writeCount{0}; // also the file position of the next frame
    std::atomic<int32_t> flushCount{0};
};

class AudioDestStream : public AudioStream {
public:
    explicit AudioDestStream(AudioEngine *engine) : AudioStream(engine) {}
    ~AudioDestStream() override;

    int Channels() override = 0;
    // Under the stream mutex.
    virtual int write(const SampleBuffer &src, int offset, LocatorPos position, int count) = 0;

    // size 0 removes the ring; an existing ring takes the channel count and grows unless
    // size is -1; otherwise a new ring (65536 frames for -1). Not while the audio thread
    // writes. 0 or -998.
    int setBuffer(int channels, int64_t size);
    bool hasRing() const { return _ring != nullptr; }
    const RecordRing *ring() const { return _ring.get(); }

    // Audio thread: -992 without a ring, -995 when count frames do not fit (nothing is
    // written), else the frames go in. 0.
    int writeBuffered(const SampleBuffer &src, int count);
    // Async thread: writes what the ring holds out to the target at its file positions. 0
    // or the code of the failed write (the frames stay).
    int flushBuffer();

protected:
    // Empties the ring and lets it continue at file position start.
    void restartRing(int channels, int32_t start);

    std::unique_ptr<RecordRing> _ring;
};

class FileRecordStream : public AudioDestStream, public Observer {
public:
    explicit FileRecordStream(AudioEngine *engine);
    ~FileRecordStream() override;

    // The target's channel count, 0 without one.
    int Channels() override;
    // -989 without a target, -993 when src is narrower than the target, -995 when the target
    // took another number of frames than count.
    int write(const SampleBuffer &src, int offset, LocatorPos position, int count) override;
    // The new target, held and observed; a ring starts over at the target's length, so the
    // frames recorded next are appended to what the clip holds.
    int setFile(ref_ptr<WritableClipDoc> clip);
    ref_ptr<WritableClipDoc> File();
    int notify(ObservedSubject *subject, Event *event) override;

    // Applied by the engines when they route frames into the stream; a relaxed atomic.
    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    void setGain(float gain) { _gain.store(gain, std::memory_order_relaxed); }

private:
    ref_ptr<WritableClipDoc> _target;
    std::atomic<float> _gain{1.0f};
};

// The same stream with its ring made at construction.
class BufferedFileRecordStream : public FileRecordStream {
public:
    BufferedFileRecordStream(AudioEngine *engine, int64_t size, ref_ptr<WritableClipDoc> clip);
};
