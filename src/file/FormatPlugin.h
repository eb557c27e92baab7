#pragma once
// The entry points of a format plug-in (a shared library in the program directory).
//
//   extern "C" AudioFormat *getAudioFormat(int index);
//     the plug-in's format record for index 0, 1, 2, ..., null when there are no more.
//     The program copies each record; the copies' create functions point into the library,
//     which therefore stays loaded while the factory lives.
//
//   extern "C" void setAudioFormatLog(FormatLogFunc log);   (optional)
//     gives the plug-in the program's log, so that what a plug-in notices about a file
//     (a damaged header, a shortfall) lands in the same log as the program's own lines.

#include "file/AudioFormat.h"

using GetAudioFormatFunc = AudioFormat *(*)(int index);
using FormatLogFunc = void (*)(const char *line);
using SetAudioFormatLogFunc = void (*)(FormatLogFunc log);

#define RM_FORMAT_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

inline constexpr const char *kGetAudioFormatSymbol = "getAudioFormat";
inline constexpr const char *kSetAudioFormatLogSymbol = "setAudioFormatLog";
