#pragma once
// Sample positions as clock text in the global time display mode, and back.

#include "basic/types.h"

#include <QChar>
#include <QString>

enum TimeMode {
    TimeModeClock = 0,   // h:mm:ss.zzz
    TimeModeSamples = 1, // plain sample count
    TimeModeFrames = 2,  // h:mm:ss'ff.hh (frames and hundredths of a frame)
};

// The display state the application sets from its settings and the clock's switch. Any
// mode other than 1 and 2 shows clock time.
int timeMode();
void setTimeMode(int mode);
float framesPerSecond();
void setFramesPerSecond(float fps);
QChar frameSeparator();
void setFrameSeparator(QChar separator);

// A position as text. rate <= 0 means the configured sample rate. fixedWidth pads hours
// and sample counts for clocks whose width must not jump. Fields never show a rounded-up
// value of their full range (".1000", "'25.00" at 25 fps): the carry goes into the next
// field.
QString formatTime(LocatorPos pos, int rate = 0, bool fixedWidth = false);

// The inverse, in the current mode; pieces that do not parse count as 0. A sign belongs in
// front of the whole text and applies to all of it; a piece with a sign of its own does not
// parse. The result is limited to +-maxTimeLength at that rate, so no text can wrap into a
// wrong position.
LocatorPos parseTime(const QString &text, int rate = 0);
