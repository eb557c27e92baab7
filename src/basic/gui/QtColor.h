#pragma once
// The documents' and settings' colours (ArgbColor) as Qt paints them, and back.

#include "basic/ArgbColor.h"

#include <QColor>

inline QColor toQColor(ArgbColor color)
{
    return color.isValid() ? QColor::fromRgba(color.argb()) : QColor();
}

inline ArgbColor toArgb(const QColor &color)
{
    return color.isValid() ? ArgbColor::fromArgb(color.rgba()) : ArgbColor();
}
