/*
 * Drives an engine's audio callback without hardware, and holds the buffer size rules and the hook
 * that chooses the default device. A stream goes through open, which allocates one array per
 * channel, then start, then pump calls that copy input in, run the callback, copy output out and
 * move the clock. The pumps come from the caller or, when free-running, from a thread that start
 * creates and close joins.
 */
#include "engine/device/AudioStreamDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

NullStreamDevice::NullStreamDevice(int inputChannels, int outputChannels)
    : _maxIn(std::max(inputChannels, 0)), _maxOut(std::max(outputChannels, 0))
{
}

NullStreamDevice::~NullStreamDevice()
{
    close();
}

QString NullStreamDevice::deviceName(int device)
{
    return device == 0 ? QStringLiteral("null") : QString();
}

int NullStreamDevice::isFormatSupported(const Params &p)
{
    // PortAudio's answers: invalid device -9996, invalid channel count -9998.
    if (p.outputDevice != 0 || (p.inputChannels > 0 && p.inputDevice != 0))
        return -9996;
    if (p.outputChannels < 1 || p.outputChannels > _maxOut || p.inputChannels < 0 || p.inputChannels > _maxIn)
        return -9998;
    if (!(p.sampleRate > 0))
        return -9997;
    return 0;
}

int NullStreamDevice::open(const Params &p, Callback callback, void *user)
{
    if (_open)
        return -9986; // stream already open: PortAudio's "bad stream pointer" stands in
    if (const int rc = isFormatSupported(p))
        return rc;
    _params = p;
    _callback = callback;
    _user = user;
    // Allocates at least one frame per channel, even for a requested size of 0.
    const int frames = std::max(p.framesPerBuffer, 1);
    _in = std::make_unique<std::unique_ptr<float[]>[]>(std::size_t(std::max(p.inputChannels, 1)));
    _out = std::make_unique<std::unique_ptr<float[]>[]>(std::size_t(p.outputChannels));
    _inPtrs = std::make_unique<const float *[]>(std::size_t(std::max(p.inputChannels, 1)));
    _outPtrs = std::make_unique<float *[]>(std::size_t(p.outputChannels));
    for (int c = 0; c < p.inputChannels; ++c) {
        _in[std::size_t(c)] = std::make_unique<float[]>(std::size_t(frames));
        _inPtrs[std::size_t(c)] = _in[std::size_t(c)].get();
    }
    for (int c = 0; c < p.outputChannels; ++c) {
        _out[std::size_t(c)] = std::make_unique<float[]>(std::size_t(frames));
        _outPtrs[std::size_t(c)] = _out[std::size_t(c)].get();
    }
    // The clock restarts with every open, so times from an earlier stream do not carry over.
    _time.store(0.0);
    _open = true;
    _started = false;
    return 0;
}

int NullStreamDevice::start()
{
    if (!_open)
        return -9988;
    _started = true;
    if (_freeRunning) {
        _pumping.store(true);
        // Passing no arrays means silence in and output left in the device's own buffers. The loop
        // ends only when close clears _pumping.
        _thread = std::thread([this] {
            while (_pumping.load())
                pump(nullptr, 0, nullptr);
        });
    }
    return 0;
}

bool NullStreamDevice::close()
{
    // The thread is joined before the stream state is cleared, so its last callback has returned
    // by the time close does. The destructor calls close too, since destroying a joinable
    // std::thread terminates the program.
    if (_thread.joinable()) {
        _pumping.store(false);
        _thread.join();
    }
    _open = false;
    _started = false;
    _callback = nullptr;
    return false;
}

bool NullStreamDevice::latencies(double &in, double &out)
{
    if (!_open)
        return false;
    in = 0.0;
    // One buffer, matching the dac time in pump: 480 frames at 48000 Hz give 0.01 s.
    out = double(_params.framesPerBuffer) / _params.sampleRate;
    return true;
}

void NullStreamDevice::loseCycle()
{
    if (_open && _started)
        _time.store(_time.load() + double(_params.framesPerBuffer) / _params.sampleRate);
}

bool NullStreamDevice::pump(const float *const *input, int inputChannels, float **output, int shorter)
{
    // Loaded once into a local, so a close between the check and the call cannot turn the pointer
    // null.
    const Callback callback = _callback.load();
    if (!_open || !_started || !callback)
        return false;
    // Only a value from 1 to one below the buffer size shortens the block; with a buffer of 512,
    // 100 gives 100 frames, while 0 or 600 gives 512.
    const int frames = shorter > 0 && shorter < _params.framesPerBuffer ? shorter : _params.framesPerBuffer;
    for (int c = 0; c < _params.inputChannels; ++c) {
        float *dst = _in[std::size_t(c)].get();
        if (input && c < inputChannels && input[c])
            std::memcpy(dst, input[c], sizeof(float) * std::size_t(frames));
        else
            std::fill(dst, dst + frames, 0.0f);
    }
    // The output latency of one buffer: what is computed now is heard one buffer later.
    const double dac = _time.load() + double(frames) / _params.sampleRate;
    callback(_params.inputChannels > 0 ? _inPtrs.get() : nullptr, _outPtrs.get(), frames, dac, 0, _user);
    if (output)
        for (int c = 0; c < _params.outputChannels; ++c)
            if (output[c])
                std::memcpy(output[c], _out[std::size_t(c)].get(), sizeof(float) * std::size_t(frames));
    // The clock moves by the frames delivered, and only after the callback has run, so consecutive
    // dac times join without a gap even after a shorter block.
    _time.store(_time.load() + double(frames) / _params.sampleRate);
    if (_after)
        _after(_afterUser);
    return true;
}

int asioFramesPerBuffer(double rate, double outputLatency, double inputLatency, bool inputDisabled)
{
    // At 48000 Hz with 0.01 s output and 0.02 s input latency this gives 960 frames, or 480 with
    // input disabled; 0.001 s would give 48 and is raised to 64.
    const double latency = inputDisabled ? outputLatency : std::max(outputLatency, inputLatency);
    const int frames = int(rate * latency + 0.5);
    return std::max(frames, 64);
}

int multimediaFramesPerBuffer(int requested)
{
    return std::max(requested, 512);
}

namespace {

std::unique_ptr<AudioStreamDevice> (*g_defaultStreamDevice)() = nullptr;

} // namespace

std::unique_ptr<AudioStreamDevice> makeDefaultStreamDevice()
{
    // Without an installed factory the program gets a null device with two inputs and two outputs.
    return g_defaultStreamDevice ? g_defaultStreamDevice() : std::make_unique<NullStreamDevice>();
}

void setDefaultStreamDevice(std::unique_ptr<AudioStreamDevice> (*make)())
{
    g_defaultStreamDevice = make;
}
