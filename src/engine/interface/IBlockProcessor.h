#pragma once
// An optional hook of a real-time player: it sees the engine's mix after the track mix of
// every contiguous piece (in the audio thread) and gets one call per async pass.

#include "basic/types.h"

class SampleBuffer;

class IBlockProcessor {
public:
    virtual ~IBlockProcessor() = default;
    // Audio thread: must not allocate, lock or wait.
    virtual void processBlock(SampleBuffer &mix, int offset, LocatorPos position, int count) = 0;
    // Async thread, at the end of every pass, with a scratch buffer and three zeros.
    virtual void processAsync(SampleBuffer &buffer, int, int, int) = 0;
};
