#pragma once
// The time stretcher on SoundTouch, which works on interleaved float frames: the adapter
// interleaves through one work buffer. SoundTouch reallocates when its rate or channel
// count changes, so those change only in prepare (and when a buffer is wider than
// prepared); a narrower buffer runs through the prepared channels, its last channel
// repeated.

#include "file/SampleBuffer.h"
#include "file/TimeStretchInterface.h"

#include <memory>

namespace soundtouch {
class SoundTouch;
}

class SoundTouchTimeStretch : public TimeStretchInterface {
public:
    SoundTouchTimeStretch();
    ~SoundTouchTimeStretch() override;

    int setTempo(double tempo) override;
    int prepare(int sampleRate, int channels) override;
    int putSamples(SampleBuffer &buffer, int32_t first, int32_t count) override;
    int receiveSamples(SampleBuffer &buffer, int32_t first, int32_t maxCount, bool add) override;
    int numSamples() override;
    int flush() override;
    TimeStretchInterface *clone() override;
    int clear() override;

    // What the processor was last given (tests and diagnostics).
    int32_t processorSampleRate() const { return _sampleRate; }
    int32_t processorChannels() const { return _channels; }
    double tempo() const { return _tempo; }

private:
    // The channels the processor runs with for a buffer of that many.
    int32_t channelsFor(int32_t channels);

    std::unique_ptr<soundtouch::SoundTouch> _processor;
    SampleBuffer _work; // one channel used as a flat interleaved array
    int32_t _sampleRate = 0;
    int32_t _channels = 0;
    double _tempo = 1.0;
    bool _heldInput = false;
};
