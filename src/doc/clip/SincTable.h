#pragma once
// The 8-tap windowed-sinc interpolator of pitched region reads: 33 phases, the last one a
// unit step ahead, so a phase and its successor can be blended without a bounds test.

#include <array>

using SincRow = std::array<float, 8>;
using SincTable = std::array<SincRow, 33>;

SincTable buildSincTable(double cutoff);
// Built during static initialisation, never on the audio thread.
const SincTable &sincTable();
