// The device seam on PortAudio: one duplex stream of non-interleaved float samples. The
// library is held through the process-wide count, so the device list and the streams share
// one initialisation.

#include "sound/PortAudioDevice.h"

#include "sound/PortAudioLibrary.h"
#include "basic/log.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What the library calls back with for one stream. A stream given up (its server is gone,
// or it dropped the client while a callback hung) is never closed: a call that hung in it
// may still come back, and later calls may follow, after the device opened another stream
// or is gone itself. Its context therefore outlives the device, and tells such calls to
// play silence and end without reaching the engine.
struct StreamContext {
    AudioStreamDevice::Callback callback = nullptr;
    void *user = nullptr;
    int outputChannels = 0;
    std::atomic<bool> givenUp{false};
};

void keepForGivenUpStream(std::unique_ptr<StreamContext> context)
{
    static std::mutex mutex;
    // Never freed, and reachable: the library may use it until the process ends.
    static auto *kept = new std::vector<std::unique_ptr<StreamContext>>;
    std::lock_guard lock(mutex);
    kept->push_back(std::move(context));
}

class PortAudioDevice : public AudioStreamDevice {
public:
    PortAudioDevice() { _held = portaudio::acquire() == 0; }
    ~PortAudioDevice() override
    {
        close();
        if (_held)
            portaudio::release();
    }

    int deviceCount() override { return _held ? std::max(0, int(Pa_GetDeviceCount())) : 0; }
    QString deviceName(int device) override
    {
        const PaDeviceInfo *d = info(device);
        return d && d->name ? QString::fromUtf8(d->name) : QString();
    }
    int maxInputChannels(int device) override
    {
        const PaDeviceInfo *d = info(device);
        return d ? d->maxInputChannels : 0;
    }
    int maxOutputChannels(int device) override
    {
        const PaDeviceInfo *d = info(device);
        return d ? d->maxOutputChannels : 0;
    }

    int isFormatSupported(const Params &p) override
    {
        if (!_held)
            return int(paNotInitialized);
        PaStreamParameters in, out;
        const bool withInput = fill(p, in, out);
        return int(Pa_IsFormatSupported(withInput ? &in : nullptr, &out, p.sampleRate));
    }

    int open(const Params &p, Callback callback, void *user) override
    {
        if (!_held)
            return int(paNotInitialized);
        if (_stream)
            return int(paBadStreamPtr);
        PaStreamParameters in, out;
        const bool withInput = fill(p, in, out);
        auto context = std::make_unique<StreamContext>();
        context->callback = callback;
        context->user = user;
        context->outputChannels = p.outputChannels;
        PaStream *s = nullptr;
        const PaError err = Pa_OpenStream(&s, withInput ? &in : nullptr, &out, p.sampleRate,
                                          unsigned(p.framesPerBuffer), paNoFlag, &PortAudioDevice::paCallback,
                                          context.get());
        if (err != paNoError)
            return int(err);
        _stream = s;
        _context = std::move(context);
        _rate = p.sampleRate;
        return 0;
    }

    int start() override
    {
        if (!_stream)
            return int(paBadStreamPtr);
        const PaError err = Pa_StartStream(_stream);
        _started = err == paNoError;
        return int(err);
    }

    bool close() override
    {
        if (!_stream)
            return false;
        PaStream *s = _stream;
        _stream = nullptr;
        if (_started && Pa_IsStreamActive(s) != 1) {
            // The stream ended by itself while it should run: its server is gone, and every
            // stop, abort or close would block for good. Give the handle up.
            portaudio::markAbandoned();
            _context->givenUp.store(true, std::memory_order_seq_cst);
            keepForGivenUpStream(std::move(_context));
            _started = false;
            return true;
        }
        Pa_StopStream(s);
        Pa_CloseStream(s);
        _context.reset();
        _started = false;
        return false;
    }

    bool isOpen() const override { return _stream != nullptr; }
    bool isActive() override { return _stream && Pa_IsStreamActive(_stream) == 1; }
    double time() override { return _stream ? Pa_GetStreamTime(_stream) : 0.0; }
    bool latencies(double &in, double &out) override
    {
        const PaStreamInfo *i = _stream ? Pa_GetStreamInfo(_stream) : nullptr;
        if (!i)
            return false;
        in = i->inputLatency;
        out = i->outputLatency;
        return true;
    }

private:
    static int paCallback(const void *input, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *time,
                          PaStreamCallbackFlags flags, void *user)
    {
        auto *context = static_cast<StreamContext *>(user);
        auto **out = static_cast<float **>(output);
        if (context->givenUp.load(std::memory_order_seq_cst)) {
            for (int c = 0; out && c < context->outputChannels; ++c)
                if (out[c])
                    std::fill(out[c], out[c] + frames, 0.0f);
            return paAbort;
        }
        context->callback(static_cast<const float *const *>(input), out, int(frames),
                          time ? time->outputBufferDacTime : 0.0, unsigned(flags) & 0x1fu, context->user);
        return paContinue;
    }

    const PaDeviceInfo *info(int device)
    {
        if (!_held || device < 0 || device >= deviceCount())
            return nullptr;
        return Pa_GetDeviceInfo(PaDeviceIndex(device));
    }

    static bool fill(const Params &p, PaStreamParameters &in, PaStreamParameters &out)
    {
        in = PaStreamParameters{};
        out = PaStreamParameters{};
        in.device = p.inputDevice;
        in.channelCount = p.inputChannels;
        in.sampleFormat = paFloat32 | paNonInterleaved;
        in.suggestedLatency = p.inputLatency;
        out.device = p.outputDevice;
        out.channelCount = p.outputChannels;
        out.sampleFormat = paFloat32 | paNonInterleaved;
        out.suggestedLatency = p.outputLatency;
        return p.inputChannels > 0;
    }

    bool _held = false;
    PaStream *_stream = nullptr;
    bool _started = false; // close tells a lost server from a stream never started
    double _rate = 48000;
    std::unique_ptr<StreamContext> _context; // the open stream's
};

} // namespace

std::unique_ptr<AudioStreamDevice> makePortAudioDevice()
{
    return std::make_unique<PortAudioDevice>();
}
