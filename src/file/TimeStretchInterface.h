#pragma once
// Tempo change without pitch change on planar SampleBuffer frames, as the engine's
// players and tempo-changing renders use it. Each instance serves one thread at a time.

#include <cstdint>

class SampleBuffer;

class TimeStretchInterface {
public:
    virtual ~TimeStretchInterface() = default;

    // 1.0 leaves the tempo unchanged; 1.25 plays a quarter faster. 0. Real-time safe: the
    // rate and the channels stay as they were prepared.
    virtual int setTempo(double tempo) = 0;
    // The rate and the number of channels of the frames to come, outside the audio thread
    // (the stretcher may allocate here). A stretcher prepared for two channels also takes
    // one. 0.
    virtual int prepare(int sampleRate, int channels) = 0;
    // Hands count frames of buffer, from first on, to the stretcher. 0.
    virtual int putSamples(SampleBuffer &buffer, int32_t first, int32_t count) = 0;
    // Up to maxCount stretched frames into buffer from first on, replacing its samples or
    // added to them. The number of frames delivered.
    virtual int receiveSamples(SampleBuffer &buffer, int32_t first, int32_t maxCount, bool add) = 0;
    // Stretched frames ready for receiveSamples.
    virtual int numSamples() = 0;
    // End of input: pushes the frames still held through, so that receiveSamples can
    // deliver the end of the stretched audio. 0.
    virtual int flush() = 0;
    // A fresh instance at the current project rate and tempo 1.0.
    virtual TimeStretchInterface *clone() = 0;
    // Drops all held input and output without allocating (usable in the audio callback,
    // where a player at normal speed discards what the stretcher holds). 0.
    virtual int clear() = 0;
};
