#pragma once
// A player that records the requests of the time view controls and plays back what the
// test sets.

#include "control/IPlayer.h"
#include "doc/clip/ClipDoc.h"

#include <vector>

namespace guitest {

struct FakePlayer : IPlayer {
    UIRealtimeEngineInterface *Engine() override { return nullptr; }
    int LoopMode() override { return loopMode; }
    int playClip(ref_ptr<ClipDoc> clip, LocatorPos start, LoopSettings &settings) override
    {
        plays.push_back({start, settings});
        if (playResult != 0)
            return playResult;
        loopMode = settings.mode;
        state = 1;
        return 0;
    }
    int playArranger(LocatorPos start, LoopSettings &settings) override
    {
        plays.push_back({start, settings});
        if (playResult != 0)
            return playResult;
        loopMode = settings.mode;
        state = 1;
        return 0;
    }
    // The time view controls never ask; holding the clip here would keep it past its factory.
    PlayingDoc playingDoc() override { return {}; }
    LocatorPos playPosition() override { return position; }
    int playState() override { return state; }
    int setSpeedMode(int mode) override
    {
        if (mode < 1)
            return -971;
        speed = (mode - 1) % 3 + 1;
        return 0;
    }
    int speedMode() override { return speed; }
    int stop(bool flag) override
    {
        stops.push_back(flag);
        state = 0;
        return 0;
    }

    struct Play {
        LocatorPos start;
        LoopSettings settings;
    };
    std::vector<Play> plays;
    std::vector<bool> stops;
    int loopMode = 0;
    LocatorPos position = 0;
    int state = 0;
    int speed = 2;
    int playResult = 0; // what playClip answers; non-zero leaves the player stopped
};

} // namespace guitest
