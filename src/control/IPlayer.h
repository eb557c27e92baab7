#pragma once
// The playback requests of the box control, as the time view controls make them. The box
// control implements it; the controls hold a plain pointer and never own the player.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"

class ArrangerDoc;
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

// What the player plays: a clip, an arrangement, or nothing (both empty).
struct PlayingDoc {
    ref_ptr<ClipDoc> clip;
    ref_ptr<ArrangerDoc> arrangement;

    bool empty() const { return !clip && !arrangement; }
};

class IPlayer {
public:
    virtual ~IPlayer() = default;

    // Stops the engine, sets the clip and plays it from start under the settings; 0 or the
    // engine's failure code.
    virtual int playClip(ref_ptr<ClipDoc> clip, LocatorPos start, LoopSettings &settings) = 0;
    // The same for the bound arrangement.
    virtual int playArranger(LocatorPos start, LoopSettings &settings) = 0;
    // Stores (mode - 1) mod 3 + 1; 1 is normal speed. 0, or -971 for a mode below 1.
    virtual int setSpeedMode(int mode) = 0;
    // Ends playback (and any recording); playState() gives 0 afterwards. 0 or the engine's
    // failure code.
    virtual int stop(bool flag) = 0;
    // The play position last taken from the engine while playing.
    virtual LocatorPos playPosition() = 0;
    // The play range mode of the playing engine, from the last LoopSettings.
    virtual int LoopMode() = 0;
    virtual int speedMode() = 0;
    // 0 idle, 1 playing, 3 busy (treated like playing).
    virtual int playState() = 0;
    virtual PlayingDoc playingDoc() = 0;
    // The realtime engine that plays; the controls move its locator and ranges while playing.
    virtual UIRealtimeEngineInterface *Engine() = 0;
};
