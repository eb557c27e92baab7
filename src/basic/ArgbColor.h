#pragma once
// A colour as the documents and the settings keep it: eight bits each of alpha, red, green
// and blue (what their files store), or no colour at all. It needs no window system; the
// window layer turns it into a QColor and back (basic/gui/QtColor.h).

#include <cstdint>

class ArgbColor {
public:
    // No colour. Its value reads as opaque black, as an invalid QColor's does.
    constexpr ArgbColor() = default;
    constexpr ArgbColor(int red, int green, int blue, int alpha = 255)
        : _argb(uint32_t(alpha & 0xff) << 24 | uint32_t(red & 0xff) << 16 | uint32_t(green & 0xff) << 8 |
                uint32_t(blue & 0xff)),
          _valid(true)
    {
    }

    static constexpr ArgbColor fromArgb(uint32_t argb)
    {
        return ArgbColor(int(argb >> 16 & 0xff), int(argb >> 8 & 0xff), int(argb & 0xff), int(argb >> 24));
    }
    // The alpha byte of rgb is ignored: the colour is opaque.
    static constexpr ArgbColor fromRgb(uint32_t rgb) { return fromArgb(rgb | 0xff000000u); }

    constexpr bool isValid() const { return _valid; }
    constexpr uint32_t argb() const { return _argb; }
    // Opaque: the alpha byte set.
    constexpr uint32_t rgb() const { return _argb | 0xff000000u; }
    constexpr int red() const { return int(_argb >> 16 & 0xff); }
    constexpr int green() const { return int(_argb >> 8 & 0xff); }
    constexpr int blue() const { return int(_argb & 0xff); }
    constexpr int alpha() const { return int(_argb >> 24); }

    constexpr bool operator==(const ArgbColor &) const = default;

private:
    uint32_t _argb = 0xff000000u;
    bool _valid = false;
};
