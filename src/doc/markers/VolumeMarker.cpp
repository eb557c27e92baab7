#include "doc/markers/VolumeMarker.h"

#include "basic/xml/Output.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFloor = 0.02; // below it the logarithmic curve turns linear

double curve(int type, double g0, double g1, double f)
{
    switch (type) {
    case 0:
        return g0 + (g1 - g0) * f;
    case 2:
        return g1 + (g0 - g1) * (1 - f) * (1 - f);
    case 3:
        return g0 + (g1 - g0) * f * f;
    case 4: {
        const double r = (1 - f) * (1 - f);
        return g1 + (g0 - g1) * r * r;
    }
    case 5:
        return g0 + (g1 - g0) * f * f * f * f;
    case 6:
        return g0 + (g1 - g0) * (1 - std::cos(M_PI * f)) / 2;
    case 7:
        return g0 + (g1 - g0) * f * f * f;
    case 8:
        return g1 + (g0 - g1) * (1 - f) * (1 - f) * (1 - f);
    default:
        return g0;
    }
}

double stretched(double f, double s)
{
    if (s == 0)
        return f;
    const double e = 1 + 2 * std::fabs(s);
    return s > 0 ? std::pow(f, e) : 1 - std::pow(1 - f, e);
}

// The logarithmic curve; derived per evaluation, so concurrent readers share nothing.
double logarithmic(double x, double xa, double xb, double g0, double g1, double f)
{
    if (g0 <= kFloor && g1 <= kFloor)
        return g0 + (g1 - g0) * f;
    if (g0 >= kFloor && g1 >= kFloor)
        return g0 * std::pow(g1 / g0, f);
    if (g0 >= kFloor) {
        // Falling below the floor: exponential down to the knee, then a line to g1.
        const double b = kFloor / g0;
        const double k = kFloor * std::log(b);
        const double knee = std::trunc((xa * (g1 - kFloor) + xb * k) / ((g1 - kFloor) + k) + 0.5);
        if (x < knee)
            return g0 * std::pow(b, (x - xa) / (knee - xa));
        if (knee >= xb)
            return kFloor;
        return kFloor + (x - knee) * (g1 - kFloor) / (xb - knee);
    }
    // Rising above the floor: a line up to the knee, then exponential to g1.
    const double b = g1 / kFloor;
    const double k = kFloor * std::log(b);
    const double knee = std::trunc((xb * (g0 - kFloor) - xa * k) / ((g0 - kFloor) - k) + 0.5);
    if (x <= knee) {
        if (knee <= xa)
            return g0;
        return g0 + (x - xa) * (kFloor - g0) / (knee - xa);
    }
    return kFloor * std::pow(b, (x - knee) / (xb - knee));
}

} // namespace

VolumeMarker *VolumeMarker::copy() const
{
    auto *m = new VolumeMarker(_locator, _gain, _type);
    m->_stretchHor = _stretchHor;
    m->_stretchVer = _stretchVer;
    return m;
}

void VolumeMarker::write(XML::Output &out) const
{
    out.BeginElement("VolumeMarker");
    out.WriteElement("Locator", _locator);
    out.WriteElement("Gain", double(_gain));
    out.WriteElement("Type", _type);
    if (_stretchHor != 0)
        out.WriteElement("StretchHor", double(_stretchHor));
    if (_stretchVer != 0)
        out.WriteElement("StretchVer", double(_stretchVer));
    out.EndElement();
}

float VolumeMarker::valueAt(const VolumeMarker *next, int32_t x) const
{
    const double xa = _locator, xb = next->_locator;
    const double g0 = _gain, g1 = next->_gain;
    double f = (double(x) - xa) / (xb - xa);
    f = stretched(f, _stretchHor);
    double v = _type == CurveLogarithmic ? logarithmic(x, xa, xb, g0, g1, f) : curve(_type, g0, g1, f);
    if (_stretchVer != 0 && g0 != g1) {
        double r = (v - g0) / (g1 - g0);
        // The stretch shapes the fraction of the way covered; outside [0, 1] it stays.
        if (r >= 0 && r <= 1)
            r = stretched(r, _stretchVer);
        v = g0 + (g1 - g0) * r;
    }
    return float(v);
}

int VolumeMarker::apply(const VolumeMarker *next, int32_t start, int32_t count, float *const *buffer, int32_t offset,
                        int channels, float maxGain) const
{
    if (count <= 0)
        return 0;
    if (_gain == next->_gain) {
        const float factor = _gain < 0 ? 0.0f : std::min(_gain, maxGain);
        if (factor == 1.0f)
            return 0;
        for (int c = 0; c < channels; ++c) {
            float *p = buffer[c] + offset;
            for (int32_t i = 0; i < count; ++i)
                p[i] *= factor;
        }
        return 0;
    }
    if (!isKnownCurveType(_type))
        return -950;
    // The factors of a stretch go into a small array first, then each channel is scaled by
    // it in one straight pass: both loops vectorise, where one loop over frames with the
    // channels inside ran a scalar step per sample.
    constexpr int32_t kChunk = 256;
    float factors[kChunk];
    const bool linear = _type == CurveLinear && _stretchHor == 0 && _stretchVer == 0;
    const double h = linear ? (double(next->_gain) - _gain) / (double(next->_locator) - _locator) : 0.0;
    const double f0 = linear ? _gain + (double(start) - _locator) * h : 0.0;
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = std::min(kChunk, count - done);
        if (linear) {
            // Computed from the start each time: no drift over hour-long segments.
            for (int32_t i = 0; i < n; ++i)
                factors[i] = std::clamp(float(f0 + h * double(done + i)), 0.0f, maxGain);
        } else {
            for (int32_t i = 0; i < n; ++i)
                factors[i] = std::clamp(valueAt(next, start + done + i), 0.0f, maxGain);
        }
        for (int c = 0; c < channels; ++c) {
            float *p = buffer[c] + offset + done;
            for (int32_t i = 0; i < n; ++i)
                p[i] *= factors[i];
        }
    }
    return 0;
}
