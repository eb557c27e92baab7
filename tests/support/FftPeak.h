#pragma once
// Pitch checks in audio tests: the frequency of the strongest bin of a power-of-two FFT.

namespace rmtest {
double peakFrequency(const float *samples, int n, double rate);
}
