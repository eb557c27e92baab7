#pragma once
// The device side of the player: one duplex stream of a sound card (through the device
// seam), the player engines that all run inside its callback, the async thread that refills
// their rings and writes their recordings out, and the device meters with their history.
//
// Threads. The callback thread runs the callback and everything below it: it never
// allocates, locks, waits, logs or does I/O; failures are counted there and logged by the
// async thread. The async thread runs _processAsync, once per callback (or every 250 ms
// without callbacks). Everything else runs in the thread that owns the engine.
//
// Life. The creator constructs the engine, which starts nothing; startAsyncThread (or the
// first setDeviceConfig) starts the async thread once the object is complete, so no pass
// ever runs on a half-built engine. shutdown stops the stream and then the async thread;
// an engine derived from this one calls it first in its own destructor, so neither thread
// runs on members already gone.

#include "engine/core/EngineSignal.h"
#include "engine/device/AudioDeviceConfig.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/interface/EngineInterfaces.h"
#include "engine/level/LevelHistory.h"
#include "engine/level/VUMeter.h"
#include "file/SampleBuffer.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BaseEngine;
class OutputTap;
class RealtimeEngine;

class AsyncThread : public QThread {
public:
    explicit AsyncThread(BaseEngine *engine) : _engine(engine) {}
    void requestStop() { _stop.store(true); }

protected:
    void run() override;

private:
    BaseEngine *_engine;
    std::atomic<bool> _stop{false};
};

class BaseEngine : public BaseEngineInterface {
public:
    // Makes player engine index for this engine; null makes a plain RealtimeEngine.
    using EngineFactory = std::function<RealtimeEngine *(BaseEngine *, int index)>;

    // engineCount player engines; device null: the sound layer's (makeDefaultStreamDevice).
    explicit BaseEngine(int engineCount, std::unique_ptr<AudioStreamDevice> device = nullptr,
                        EngineFactory factory = nullptr);
    ~BaseEngine() override;
    BaseEngine(const BaseEngine &) = delete;
    BaseEngine &operator=(const BaseEngine &) = delete;

    // Idempotent.
    void startAsyncThread();
    // Stops the stream, then the async thread. Idempotent.
    void shutdown();

    // With 0x100 (the stream stands still) also while no stream runs because the last
    // setDeviceConfig failed for a device it named; an engine never configured, one given
    // no device, or shut down, reports none.
    int Status() override;
    int setDeviceConfig(const AudioDeviceConfig &config) override;
    const AudioDeviceConfig &DeviceConfig() override { return _config; }
    UIRealtimeEngineInterface *UIEngine(int index) override;
    int WaveInputLevel(LevelInfos &out) override;
    int WaveOutputLevel(LevelInfos &out) override;
    int resetMargins() override;
    bool StreamLatencies(double &in, double &out) override;

    // A configuration checked without opening it: 0, or -971 when the device layer
    // (the sound layer's, PortAudio) refuses it.
    static int isFormatSupported(const AudioDeviceConfig &config);
    // The same against this engine's device.
    int formatSupported(const AudioDeviceConfig &config);

