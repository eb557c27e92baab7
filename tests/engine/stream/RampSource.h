#pragma once
// A source stream whose every sample is its own position (channel c adds c * 0.25), so a
// test sees exactly which position each frame of a ring came from.

#include "basic/resultcodes.h"
#include "engine/stream/AudioStream.h"

#include <QMutexLocker>

#include <functional>

class RampSource : public AudioSourceStream {
public:
    explicit RampSource(int channels = 2) : AudioSourceStream(nullptr), _channels(channels) {}

    int Channels() override { return _channels; }
    int read(SampleBuffer &dst, int offset, LocatorPos position, int count) override
    {
        QMutexLocker lock(&mutex());
        if (duringRead) {
            auto hook = std::move(duringRead);
            duringRead = nullptr;
            hook();
        }
        if (failAt >= 0 && position <= failAt && failAt < position + count)
            return rc::NO_SOURCE;
        for (int c = 0; c < dst.Channels(); ++c)
            for (int i = 0; i < count; ++i)
                dst.channel(c)[offset + i] = float(position + i) + 0.25f * float(c);
        reads += 1;
        return 0;
    }

    static float expected(LocatorPos position, int channel = 0) { return float(position) + 0.25f * float(channel); }

    std::function<void()> duringRead; // runs once, inside the next read
    LocatorPos failAt = -1;           // a read covering this position fails
    int reads = 0;

private:
    int _channels;
};
