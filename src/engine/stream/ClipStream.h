#pragma once
// The source stream of one clip: which of the clip's own read operations run, with which
// options, and the stream's meters. Gain, read and volume flags are set by the engine on
// the GUI thread and read by the audio and async threads: relaxed atomics.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "engine/stream/AudioStream.h"

#include <atomic>

class ClipStream : public AudioSourceStream, public Observer {
public:
    ClipStream(ref_ptr<ClipDoc> clip, AudioEngine *engine);
    ~ClipStream() override;

    // The clip's channel count, 0 without a clip.
    int Channels() override;
    // Async or render thread, under the stream mutex; position counts from the clip's
    // start. Outside the clip: silence. -976 without a clip or when the clip delivers fewer
    // frames.
    int read(SampleBuffer &dst, int offset, LocatorPos position, int count) override;
    int notify(ObservedSubject *subject, Event *event) override;
    ref_ptr<ClipDoc> Document();

    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    int ReadFlags() const { return _readFlags.load(std::memory_order_relaxed); }
    int VolumeFlags() const { return _volumeFlags.load(std::memory_order_relaxed); }
    void setGain(float gain) { _gain.store(gain, std::memory_order_relaxed); }
    void setReadFlags(int flags) { _readFlags.store(flags, std::memory_order_relaxed); }
    void setVolumeFlags(int flags) { _volumeFlags.store(flags, std::memory_order_relaxed); }

    // The gain reached by the engine's ramp; audio thread only.
    float currentGain = 1.0f;

private:
    ref_ptr<ClipDoc> _clip;
    std::atomic<float> _gain{1.0f};
    std::atomic<int> _readFlags{-1};
    std::atomic<int> _volumeFlags{-1};
    // This stream's place in the clip's envelopes (reads run under the stream mutex).
    EnvelopeCursors _envelopes;
};

// The same stream with a playback ring that follows the engine's audio-side play range.
class BufferedClipStream : public ClipStream {
public:
    BufferedClipStream(ref_ptr<ClipDoc> clip, AudioEngine *engine, int64_t ringSize);
};