    // Audio thread.
    virtual int _processIdle(SampleBuffer &output, int frames, double dacTime);
    virtual int _process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime);
    // Async thread.
    virtual int _processAsync();
    // Async thread: the work of a derived engine that belongs to the same pass (its
    // recorders' flushes), run after the player engines and before the pass counts as
    // ended, so a wait for one pass also waits for it. Its failure leaves the pass good.
    virtual int _processAsyncMore() { return 0; }
    virtual int _startStream();
    virtual int _stopStream();

    // Waits for an async pass that began after the call and succeeded: 0, or -951 after
    // one second without one.
    int _waitForFill();
    // Waits for the next callback, at most 500 ms. 0.
    int _waitForSync();
    // Returns once every callback that began before the call has ended: true; false after
    // timeoutMs while one is still running, and at once while the callback that an earlier
    // wait gave up on still runs.
    bool waitForCallbacksBefore(int timeoutMs);
    int pushLevelHistory(double dacTime);
    int stopAsyncThread();

    AudioStreamDevice &device() { return *_device; }
    int engineCount() const { return int(_engines.size()); }
    RealtimeEngine *engine(int index) const;
    bool running() const { return _running.load(std::memory_order_acquire); }
    // The stream's frames per buffer, its channel count (mix, output and input together)
    // and rate; valid while a stream is open.
    int framesPerBuffer() const { return _frames; }
    int channels() const { return _channels; }
    int sampleRate() const { return _config.sampleRate; }
    // The stream clock in seconds, 0 without a stream. Any thread: the MIDI timer asks while
    // the owner's thread may be changing the device; the stream is never closed under a
    // reading of its clock.
    double streamTime();

    // Audio thread: the engine's own status bits.
    void setStatusBits(int bits) { _statusFlags.fetch_or(bits, std::memory_order_relaxed); }
    CallbackFailureLog &failureLog() { return _failures; }

    // Callback bookkeeping: a callback counts as begun before it reads anything published.
    uint32_t callbacksBegun() const { return _callbacksBegun.load(std::memory_order_seq_cst); }
    uint32_t callbacksEnded() const { return _callbacksEnded.load(std::memory_order_seq_cst); }
    bool inCallback() const { return callbacksBegun() != callbacksEnded(); }
    // A callback runs inside the engine now: at most one ever does. After a stream was
    // closed or given up this is a callback that hangs in it (a plug-in stuck in its process
    // call while the server dropped the client); nothing it may use is freed or replaced,
    // and no new stream starts, until it left.
    bool callbackInside() const { return _callbackInside.load(std::memory_order_seq_cst); }
    uint32_t asyncPasses() const { return _asyncEnded.load(std::memory_order_seq_cst); }
    // Waits for an async pass that begins after the call to end (successful or not); false
    // after timeoutMs.
    bool waitForAsyncPass(int timeoutMs);
    // Callbacks per wake of the async thread: 1 (every callback) on a sound card. Whoever
    // drives a device that is not clocked (the null device fed as fast as it goes) may set
    // more and wait for passes itself, so that an hour of blocks does not pay a thread
    // hand-over per block and the recorders write long pieces. At least 1.
    void setCallbacksPerWake(int callbacks) { _callbacksPerWake.store(callbacks > 1 ? callbacks : 1); }

    // Not owned; installed and removed while no callback runs it (waits for the takeover).
    void setOutputTap(OutputTap *tap);

private:
    static void deviceCallback(const float *const *in, float **out, int frames, double dacTime, unsigned flags,
                               void *user);
    bool deviceExists(int device, bool input);
    int openDeviceConfig(const AudioDeviceConfig &config);
    // Owner's thread, before the device's stream closes: no clock reading is under way
    // afterwards, and none starts.
    void closeStreamClock();

    std::unique_ptr<AudioStreamDevice> _device;
    std::vector<std::unique_ptr<RealtimeEngine>> _engines;
    AudioDeviceConfig _config;
    std::atomic<int> _statusFlags{0};
    std::atomic<bool> _running{false};
    int _frames = 0;
    int _channels = 2;
    int _inputChannels = 0;
    std::atomic<int32_t> _callbackCount{0};
    int32_t _callbackSnapshot = 0;
    uint32_t _asyncSnapshot = 0;
    VUMeters _inputMeters{AudioDeviceConfig::kMaxChannels};
    VUMeters _outputMeters{AudioDeviceConfig::kMaxChannels};
    std::unique_ptr<VUHistory> _levelHistory;
    SampleBuffer _input, _output; // engine-owned: the device's input is never written
    std::atomic<OutputTap *> _tap{nullptr};

    EngineSignal _callbackEvent; // bumped by every callback
    EngineSignal _wakeEvent;     // callbacks and requests that want an async pass now
    EngineSignal _fillEvent;     // bumped by every ended async pass
    std::atomic<int> _callbacksPerWake{1};
    int _callbacksSinceWake = 0; // callback thread
    std::atomic<bool> _callbackInside{false};
    std::atomic<uint32_t> _callbacksBegun{0};
    std::atomic<uint32_t> _callbacksEnded{0};
    std::atomic<bool> _clockOpen{false};
    std::atomic<int> _clockReaders{0};
    std::atomic<bool> _stuckCallback{false}; // a wait, or a stop, gave up on the callback then running
    std::atomic<uint32_t> _endedWhenStuck{0};
    std::atomic<uint32_t> _asyncBegun{0};
    std::atomic<uint32_t> _asyncEnded{0};
    std::atomic<uint32_t> _lastGoodPass{0};
    CallbackFailureLog _failures;
    AsyncThread *_asyncThread = nullptr;
    bool _asyncStarted = false;
    bool _shutDown = false;
    bool _abandonLogged = false;
    bool _streamMissing = false; // owner's thread: the last setDeviceConfig failed
    friend class AsyncThread;
};
