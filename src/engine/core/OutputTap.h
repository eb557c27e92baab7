#pragma once
// A copy of what the audio callback hands to the device, for tools and tests that listen
// to a real device: the callback writes each block into a ring made in advance, a reader
// takes the frames out on its own thread. A full ring drops the block and counts it.

#include "file/SampleBuffer.h"

#include <atomic>
#include <cstdint>

class OutputTap {
public:
    OutputTap(int channels, int32_t frames);

    int channels() const { return _ring.Channels(); }
    // Audio thread: count frames of src from frame 0. False when they do not fit.
    bool write(const SampleBuffer &src, int count);
    // Reader: up to max frames into dst (at least channels() channels) from offset; the
    // number taken.
    int read(SampleBuffer &dst, int offset, int max);
    int32_t available() const;
    uint64_t dropped() const { return _dropped.load(std::memory_order_relaxed); }

private:
    SampleBuffer _ring;
    int32_t _size;
    std::atomic<int64_t> _written{0};
    std::atomic<int64_t> _taken{0};
    std::atomic<uint64_t> _dropped{0};
};
