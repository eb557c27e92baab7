/*
 * Holds planar float audio, one array per channel, and does the copying, mixing, scaling and peak
 * search on it. _arrays owns the memory and _ptrs holds the same addresses in the same order, so
 * both must change together. Each array is at least _length frames long, including spare ones kept
 * after the channel count was lowered. The range operations rely on this: they clip to _length and
 * then use raw pointers without further checks.
 */
#include "file/SampleBuffer.h"

#include "basic/resultcodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

std::unique_ptr<float[]> zeroedArray(int32_t frames)
{
    // At least one float is allocated, so a channel of zero frames still has a valid pointer. The
    // trailing parentheses zero the array, and nothrow turns a failed allocation into null for the
    // callers to test.
    std::unique_ptr<float[]> a(new (std::nothrow) float[std::size_t(std::max(frames, 1))]());
    return a;
}

} // namespace

SampleBuffer::SampleBuffer(int32_t channels, int32_t frames)
{
    _length = std::max(frames, 0);
    setChannelCount(channels);
}

int SampleBuffer::setChannelCount(int32_t n)
{
    if (n <= 0) {
        _ptrs.clear();
        _arrays.clear();
        _channels = 0;
        return 0;
    }
    // Arrays kept from a lower count are reused; they are zeroed so a channel that comes
    // back does not replay stale audio.
    for (int32_t c = _channels; c < n && std::size_t(c) < _arrays.size(); ++c)
        std::memset(_arrays[std::size_t(c)].get(), 0, sizeof(float) * std::size_t(_length));
    // If an allocation fails here, _channels keeps its old value and the arrays already added
    // remain as spares for a later call.
    while (_arrays.size() < std::size_t(n)) {
        auto a = zeroedArray(_length);
        if (!a)
            return rc::OUT_OF_MEMORY;
        _ptrs.push_back(a.get());
        _arrays.push_back(std::move(a));
    }
    // Lowering the count only changes this number: going from 2 channels to 1 and back to 2 reuses
    // the second array.
    _channels = n;
    return 0;
}

int SampleBuffer::setLength(int32_t n)
{
    // The buffer never shrinks, and a request that fits keeps the contents; growing replaces them
    // with silence.
    if (n <= _length)
        return 0;
    // Every kept array is replaced too, so that raising the channel count later never
    // exposes an array shorter than the length.
    for (std::size_t c = 0; c < _arrays.size(); ++c) {
        auto a = zeroedArray(n);
        if (!a)
            return rc::OUT_OF_MEMORY;
        _ptrs[c] = a.get();
        _arrays[c] = std::move(a);
    }
    // Raised only after every array was replaced, so a failure part-way leaves no array shorter
    // than _length.
    _length = n;
    return 0;
}

// The value is written to every byte of each float, not converted to a sample, so 0 gives silence.
void SampleBuffer::fill(int32_t first, int32_t count, unsigned char byte)
{
    if (first < 0 || count <= 0 || first >= _length)
        return;
    count = std::min(count, _length - first);
    for (int32_t c = 0; c < _channels; ++c)
        std::memset(_ptrs[std::size_t(c)] + first, byte, sizeof(float) * std::size_t(count));
}

void SampleBuffer::copyFrom(int32_t first, const SampleBuffer &source, int32_t sourceFirst, int32_t count)
{
    if (count <= 0 || first < 0 || sourceFirst < 0)
        return;
    count = std::min(count, _length - first);
    // A source without channels does not limit the count, so the target range is simply cleared
    // below.
    if (source._channels > 0)
        count = std::min(count, source._length - sourceFirst);
    if (count <= 0)
        return;
    const std::size_t bytes = sizeof(float) * std::size_t(count);
    const int32_t common = std::min(_channels, source._channels);
    // memmove, because source may be this same buffer with overlapping ranges.
    for (int32_t c = 0; c < common; ++c)
        std::memmove(_ptrs[std::size_t(c)] + first, source._ptrs[std::size_t(c)] + sourceFirst, bytes);
    int32_t next = common;
    // A mono source also fills the second channel: copied into four channels, it lands in 0 and 1
    // while 2 and 3 are zeroed.
    if (source._channels == 1 && _channels > 1) {
        std::memmove(_ptrs[1] + first, source._ptrs[0] + sourceFirst, bytes);
        next = 2;
    }
    for (int32_t c = next; c < _channels; ++c)
        std::memset(_ptrs[std::size_t(c)] + first, 0, bytes);
}

