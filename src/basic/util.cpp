/*
 * Formats printf-style text and answers small range and sample-size questions without shared
 * state.
 */
#include "basic/util.h"

#include <cstdarg>

QString formatMessage(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    QString text = QString::vasprintf(format, args);
    va_end(args);
    return text;
}

int clamp(int lower, int value, int upper)
{
    // The lower bound wins when the bounds are crossed: clamp(10, 5, 0) gives 10.
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

int sampleFormatBytes(int sampleFormat)
{
    switch (sampleFormat) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

// With start 10 and length 5, positions 10 to 15 match; length 0 matches start alone.
bool inRange(int start, int length, int pos)
{
    // In 64 bits: start + length of an open-ended range (INT_MAX) must not wrap negative.
    return start <= pos && static_cast<long long>(pos) <= static_cast<long long>(start) + length;
}
