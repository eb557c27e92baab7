/*
 * Stores per-channel display values and edits ranges of them in all channels at once. A separate
 * pointer list mirrors the arrays for callers that want a channel table, and range edits are first
 * cut to the capacity.
 */
#include "doc/clip/ShortSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ShortSampleBuffer::ShortSampleBuffer(int32_t capacity, int32_t channels) : _capacity(std::max(capacity, 0))
{
    setChannelCount(channels);
}

void ShortSampleBuffer::setChannelCount(int32_t n)
{
    n = std::max(n, 0);
    while (int32_t(_arrays.size()) > n)
        _arrays.pop_back();
    while (int32_t(_arrays.size()) < n)
        _arrays.push_back(std::make_unique<int16_t[]>(std::size_t(_capacity) + 1)); // zeroed
    // The list is rebuilt after every change, so pointers taken from data() earlier must not be
    // kept.
    _ptrs.clear();
    for (auto &a : _arrays)
        _ptrs.push_back(a.get());
}

bool ShortSampleBuffer::clip(int32_t &index, int32_t &count) const
{
    // Index -3 with count 10 becomes index 0 with count 7.
    if (index < 0) {
        count += index;
        index = 0;
    }
    count = std::min(count, _capacity - index);
    return count > 0;
}

void ShortSampleBuffer::fill(int32_t index, int32_t count, unsigned char byte)
{
    if (!clip(index, count))
        return;
    // The byte fills both halves of a value: 1 gives 257, not 1.
    for (auto &a : _arrays)
        std::memset(a.get() + index, byte, std::size_t(count) * sizeof(int16_t));
}

void ShortSampleBuffer::scaleClamped(int32_t index, int32_t count, float gain, int32_t limit)
{
    if (!clip(index, count))
        return;
    // The range is symmetric, so even at gain 1 a value of -32768 becomes -32767.
    const float lim = float(std::clamp(limit, 0, 32767));
    for (auto &a : _arrays) {
        int16_t *v = a.get() + index;
        for (int32_t i = 0; i < count; ++i) {
            const float s = float(v[i]) * gain;
            // NaN ends as 0, not as an undefined conversion.
            v[i] = int16_t(std::isnan(s) ? 0.0f : std::clamp(s, -lim, lim));
        }
    }
}
