#pragma once
// A planar float buffer: one array per channel, full scale at 1.0. The engine keeps these
// in its streams and uses them in the audio callback, so nothing here allocates unless the
// buffer has to grow: lowering the channel count keeps the further arrays for later, and
// setLength never shrinks.

#include <cstdint>
#include <memory>
#include <vector>

// The largest of start and the absolute samples of [samples, samples + count); a NaN sample
// counts as nothing. Taken of every block of a recording, on the audio thread among others:
// it looks at eight samples at a time, where one comparison after the other waited for the
// last.
float absolutePeak(const float *samples, int32_t count, float start = 0.0f);

class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(int32_t channels, int32_t frames);
    SampleBuffer(const SampleBuffer &) = delete;
    SampleBuffer &operator=(const SampleBuffer &) = delete;
    SampleBuffer(SampleBuffer &&) noexcept = default;
    SampleBuffer &operator=(SampleBuffer &&) noexcept = default;
    ~SampleBuffer() = default;

    int32_t Length() const { return _length; }
    int32_t Channels() const { return _channels; }
    // One pointer per channel (the planar form every AudioFile call takes).
    float **data() { return _ptrs.data(); }
    float *channel(int32_t c) { return _ptrs[std::size_t(c)]; }
    const float *channel(int32_t c) const { return _ptrs[std::size_t(c)]; }

    // 0 removes every array; a larger count adds zeroed arrays of the current length
    // (reusing arrays kept from a lower count); a smaller count keeps the arrays.
    // -998 when memory runs out, else 0.
    int setChannelCount(int32_t n);
    // A length not larger than the current one changes nothing; a larger one gives every
    // channel a new zeroed array (old contents discarded). -998 when memory runs out.
    int setLength(int32_t n);
    // Sets frames [first, first+count) of every channel to the byte pattern (0: silence).
    void fill(int32_t first, int32_t count, unsigned char byte = 0);
    // Copies count frames of each channel both buffers have (overlap in one buffer is
    // moved correctly); a mono source also feeds channel 1; further channels are zeroed.
    void copyFrom(int32_t first, const SampleBuffer &source, int32_t sourceFirst, int32_t count);

    // Adds src * gain into the channels both buffers have; a mono side also feeds this
    // buffer's second channel. Gain 0 or count 0 does nothing. Clipped to both lengths.
    void mixFrom(int32_t dstOffset, const SampleBuffer &src, int32_t srcOffset, int32_t count, float gain);
    // Adds src into the channels both buffers have; when exactly one channel is common and
    // this buffer has more, channel 1 receives source channel 0 too (a mono clip on a
    // stereo track). Further channels stay. Clipped to both lengths.
    void addFrom(int32_t dstOffset, const SampleBuffer &src, int32_t srcOffset, int32_t count);
    // Frames [offset, offset + count) of every channel times gain.
    void scale(int32_t offset, int32_t count, float gain);
    // Channel 0's frames [offset, offset + count) into every channel from index from on.
    void copyFirstChannel(int32_t from, int32_t offset, int32_t count);
    // The largest absolute sample of frames [offset, offset + count), 0 without channels.
    float peak(int32_t offset, int32_t count) const;

private:
    int32_t _length = 0;
    int32_t _channels = 0;
    std::vector<float *> _ptrs;                    // stable while no array is replaced
    std::vector<std::unique_ptr<float[]>> _arrays; // owns every array, also the kept ones
};
