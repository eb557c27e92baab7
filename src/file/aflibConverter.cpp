#include "file/aflibConverter.h"

#include "basic/resultcodes.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

bool rationalFactor(double factor, int64_t limit, int64_t &p, int64_t &q)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return false;
    // Continued fraction convergents until one meets the factor within double precision.
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = factor;
    for (int i = 0; i < 40; ++i) {
        const double a = std::floor(x);
        if (a > double(int64_t(1) << 40))
            return false;
        const int64_t ai = int64_t(a);
        const int64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        if (q2 > limit)
            return false;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        if (std::fabs(double(p1) / double(q1) - factor) <= 1e-12 * factor) {
            p = p1;
            q = q1;
            return true;
        }
        const double frac = x - a;
        if (frac <= 0.0)
            return false;
        x = 1.0 / frac;
    }
    return false;
}

aflibConverter::aflibConverter(bool highQuality, bool linearInterpolation, bool /*filterInterpolation*/)
{
    // The high quality is that of the file tools on the same resampler by default: better
    // than the 16-bit step the blocks take in every respect, at a fraction of a
    // band-limited interpolator's cost, so hour-long imports stay quick.
    if (linearInterpolation)
        _recipe = SOXR_QQ;
    else if (highQuality)
        _recipe = SOXR_HQ;
    else
        _recipe = SOXR_MQ;
}

aflibConverter::~aflibConverter()
{
    if (_state)
        soxr_delete(_state);
}

int aflibConverter::initialize(double factor, int channels, double volume)
{
    if (!(std::isfinite(factor) && factor >= 1.0 / 256 && factor <= 256.0) || channels < 1 || channels > 256)
        return rc::INVALID_ARGUMENT;
    if (_state) {
        soxr_delete(_state);
        _state = nullptr;
    }
    // The rates as whole numbers where the factor is their ratio (44100 -> 48000 is 147 ->
    // 160): the converter then steps through an exact cycle of filter phases, the same at
    // every multiple of the cycle, which the conversion in stretches relies on.
    double inRate = 1.0, outRate = factor;
    int64_t p = 0, q = 0;
    if (rationalFactor(factor, int64_t(1) << 30, p, q)) {
        inRate = double(q);
        outRate = double(p);
    }
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    io.scale = volume;
    soxr_quality_spec_t quality = soxr_quality_spec(_recipe, 0);
    // Double precision inside, a quarter more work: the rounding then no longer depends on
    // where in its blocks a converter met a frame, so a file converted in stretches on many
    // cores has the very frames of one converter over the whole file, on any machine.
    if (_recipe != SOXR_QQ)
        quality.flags |= SOXR_DOUBLE_PRECISION;
    // One thread per converter: the parallel conversion runs converters side by side itself.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    _state = soxr_create(inRate, outRate, unsigned(channels), &error, &io, &quality, &runtime);
    if (!_state || error) {
        if (_state)
            soxr_delete(_state);
        _state = nullptr;
        return rc::OUT_OF_MEMORY;
    }
    _factor = factor;
    _channels = channels;
    _ended = false;
    _inAt.assign(size_t(channels), nullptr);
    _outAt.assign(size_t(channels), nullptr);
    return rc::OK;
}

void aflibConverter::reset()
{
    if (_state)
        soxr_clear(_state);
    _ended = false;
}

static inline short toShort(float v)
{
    // Full scale is 32768; the ends clamp, the rest rounds to the nearest step (ties to
    // even, as lrint would, without a library call per sample): adding and taking away
    // 1.5 x 2^23 leaves a float of this range no fraction.
    const float s = v * 32768.0f;
    if (s >= 32767.0f)
        return 32767;
    if (s <= -32768.0f)
        return -32768;
    return short((s + 12582912.0f) - 12582912.0f);
}

bool aflibConverter::prepare(int n, int outCount)
{
    if (!_state || n < 0 || outCount < 0)
        return false;
    const int ch = _channels;
    if (size_t(n) * ch > _in.size())
        _in.resize(size_t(n) * ch);
    if (size_t(outCount) * ch > _out.size())
        _out.resize(size_t(outCount) * ch);
    for (int c = 0; c < ch; ++c) {
        _inAt[size_t(c)] = _in.data() + size_t(c) * n;
        _outAt[size_t(c)] = _out.data() + size_t(c) * outCount;
    }
    return true;
}

int aflibConverter::process(int &inCount, int outCount)
{
    if (inCount == 0)
        _ended = true;
    size_t used = 0, produced = 0;
    soxr_error_t error;
    // Once the end was said, every call drains; input that still came is not taken.
    if (_ended)
        error = soxr_process(_state, nullptr, 0, nullptr, _outAt.data(), size_t(outCount), &produced);
    else
        error = soxr_process(_state, _inAt.data(), size_t(inCount), &used, _outAt.data(), size_t(outCount),
                             &produced);
    if (error)
        return rc::INVALID_ARGUMENT;
    inCount = int(used);
    return int(produced);
}

int aflibConverter::resample(int &inCount, int outCount, short inArray[], short outArray[])
{
    const int n = inCount;
    if (!prepare(n, outCount))
        return rc::INVALID_ARGUMENT;
    constexpr float scale = 1.0f / 32768.0f;
    const size_t samples = size_t(n) * size_t(_channels);
    for (size_t k = 0; k < samples; ++k)
        _in[k] = float(inArray[k]) * scale;

    const int produced = process(inCount, outCount);
    if (produced < 0)
        return produced;
    // The output is planar at the produced count, not at the room given.
    for (int c = 0; c < _channels; ++c) {
        const float *src = _out.data() + size_t(c) * outCount;
        short *dst = outArray + size_t(c) * produced;
        for (int k = 0; k < produced; ++k)
            dst[k] = toShort(src[k]);
    }
    return produced;
}

int aflibConverter::resample(int &inCount, int outCount, const float *const *in, float *const *out)
{
    if (!_state || inCount < 0 || outCount < 0)
        return rc::INVALID_ARGUMENT;
    for (int c = 0; c < _channels; ++c) {
        _inAt[size_t(c)] = in[c];
        _outAt[size_t(c)] = out[c];
    }
    return process(inCount, outCount);
}
