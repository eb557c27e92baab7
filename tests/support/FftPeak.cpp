/*
 * Transforms a copy of the samples with an in-place radix-2 FFT and turns the strongest bin's
 * index into hertz, in steps of rate / n.
 */
#include "FftPeak.h"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace rmtest {

double peakFrequency(const float *x, int n, double rate)
{
    std::vector<std::complex<double>> a(x, x + n);
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being exchanged back.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= n; len <<= 1) {
        const std::complex<double> wl = std::polar(1.0, -2 * M_PI / len);
        for (int i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (int k = 0; k < len / 2; ++k, w *= wl) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    // Bin 0, the constant offset, is left out; for real input the bins above n / 2 mirror the
    // lower ones.
    int best = 1;
    for (int k = 1; k < n / 2; ++k)
        if (std::abs(a[k]) > std::abs(a[best]))
            best = k;
    return best * rate / n;
}

} // namespace rmtest
