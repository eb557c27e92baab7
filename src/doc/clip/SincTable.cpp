/*
 * Computes the interpolation weights once and hands out the shared table by reference.
 */
#include "doc/clip/SincTable.h"

#include <cmath>
#include <numbers>

SincTable buildSincTable(double cutoff)
{
    SincTable table{};
    for (int a = 0; a <= 32; ++a) {
        SincRow &row = table[std::size_t(a)];
        row.fill(0.0f);
        // The end phases are exact unit steps, so a position on a whole frame returns that frame
        // unaltered.
        if (a == 0) {
            row[3] = 1.0f;
            continue;
        }
        if (a == 32) {
            row[4] = 1.0f;
            continue;
        }
        const double b = a / 32.0 - 1.0;
        double v[8];
        double sum = 0;
        for (int t = 0; t < 8; ++t) {
            // The tap's distance from the read position, times pi. At phase 16, taps 3 and 4 lie
            // half a frame either side and weigh the same.
            const double c = (t - 4 - b) * std::numbers::pi;
            const double w = 0.52 + 0.48 * std::cos(c / 4);
            v[t] = c == 0 ? w : w * std::sin(c * cutoff) / c;
            sum += v[t];
        }
        // Dividing by the sum keeps a constant signal at its level in every phase.
        for (int t = 0; t < 8; ++t)
            row[std::size_t(t)] = float(v[t] / sum);
    }
    return table;
}

namespace {
const SincTable g_table = buildSincTable(1.0);
}

const SincTable &sincTable()
{
    return g_table;
}
