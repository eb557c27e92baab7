// The device seam on PortAudio: one duplex stream of non-interleaved float samples. The
// library is held through the process-wide count, so the device list and the streams share
// one initialisation.

#include "engine/device/AudioStreamDevice.h"

#include "basic/PortAudioLibrary.h"
#include "basic/log.h"

#include <portaudio.h>

namespace {

// Each object takes one hold on the library in its constructor and keeps it until destruction.
// Without that hold the device queries answer 0 or an empty name and open fails, so no PortAudio
// call is made on an uninitialised library.
class PortAudioDevice : public AudioStreamDevice {
public:
    // Remembers whether the hold was obtained, so the destructor gives back only what was taken
    // and the shared count stays balanced.
    PortAudioDevice() { _held = portaudio::acquire() == 0; }
    ~PortAudioDevice() override
    {
        // The stream must be closed while the library is still held, so close comes before the
        // release.
        close();
        if (_held)
            portaudio::release();
    }

    // Pa_GetDeviceCount reports errors as negative numbers, which become 0 devices here.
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
        // PortAudio takes a null pointer for a missing direction, which is how an output-only
        // stream is requested.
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
        // Set before the stream exists, because paCallback reads both from PortAudio's thread as
        // soon as the stream runs.
        _callback = callback;
        _user = user;
        // The handle stays local until the open has succeeded, so after a failure _stream is still
        // null and open can be tried again.
        PaStream *s = nullptr;
        const PaError err = Pa_OpenStream(&s, withInput ? &in : nullptr, &out, p.sampleRate,
                                          unsigned(p.framesPerBuffer), paNoFlag, &PortAudioDevice::paCallback, this);
        if (err != paNoError)
            return int(err);
        _stream = s;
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
        // Cleared before either way out, so isOpen turns false at once and a second close, such as
        // the destructor's, returns without touching the handle.
        _stream = nullptr;
        // Any answer but 1 counts as lost, including a negative error number. A stream that was
        // opened but never started skips this branch and is closed normally.
        if (_started && Pa_IsStreamActive(s) != 1) {
            // The stream ended by itself while it should run: its server is gone, and every
            // stop, abort or close would block for good. Give the handle up.
            portaudio::markAbandoned();
            _started = false;
            return true;
        }
        // Pa_StopStream waits until pending buffers have played, so the callback no longer runs
        // when the stream is closed.
        Pa_StopStream(s);
        Pa_CloseStream(s);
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
    // Static because PortAudio takes a plain function pointer; the object comes back through user.
    // With paNonInterleaved both buffers are arrays of channel pointers, hence the casts.
    static int paCallback(const void *input, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *time,
                          PaStreamCallbackFlags flags, void *user)
    {
        auto *self = static_cast<PortAudioDevice *>(user);
        // The mask keeps the five low bits, 0x01 to 0x10, that the Callback type promises.
        self->_callback(static_cast<const float *const *>(input), static_cast<float **>(output), int(frames),
                        time ? time->outputBufferDacTime : 0.0, unsigned(flags) & 0x1fu, self->_user);
        // The stream is never ended from here, which lets close read a started but inactive stream
        // as a lost server.
        return paContinue;
    }

    const PaDeviceInfo *info(int device)
    {
        // Out-of-range indices, such as the default -1, yield null, which the callers turn into an
        // empty name or 0 channels.
        if (!_held || device < 0 || device >= deviceCount())
            return nullptr;
        return Pa_GetDeviceInfo(PaDeviceIndex(device));
    }

    // Fills both directions and returns whether the input one is to be used. Zeroing them first
    // leaves the host-specific pointer null, as PortAudio expects when there is none.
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
    Callback _callback = nullptr;
    void *_user = nullptr;
};

} // namespace

std::unique_ptr<AudioStreamDevice> makePortAudioDevice()
{
    return std::make_unique<PortAudioDevice>();
}
