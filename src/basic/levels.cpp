#include "basic/levels.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kDbPerNeper = 8.685889638065037; // 20 / ln 10
}

double linearToDb(float x)
{
    if (!(x > 1e-10f))
        return -192.0;
    // The logarithm passes through single precision on purpose: meters and stored dB texts
    // were always computed this way, and changing it would move values by a few 1e-7 dB.
    return double(float(std::log(double(x)))) * kDbPerNeper;
}

float dbToLinear(double db)
{
    return float(std::pow(10.0, db / 20.0));
}

int gainToFaderPos(double gain)
{
    if (!(gain > 0.0)) // negative and NaN count as silence
        return 10000;
    if (gain > 1.0) {
        // Beyond any sensible gain the position would leave int; 1e300 still gives a
        // finite, representable value.
        if (gain > 1e300)
            gain = 1e300;
        return int(2000.0 - std::log(gain) * 2000.0 / std::log(4.0) + 0.5);
    }
    return int(10000.0 - std::sqrt(gain) * 8000.0 + 0.5);
}

double faderPosToGain(int pos)
{
    if (pos < 2000)
        return std::pow(4.0, double(2000 - pos) / 2000.0);
    // Squaring would turn positions below the fader's end into audible gains again.
    if (pos >= 10000)
        return 0.0;
    const double v = double(10000 - pos) / 8000.0;
    return v * v;
}

int gainToInt5000(double gain)
{
    const double scaled = gain * 5000.0;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (scaled <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(std::lround(scaled)); // halves away from zero
}

double int5000ToGain(int value)
{
    return value / 5000.0;
}
