#pragma once
// A player whose track streams fail their disk reads while the test says so, and the
// factory that gives a base engine such players.

#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/stream/TrackStream.h"

#include "basic/resultcodes.h"

#include <atomic>

namespace playertest {

struct FailSwitch {
    std::atomic<bool> failing{false};
    std::atomic<int> track{-1}; // the track index that fails; -1 every track
};

class FailingTrackStream : public BufferedTrackStream {
public:
    FailingTrackStream(ref_ptr<TrackDoc> track, AudioEngine *engine, int64_t ring, FailSwitch *sw, int index)
        : BufferedTrackStream(track, engine, ring), _switch(sw), _index(index)
    {
    }
    int read(SampleBuffer &dst, int offset, LocatorPos position, int count) override
    {
        if (_switch->failing.load() && (_switch->track.load() < 0 || _switch->track.load() == _index))
            return rc::TRACK_SHORT;
        return BufferedTrackStream::read(dst, offset, position, count);
    }

private:
    FailSwitch *_switch;
    int _index;
};

class FailingPlayer : public RealtimeEngine {
public:
    FailingPlayer(BaseEngine *base, FailSwitch *sw) : RealtimeEngine(base), _switch(sw) {}
    AudioSourceStream *createTrackStream(ref_ptr<TrackDoc> track) override
    {
        const int index = Arrangement() ? Arrangement()->indexOfTrack(track) : _made;
        _made += 1;
        return new FailingTrackStream(track, this, base()->DeviceConfig().playbackBufSize, _switch, index);
    }

private:
    FailSwitch *_switch;
    int _made = 0;
};

inline BaseEngine::EngineFactory failingPlayers(FailSwitch *sw)
{
    return [sw](BaseEngine *base, int) -> RealtimeEngine * { return new FailingPlayer(base, sw); };
}

} // namespace playertest
