#pragma once
// 16-bit waveform display values, one owned array per channel, all of one capacity.

#include <cstdint>
#include <memory>
#include <vector>

class ShortSampleBuffer {
public:
    explicit ShortSampleBuffer(int32_t capacity = 0, int32_t channels = 0);
    ShortSampleBuffer(const ShortSampleBuffer &) = delete;
    ShortSampleBuffer &operator=(const ShortSampleBuffer &) = delete;

    int32_t Capacity() const { return _capacity; }
    int32_t Channels() const { return int32_t(_arrays.size()); }
    int16_t *channel(int32_t c) { return _arrays[std::size_t(c)].get(); }
    const int16_t *channel(int32_t c) const { return _arrays[std::size_t(c)].get(); }
    int16_t *const *data() { return _ptrs.data(); }

    // Adds zeroed channels of the capacity or drops channels from the end; 0 drops all.
    void setChannelCount(int32_t n);
    // Sets values [index, index + count) of every channel to the byte pattern; clipped
    // to the capacity.
    void fill(int32_t index, int32_t count, unsigned char byte = 0);
    // Values [index, index + count) times gain, held inside [-limit, limit].
    void scaleClamped(int32_t index, int32_t count, float gain, int32_t limit);

private:
    bool clip(int32_t &index, int32_t &count) const;

    int32_t _capacity = 0;
    std::vector<std::unique_ptr<int16_t[]>> _arrays;
    std::vector<int16_t *> _ptrs;
};
