#pragma once
// The seam between an engine and the sound card: which devices exist, a format check, and
// one duplex stream of planar float buffers whose callback the engine handles. PortAudio is
// the real one; the null device drives the same callback from the caller's thread (tests,
// benchmarks, rmtool), with a stream clock that advances by exactly one buffer per call.

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The frames per buffer of an ASIO-style device from its default rate and low latencies:
// the rate times the larger latency (the output's alone without input), rounded, at least
// 64.
int asioFramesPerBuffer(double rate, double outputLatency, double inputLatency, bool inputDisabled);
// The frames per buffer of any other device: at least 512.
int multimediaFramesPerBuffer(int requested);

class AudioStreamDevice {
public:
    // in: inputChannels arrays (null when the stream has no input); out: outputChannels
    // arrays; dacTime: stream-clock seconds at which out is heard; flags: the device
    // layer's status bits 0x01 to 0x10.
    using Callback = void (*)(const float *const *in, float **out, int frames, double dacTime, unsigned flags,
                              void *user);

    struct Params {
        int inputDevice = -1;
        int inputChannels = 0; // 0: output only
        int outputDevice = -1;
        int outputChannels = 2;
        double sampleRate = 48000;
        int framesPerBuffer = 512;
        double inputLatency = 0.1;
        double outputLatency = 0.1;
    };

    virtual ~AudioStreamDevice() = default;

    virtual int deviceCount() = 0;
    virtual QString deviceName(int device) = 0;
    virtual int maxInputChannels(int device) = 0;
    virtual int maxOutputChannels(int device) = 0;
    // 0 when the device layer accepts the parameters, else its (negative) error number.
    virtual int isFormatSupported(const Params &params) = 0;
    // The frames per buffer a stream opens with for a requested (corrected) size.
    virtual int bufferFrames(int requested) { return multimediaFramesPerBuffer(requested); }

    // At most one stream at a time. 0 or the layer's error number.
    virtual int open(const Params &params, Callback callback, void *user) = 0;
    virtual int start() = 0;
    // Stops and closes the stream; true when it had to be given up instead (its server is
    // gone and a close would block).
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // False once the stream stopped delivering callbacks by itself (server lost).
    virtual bool isActive() = 0;
    // Stream-clock seconds now.
    virtual double time() = 0;
    // In seconds; false without a stream.
    virtual bool latencies(double &in, double &out) = 0;
};

// The device of an engine made without one: the sound layer's (PortAudio, sound/), which
// it installs in every program that links it; a NullStreamDevice in a program without it.
std::unique_ptr<AudioStreamDevice> makeDefaultStreamDevice();
void setDefaultStreamDevice(std::unique_ptr<AudioStreamDevice> (*make)());

// A device without hardware: device 0 "null" with the given channel counts, any rate. By
// default the stream never calls back by itself: pump() calls the callback once per block.
// Free-running, a thread of its own pumps silence from start until close, like a sound
// card that is not clocked.
class NullStreamDevice : public AudioStreamDevice {
public:
    explicit NullStreamDevice(int inputChannels = 2, int outputChannels = 2);
    ~NullStreamDevice() override;

    int deviceCount() override { return 1; }
    QString deviceName(int device) override;
    int maxInputChannels(int device) override { return device == 0 ? _maxIn : 0; }
    int maxOutputChannels(int device) override { return device == 0 ? _maxOut : 0; }
    int isFormatSupported(const Params &params) override;
    // Exactly the requested size (the tools and tests choose small blocks); 0 gives 512.
    int bufferFrames(int requested) override { return requested > 0 ? requested : 512; }
    int open(const Params &params, Callback callback, void *user) override;
    int start() override;
    bool close() override;
    bool isOpen() const override { return _open; }
    bool isActive() override { return _open && _started; }
    double time() override { return _time.load(); }
    bool latencies(double &in, double &out) override;

    // Before open: a thread of the device pumps while the stream is started.
    void setFreeRunning(bool on) { _freeRunning = on; }
    const Params &params() const { return _params; }
    // The arrays the callback received as input in the last pump.
    const float *inputChannel(int c) const { return _in[std::size_t(c)].get(); }
    int framesPerBuffer() const { return _params.framesPerBuffer; }
    // One callback: input (channels beyond it read silence; null for all silence) in, the
    // output comes out in output (resized to the stream's channels and frames). The stream
    // clock then advances by one buffer. False without a started stream. frames between 1
    // and the buffer size makes a shorter callback (the last part of a file fed as input),
    // as devices without a fixed buffer size deliver.
    bool pump(const float *const *input, int inputChannels, float **output, int frames = 0);
    // A cycle the device lost, as a busy sound server does: the stream clock moves on by
    // one buffer without a callback, so every later buffer sounds that much later.
    void loseCycle();
    // The buffers of the last pump, for callers that do not bring their own.
    float *outputChannel(int c) { return _out[std::size_t(c)].get(); }
    // Runs after every pump (the engine waits for its async pass here).
    void setAfterCallback(void (*fn)(void *), void *user)
    {
        _after = fn;
        _afterUser = user;
    }

private:
    int _maxIn, _maxOut;
    Params _params;
    // A stream may be closed while a caller's thread is still pumping (a callback that hangs
    // in it, as on a stream given up): the pump sees the closing through these.
    std::atomic<Callback> _callback{nullptr};
    void *_user = nullptr;
    std::atomic<bool> _open{false};
    std::atomic<bool> _started{false};
    std::atomic<double> _time{0.0};
    std::unique_ptr<std::unique_ptr<float[]>[]> _in, _out;
    std::unique_ptr<const float *[]> _inPtrs;
    std::unique_ptr<float *[]> _outPtrs;
    void (*_after)(void *) = nullptr;
    void *_afterUser = nullptr;
    bool _freeRunning = false;
    std::atomic<bool> _pumping{false};
    std::thread _thread;
};

