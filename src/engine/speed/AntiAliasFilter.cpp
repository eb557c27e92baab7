/*
 * Low-passes audio in place ahead of the resampler and builds the resampler's table of
 * interpolation weights. setMaxChannels has to come first, as channels without a state are left
 * unfiltered; until design accepts a cutoff, the initial coefficients pass samples through
 * unchanged.
 */
#include "engine/speed/AntiAliasFilter.h"

#include "file/SampleBuffer.h"

#include <algorithm>
#include <cmath>

void AntiAliasFilter::setMaxChannels(int channels)
{
    if (int(_state.size()) < channels)
        _state.resize(std::size_t(channels));
}

void AntiAliasFilter::design(double fc)
{
    if (fc <= 0.0 || fc == _fc)
        return;
    // Kept as given, not limited to 0.4999, so that a repeated call with the same value is
    // recognised.
    _fc = fc;
    // H(s) = 1 / (s + 1)^2 at s = K (1 - z^-1) / (1 + z^-1), K = 1 / tan(pi fc).
    const double K = 1.0 / std::tan(M_PI * std::min(fc, 0.4999));
    // For fc = 0.25, K is 1 and a0 is 4: the b weights are 0.25, 0.5, 0.25 and both a weights 0, a
    // gain of 1 at DC.
    const double a0 = (K + 1.0) * (K + 1.0);
    _b0 = 1.0 / a0;
    _b1 = 2.0 / a0;
    _b2 = 1.0 / a0;
    _a1 = 2.0 * (1.0 - K * K) / a0;
    _a2 = (K - 1.0) * (K - 1.0) / a0;
    reset();
}

void AntiAliasFilter::reset()
{
    std::fill(_state.begin(), _state.end(), State());
}

void AntiAliasFilter::process(SampleBuffer &buf, int count)
{
    const int channels = std::min(int(_state.size()), int(buf.Channels()));
    for (int c = 0; c < channels; ++c) {
        State &s = _state[std::size_t(c)];
        float *p = buf.channel(c);
        for (int i = 0; i < count; ++i) {
            // Taken before p[i] is overwritten, because the history needs the unfiltered input.
            const double x = p[i];
            const double y = _b0 * x + _b1 * s.x1 + _b2 * s.x2 - _a1 * s.y1 - _a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            p[i] = float(y);
        }
    }
}

const float (&varispeedTable())[33][8]
{
    static const auto table = [] {
        struct T {
            float w[33][8];
        } t{};
        for (int r = 0; r <= 32; ++r) {
            // Row 0 falls on frame 3, row 16 halfway to the next, and row 32 on frame 4.
            const double at = 3.0 + r / 32.0;
            double sum = 0.0;
            for (int k = 0; k < 8; ++k) {
                const double x = k - at;
                // The limit at x = 0, where the quotient would be 0/0.
                const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
                // Blackman window over the 8 taps, centred on the interpolated point.
                const double u = (x + 4.0) / 8.0;
                const double win =
                    u <= 0.0 || u >= 1.0 ? 0.0 : 0.42 - 0.5 * std::cos(2 * M_PI * u) + 0.08 * std::cos(4 * M_PI * u);
                t.w[r][k] = float(sinc * win);
                sum += sinc * win;
            }
            // Unity gain at DC.
            for (int k = 0; k < 8; ++k)
                t.w[r][k] = float(t.w[r][k] / sum);
        }
        return t;
    }();
    return table.w;
}
