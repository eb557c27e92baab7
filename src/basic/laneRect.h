#pragma once
// Dividing a view rectangle into equal lanes (the rows of the waveform channels, the
// tracks of a strip).

#include <QRect>

// The index-th of count equal lanes of rect with spacing between them, split along the
// width when horizontal, else along the height. Lanes that do not fit with their spacing
// get a smaller spacing; with fewer pixels than lanes each lane is one line.
QRect laneRect(const QRect &rect, int index, int count, int spacing, bool horizontal);
