#pragma once
// The program's log as seen from inside a format plug-in. The program hands its log over
// through "setAudioFormatLog" when it loads the plug-in; before that (or in a program that
// does not hand it over) the lines are dropped.

void pluginLog(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
