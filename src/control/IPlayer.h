#pragma once
// The playback requests of the box control, as the time view controls make them. The box
// control implements it; the controls hold a plain pointer and never own the player.

#include "basic/ref_ptr.h"
#include "basic/types.h"

class ClipDoc;
class UIRealtimeEngineInterface;

// One play request. loopStart/loopLength become the engine's inner range,
// rangeStart/rangeLength its outer range; mode is a play range mode (0 outer range,
// 3 inner range repeated, 4 outer range without the inner range, repeated).
struct LoopSettings {
    int mode = 0;
    LocatorPos loopStart = 0;
    LocatorDiff loopLength = 0;
    LocatorPos rangeStart = 0;
    LocatorDiff rangeLength = 0;

    bool operator==(const LoopSettings &) const = default;
};

class IPlayer {
public:
    virtual ~IPlayer() = default;

    // The realtime engine that plays; the controls move its locator and ranges while playing.
    virtual UIRealtimeEngineInterface *Engine() = 0;
    // The play range mode of the playing engine, from the last LoopSettings.
    virtual int LoopMode() = 0;
    // Stops the engine, sets the clip and plays it from start under the settings; 0 or the
    // engine's failure code.
    virtual int playClip(ref_ptr<ClipDoc> clip, LocatorPos start, LoopSettings &settings) = 0;
    // The play position last taken from the engine while playing.
    virtual LocatorPos playPosition() = 0;
    // 0 idle, 1 playing, 3 busy (treated like playing).
    virtual int playState() = 0;
    // Stores (mode - 1) mod 3 + 1; 1 is normal speed.
    virtual void setSpeedMode(int mode) = 0;
    virtual int speedMode() = 0;
    // Ends playback (and any recording); playState() gives 0 afterwards.
    virtual void stop(bool flag) = 0;
};
