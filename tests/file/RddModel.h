#pragma once
// An independent model of a display-data file, computed from whole sample arrays rather than
// by feeding: per level and channel the min/max of consecutive runs of 64 values.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rddmodel {

inline int16_t q16(double x)
{
    double d = std::trunc(x * 32768.0);
    return int16_t(std::clamp(d, -32768.0, 32767.0));
}

// levels[k][c]: the values (min, max, min, max, ...) of channel c on level k.
using Levels = std::vector<std::vector<std::vector<int16_t>>>;

inline Levels pyramid(const std::vector<std::vector<float>> &channels)
{
    Levels levels;
    const size_t C = channels.size();
    if (C == 0)
        return levels;
    // Level 0 from the samples.
    std::vector<std::vector<double>> input(C);
    for (size_t c = 0; c < C; ++c)
        input[c].assign(channels[c].begin(), channels[c].end());
    for (;;) {
        std::vector<std::vector<int16_t>> level(C);
        for (size_t c = 0; c < C; ++c) {
            for (size_t i = 0; i < input[c].size(); i += 64) {
                size_t e = std::min(input[c].size(), i + 64);
                auto [mn, mx] = std::minmax_element(input[c].begin() + i, input[c].begin() + e);
                level[c].push_back(q16(*mn));
                level[c].push_back(q16(*mx));
            }
        }
        levels.push_back(level);
        // The next coarser level exists once this one took a complete run of 64 values.
        if (input[0].size() < 64)
            break;
        std::vector<std::vector<double>> next(C);
        for (size_t c = 0; c < C; ++c)
            for (int16_t v : level[c])
                next[c].push_back(v / 32768.0);
        input = std::move(next);
    }
    return levels;
}

inline void put32(QByteArray &b, int32_t v)
{
    char t[4];
    qToLittleEndian<int32_t>(v, t);
    b.append(t, 4);
}

inline QByteArray fileBytes(const std::vector<std::vector<float>> &channels)
{
    const Levels levels = pyramid(channels);
    const int C = int(channels.size());
    QByteArray b;
    put32(b, 24);
    put32(b, 0x52444446);
    put32(b, 0x00010001);
    put32(b, 64);
    put32(b, C);
    put32(b, levels.empty() ? 0 : int32_t(levels[0][0].size() * C));
    for (const auto &level : levels) {
        for (size_t i = 0; i < level[0].size(); i += 2) {
            for (int c = 0; c < C; ++c) {
                char t[4];
                qToLittleEndian<int16_t>(level[c][i], t);
                qToLittleEndian<int16_t>(level[c][i + 1], t + 2);
                b.append(t, 4);
            }
        }
    }
    return b;
}

} // namespace rddmodel
