#pragma once
// One envelope node. Between two nodes the value follows the curve type of the left node,
// shaped by its horizontal and vertical stretch.

#include <cstdint>

namespace XML {
class Output;
}

enum CurveType {
    CurveLinear = 0,
    CurveLogarithmic = 1,
    CurveCosine = 6,
    CurveTypeCount = 9, // 0 to 8 are known; any other type fails with -950 when applied
};

inline bool isKnownCurveType(int type)
{
    return type >= 0 && type < CurveTypeCount;
}

class VolumeMarker {
public:
    VolumeMarker() = default;
    VolumeMarker(int32_t locator, float gain, int32_t type) : _locator(locator), _type(type), _gain(gain) {}

    int _setLocator(int32_t pos)
    {
        _locator = pos;
        return 0;
    }
    int setGain(float gain)
    {
        _gain = gain;
        return 0;
    }
    int setType(int32_t type)
    {
        _type = type;
        return 0;
    }
    int setStretchHor(float s)
    {
        _stretchHor = s;
        return 0;
    }
    int setStretchVer(float s)
    {
        _stretchVer = s;
        return 0;
    }

    int32_t Locator() const { return _locator; }
    int32_t Type() const { return _type; }
    float Gain() const { return _gain; }
    float StretchHor() const { return _stretchHor; }
    float StretchVer() const { return _stretchVer; }

    VolumeMarker *copy() const;
    void write(XML::Output &out) const;

    // The curve from this node to next at position x (x within [this, next)).
    float valueAt(const VolumeMarker *next, int32_t x) const;
    // Multiplies count frames from offset of the first channels arrays, frame offset + i
    // belonging to position start + i, each factor clamped to [0, maxGain]. -950 for an
    // unknown curve type between different gains; frames stay unchanged then.
    int apply(const VolumeMarker *next, int32_t start, int32_t count, float *const *buffer, int32_t offset,
              int channels, float maxGain) const;

private:
    int32_t _locator = 0;
    int32_t _type = 0;
    float _gain = 1.0f;
    float _stretchHor = 0.0f;
    float _stretchVer = 0.0f;
};
