#pragma once
// A device that runs the probes around every callback of the device it wraps, so that only
// the engine's callback is counted, not what the device layer's thread does between two of
// them (a JACK client waits there for the server's next cycle).

#include "RtProbe.h"

#include "engine/device/AudioStreamDevice.h"

#include <atomic>
#include <memory>

namespace rtprobe {

class ProbedStreamDevice : public AudioStreamDevice {
public:
    explicit ProbedStreamDevice(std::unique_ptr<AudioStreamDevice> inner) : _inner(std::move(inner)) {}
    int deviceCount() override { return _inner->deviceCount(); }
    QString deviceName(int device) override { return _inner->deviceName(device); }
    int maxInputChannels(int device) override { return _inner->maxInputChannels(device); }
    int maxOutputChannels(int device) override { return _inner->maxOutputChannels(device); }
    int isFormatSupported(const Params &params) override { return _inner->isFormatSupported(params); }
    int bufferFrames(int requested) override { return _inner->bufferFrames(requested); }
    int open(const Params &params, Callback callback, void *user) override
    {
        _callback = callback;
        _user = user;
        return _inner->open(params, &ProbedStreamDevice::probed, this);
    }
    int start() override { return _inner->start(); }
    bool close() override { return _inner->close(); }
    bool isOpen() const override { return _inner->isOpen(); }
    bool isActive() override { return _inner->isActive(); }
    double time() override { return _inner->time(); }
    bool latencies(double &in, double &out) override { return _inner->latencies(in, out); }

    // What the callbacks did, all together; read once the stream is closed.
    Counts total;
    std::atomic<int> callbacks{0};

private:
    static void probed(const float *const *in, float **out, int frames, double dacTime, unsigned flags, void *user)
    {
        auto *self = static_cast<ProbedStreamDevice *>(user);
        {
            Scope scope;
            self->_callback(in, out, frames, dacTime, flags, self->_user);
            self->total += scope.counts();
        }
        self->callbacks.fetch_add(1, std::memory_order_relaxed);
    }

    std::unique_ptr<AudioStreamDevice> _inner;
    Callback _callback = nullptr;
    void *_user = nullptr;
};

} // namespace rtprobe
