#include "file/aflibConverter.h"

#include "basic/resultcodes.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

aflibConverter::aflibConverter(bool highQuality, bool linearInterpolation, bool /*filterInterpolation*/)
{
    // The high-quality mode is the medium sinc filter: 97 dB signal-to-noise over 90 % of
    // the band, the quality file tools of the same library use by default, at a third of
    // the best filter's cost; hour-long imports stay quick.
    if (linearInterpolation)
        _type = SRC_LINEAR;
    else if (highQuality)
        _type = SRC_SINC_MEDIUM_QUALITY;
    else
        _type = SRC_SINC_FASTEST;
}

aflibConverter::~aflibConverter()
{
    if (_state)
        src_delete(_state);
}

int aflibConverter::initialize(double factor, int channels, double volume)
{
    if (!(std::isfinite(factor) && src_is_valid_ratio(factor)) || channels < 1 || channels > 256)
        return rc::INVALID_ARGUMENT;
    if (_state) {
        src_delete(_state);
        _state = nullptr;
    }
    int err = 0;
    _state = src_new(_type, channels, &err);
    if (!_state)
        return rc::OUT_OF_MEMORY;
    _factor = factor;
    _channels = channels;
    _volume = float(volume);
    _ended = false;
    return rc::OK;
}

void aflibConverter::reset()
{
    if (_state)
        src_reset(_state);
    _ended = false;
}

static inline short toShort(float v)
{
    // Same rule as the callers use for their own float-to-16-bit step: full scale is
    // 32768, clamp at the ends, truncate toward zero.
    const float s = v * 32768.0f;
    if (s >= 32767.0f)
        return 32767;
    if (s <= -32768.0f)
        return -32768;
    return short(s);
}

bool aflibConverter::prepare(int n, int outCount)
{
    if (!_state || n < 0 || outCount < 0)
        return false;
    if (n == 0) {
        if (!_ended)
            _ended = true;
    }
    const int ch = _channels;
    if (size_t(n) * ch > _in.size())
        _in.resize(size_t(n) * ch);
    if (size_t(outCount) * ch > _out.size())
        _out.resize(size_t(outCount) * ch);
    return true;
}

int aflibConverter::process(int &inCount, int outCount)
{
    const int n = inCount;
    SRC_DATA d{};
    d.data_in = _in.data();
    d.data_out = _out.data();
    d.input_frames = n;
    d.output_frames = outCount;
    d.end_of_input = _ended ? 1 : 0;
    d.src_ratio = _factor;
    if (src_process(_state, &d) != 0)
        return rc::INVALID_ARGUMENT;

    inCount = int(d.input_frames_used);
    return int(d.output_frames_gen);
}

int aflibConverter::resample(int &inCount, int outCount, short inArray[], short outArray[])
{
    const int n = inCount;
    if (!prepare(n, outCount))
        return rc::INVALID_ARGUMENT;
    const int ch = _channels;
    const float scale = _volume / 32768.0f;
    for (int c = 0; c < ch; ++c) {
        const short *src = inArray + size_t(c) * n;
        float *dst = _in.data() + c;
        for (int k = 0; k < n; ++k)
            dst[size_t(k) * ch] = float(src[k]) * scale;
    }

    const int produced = process(inCount, outCount);
    if (produced < 0)
        return produced;
    for (int c = 0; c < ch; ++c) {
        const float *src = _out.data() + c;
        short *dst = outArray + size_t(c) * produced;
        for (int k = 0; k < produced; ++k)
            dst[k] = toShort(src[size_t(k) * ch]);
    }
    return produced;
}

int aflibConverter::resample(int &inCount, int outCount, const float *const *in, float *const *out)
{
    const int n = inCount;
    if (!prepare(n, outCount))
        return rc::INVALID_ARGUMENT;
    const int ch = _channels;
    for (int c = 0; c < ch; ++c) {
        float *dst = _in.data() + c;
        for (int k = 0; k < n; ++k)
            dst[size_t(k) * ch] = in[c][k] * _volume;
    }
    const int produced = process(inCount, outCount);
    if (produced < 0)
        return produced;
    for (int c = 0; c < ch; ++c) {
        const float *src = _out.data() + c;
        for (int k = 0; k < produced; ++k)
            out[c][k] = src[size_t(k) * ch];
    }
    return produced;
}
