#pragma once
// Small helpers every layer uses.

#include <QString>

// printf-style text of any length (the arguments follow C-locale printf rules, so numbers
// never carry a decimal comma). Safe to call from any thread.
QString formatMessage(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// value limited to lower..upper.
int clamp(int lower, int value, int upper);

// Bytes per sample of an audio format's sample-format code: 0 -> 1, 1 -> 2, 2 -> 3, else 4.
int sampleFormatBytes(int sampleFormat);

// True when start <= pos <= start + length (the end is included).
bool inRange(int start, int length, int pos);