namespace {

// The frames [offset, offset + count) that lie inside a buffer of length frames.
bool clipRange(int32_t length, int32_t &offset, int32_t &count)
{
    // A negative start is cut off rather than refused: offset -10 with count 30 becomes offset 0
    // with count 20.
    if (offset < 0) {
        count += offset;
        offset = 0;
    }
    count = std::min(count, length - offset);
    return count > 0;
}

// Plain loops over restrict pointers: the compiler vectorises them four or eight frames at
// a time with a scalar tail.
void addScaled(float *__restrict dst, const float *__restrict src, int32_t count, float gain)
{
    for (int32_t k = 0; k < count; ++k)
        dst[k] += src[k] * gain;
}

} // namespace

void SampleBuffer::mixFrom(int32_t dstOffset, const SampleBuffer &src, int32_t srcOffset, int32_t count, float gain)
{
    if (gain == 0.0f || count <= 0 || dstOffset < 0 || srcOffset < 0)
        return;
    count = std::min({count, _length - dstOffset, src._length - srcOffset});
    if (count <= 0)
        return;
    const int32_t common = std::min(_channels, src._channels);
    for (int32_t c = 0; c < common; ++c) {
        float *d = _ptrs[std::size_t(c)] + dstOffset;
        const float *s = src._ptrs[std::size_t(c)] + srcOffset;
        // The same range as source and target would break the restrict promise of addScaled, so it
        // is done in place; a gain of 0.5 multiplies the samples by 1.5.
        if (d == s) {
            for (int32_t k = 0; k < count; ++k)
                d[k] += d[k] * gain;
        } else {
            addScaled(d, s, count, gain);
        }
    }
    // Here src must be mono. It is mixed into the second channel as well, and further channels
    // keep their contents, unlike in copyFrom.
    if (common == 1 && _channels > 1)
        addScaled(_ptrs[1] + dstOffset, src._ptrs[0] + srcOffset, count, gain);
}

namespace {
void addPlain(float *__restrict dst, const float *__restrict src, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        dst[k] += src[k];
}
} // namespace

void SampleBuffer::addFrom(int32_t dstOffset, const SampleBuffer &src, int32_t srcOffset, int32_t count)
{
    // Adding a buffer to itself does nothing, even for separate ranges, which keeps the restrict
    // pointers of addPlain from overlapping.
    if (count <= 0 || dstOffset < 0 || srcOffset < 0 || &src == this)
        return;
    count = std::min({count, _length - dstOffset, src._length - srcOffset});
    if (count <= 0)
        return;
    const int32_t common = std::min(_channels, src._channels);
    for (int32_t c = 0; c < common; ++c)
        addPlain(_ptrs[std::size_t(c)] + dstOffset, src._ptrs[std::size_t(c)] + srcOffset, count);
    if (common == 1 && _channels > 1)
        addPlain(_ptrs[1] + dstOffset, src._ptrs[0] + srcOffset, count);
}

void SampleBuffer::scale(int32_t offset, int32_t count, float gain)
{
    if (!clipRange(_length, offset, count))
        return;
    for (int32_t c = 0; c < _channels; ++c) {
        float *d = _ptrs[std::size_t(c)] + offset;
        for (int32_t k = 0; k < count; ++k)
            d[k] *= gain;
    }
}

void SampleBuffer::copyFirstChannel(int32_t from, int32_t offset, int32_t count)
{
    if (_channels < 1 || !clipRange(_length, offset, count))
        return;
    // Starts at channel 1 at the lowest, since memcpy must not copy channel 0 onto itself.
    for (int32_t c = std::max(from, 1); c < _channels; ++c)
        std::memcpy(_ptrs[std::size_t(c)] + offset, _ptrs[0] + offset, sizeof(float) * std::size_t(count));
}

float absolutePeak(const float *samples, int32_t count, float start)
{
    // Lanes of their own: the largest value does not depend on the order it is found in,
    // and a NaN never wins a comparison in any lane, as in one pass.
    constexpr int kLanes = 8;
    float lane[kLanes];
    for (float &l : lane)
        l = start;
    int32_t k = 0;
    // Takes whole groups of eight; with 10 samples the last two are left to the scalar loop below.
    for (; k + kLanes <= count; k += kLanes)
        for (int j = 0; j < kLanes; ++j)
            lane[j] = std::max(lane[j], std::fabs(samples[k + j]));
    float peak = start;
    for (; k < count; ++k)
        peak = std::max(peak, std::fabs(samples[k]));
    for (const float l : lane)
        peak = std::max(peak, l);
    return peak;
}

float SampleBuffer::peak(int32_t offset, int32_t count) const
{
    if (_channels < 1 || !clipRange(_length, offset, count))
        return 0.0f;
    float p = 0.0f;
    // The peak so far is the starting value for the next channel, so the result is the largest
    // over all channels.
    for (int32_t c = 0; c < _channels; ++c)
        p = absolutePeak(_ptrs[std::size_t(c)] + offset, count, p);
    return p;
}
