#pragma once
// Level laws shared by faders, meters, dialogs and documents. A gain is a linear factor,
// 1.0 being unity.

// 20*log10(x); -192.0 for x <= 1e-10 (and for NaN), the floor every meter shows as silence.
double linearToDb(float x);
// 10^(dB/20).
float dbToLinear(double db);

// The fader law: positions 0..10000, 2000 at unity, higher positions quieter. Gain 4 (+12 dB)
// is position 0; louder gains give negative positions, which the caller may clamp.
int gainToFaderPos(double gain);
// The inverse; positions at or past 10000 are silence.
double faderPosToGain(int pos);

// A gain as an integer with 5000 = 1.0 (the form sliders and some files use).
int gainToInt5000(double gain);
double int5000ToGain(int value);
