#pragma once
// One channel's meter reading, as the level getters hand it out.

#include <vector>

struct LevelInfo {
    double level = 0.0;
    double maximum = 0.0; // since the last margin reset
    double hold = 0.0;

    bool operator==(const LevelInfo &) const = default;
};

using LevelInfos = std::vector<LevelInfo>;
