#pragma once
// Offline render fixtures: a record stream that keeps every block it is given (positions,
// counts and samples) instead of writing a file, a wait for the render thread that gives up
// after a generous deadline (a safeguard, not a measurement), and ramp WAV sources.

#include "doc/ClipTestFiles.h"

#include "basic/resultcodes.h"
#include "engine/bounce/BounceEngine.h"
#include "engine/stream/AudioDestStream.h"

#include <QThread>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace bouncetest {

struct Write {
    LocatorPos position;
    int count;
    bool operator==(const Write &o) const { return position == o.position && count == o.count; }
};

inline std::ostream &operator<<(std::ostream &os, const Write &w)
{
    return os << "{" << w.position << ", " << w.count << "}";
}

class CaptureStream : public FileRecordStream {
public:
    explicit CaptureStream(int channels) : FileRecordStream(nullptr), _channels(channels), samples(size_t(channels)) {}

    int Channels() override { return _channels; }
    int write(const SampleBuffer &src, int offset, LocatorPos position, int count) override
    {
        std::lock_guard<std::mutex> lock(m);
        writes.push_back({position, count});
        for (int c = 0; c < _channels; ++c)
            samples[size_t(c)].insert(samples[size_t(c)].end(), src.channel(c) + offset,
                                      src.channel(c) + offset + count);
        if (onWrite)
            onWrite(int(writes.size()));
        return failWith;
    }
    std::vector<Write> Writes()
    {
        std::lock_guard<std::mutex> lock(m);
        return writes;
    }

    int failWith = 0;
    std::function<void(int)> onWrite; // in the render thread, after the n-th write
    std::mutex m;
    std::vector<Write> writes;
    std::vector<std::vector<float>> samples;

private:
    int _channels;
};

// Waits until pred holds; false after a minute (a hung render, reported by the caller).
inline bool waitFor(const std::function<bool()> &pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::msleep(1);
    }
    return true;
}

inline bool waitForEnd(BounceEngine &engine)
{
    return waitFor([&] { return !engine.isRendering(); });
}

} // namespace bouncetest
