#pragma once
// The master level widgets of the box form: the output meter with its peak read-out, and
// the master gain slider and field over the output gain of the audio configuration. The
// box controller runs them on its form; a tool without a box runs them on a bare form.

#include <QString>

class MTBoxBase;
class QPushButton;
class UIRealtimeEngineInterface;

namespace masterlevels {

// "%1dB": no decimals at or beyond 10 dB either way, else one.
QString peakText(double dB);
// The read-out shows dB, red at 0 dB or more; rewritten only when its text changes.
void showPeak(QPushButton *button, double dB);
// One tick: the meter from the engine's output levels (repainting only what changed) and
// the read-out from the loudest channel's maximum since the last reset.
void showOutputLevels(MTBoxBase &form, UIRealtimeEngineInterface *engine);
// "%1dB" with one decimal.
QString gainText(double gain);
// The slider at value: the output gain and the field follow; the gain set is returned.
double gainFromSlider(MTBoxBase &form, int value);
// The field's text: its leading number in dB (a decimal comma and a trailing "dB" taken)
// sets the output gain, clamped to 0..16, and puts the slider there without its signal;
// the gain asked for is returned in wanted. Text without a number changes nothing and the
// field shows the gain again: false then.
bool gainFromText(MTBoxBase &form, const QString &text, double &wanted);
// The slider's value for a gain in its orientation, clamped to its range.
int sliderValue(const MTBoxBase &form, double gain);

} // namespace masterlevels
