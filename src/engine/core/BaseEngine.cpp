#include "engine/core/BaseEngine.h"

#include "basic/AudioConfiguration.h"
#include "basic/ThreadAnnotations.h"
#include "basic/DenormalGuard.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "engine/core/OutputTap.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/EngineState.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
double monotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void AsyncThread::run()
{
    while (!_stop.load()) {
        const uint32_t seen = _engine->_wakeEvent.count();
        _engine->_processAsync();
        if (_stop.load())
            break;
        _engine->_wakeEvent.waitPast(seen, 250);
    }
    threadWorkDone(this);
}

BaseEngine::BaseEngine(int engineCount, std::unique_ptr<AudioStreamDevice> device, EngineFactory factory)
    : _device(device ? std::move(device) : makeDefaultStreamDevice())
{
    for (int i = 0; i < std::max(engineCount, 0); ++i)
        _engines.emplace_back(factory ? factory(this, i) : new RealtimeEngine(this));
}

BaseEngine::~BaseEngine()
{
    shutdown();
    _engines.clear();
}

void BaseEngine::startAsyncThread()
{
    if (_asyncStarted || _shutDown)
        return;
    _asyncStarted = true;
    _asyncThread = new AsyncThread(this);
    _asyncThread->start(QThread::HighPriority);
}

void BaseEngine::shutdown()
{
    if (_shutDown)
        return;
    _stopStream();
    stopAsyncThread();
    _streamMissing = false;
    _shutDown = true;
}

int BaseEngine::stopAsyncThread()
{
    if (!_asyncThread)
        return 0;
    _asyncThread->requestStop();
    _wakeEvent.signal();
    // A pass may hold an engine mutex for a slow disk: wait it out rather than kill it.
    bool logged = false;
    while (!_asyncThread->wait(QDeadlineTimer(2000))) {
        if (!logged)
            logMessage("engine/core/BaseEngine.cpp(%d):BaseEngine::stopAsyncThread(): the async thread has not ended "
                       "after 2 s, waiting on",
                       __LINE__);
        logged = true;
        _wakeEvent.signal();
    }
    threadWorkSeen(_asyncThread);
    delete _asyncThread;
    _asyncThread = nullptr;
    return 0;
}

RealtimeEngine *BaseEngine::engine(int index) const
{
    if (index < 0 || index >= int(_engines.size()))
        return nullptr;
    return _engines[std::size_t(index)].get();
}

UIRealtimeEngineInterface *BaseEngine::UIEngine(int index)
{
    return engine(index);
}

bool BaseEngine::deviceExists(int device, bool input)
{
    if (device < 0 || device >= _device->deviceCount())
        return false;
    return input ? _device->maxInputChannels(device) > 0 : _device->maxOutputChannels(device) > 0;
}

int BaseEngine::setDeviceConfig(const AudioDeviceConfig &config)
{
    const int rc = openDeviceConfig(config);
    // A stream asked for that did not come plays as little as one that stopped: the status
    // word says so until a configuration opens, so the sound-card watch keeps trying. A
    // configuration that names no device asks for no stream (the user has not chosen a card
    // yet): nothing has stopped talking, and reinitialising it could never succeed.
    const bool namesDevice = config.outputDevice >= 0 || (!config.disableInput && config.inputDevice >= 0);
    _streamMissing = rc != 0 && namesDevice;
    return rc;
}

int BaseEngine::openDeviceConfig(const AudioDeviceConfig &config)
{
    _stopStream();
    _config = config;
    if (_config.disableInput) {
        _config.inputChannels = 0;
    } else {
        if (!deviceExists(_config.inputDevice, true)) {
            RM_LOG_FAILURE("deviceExists( config.inputDevice, true )", rc::INVALID_ARGUMENT);
            return rc::INVALID_ARGUMENT;
        }
        _config.inputChannels = std::min(_config.inputChannels, _device->maxInputChannels(_config.inputDevice));
    }
    if (!deviceExists(_config.outputDevice, false)) {
        RM_LOG_FAILURE("deviceExists( config.outputDevice, false )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    _config.outputChannels = std::min(_config.outputChannels, _device->maxOutputChannels(_config.outputDevice));
    startAsyncThread();
    return _startStream();
}

namespace {
AudioStreamDevice::Params paramsOf(const AudioDeviceConfig &c, int frames)
{
    AudioStreamDevice::Params p;
    p.inputDevice = c.disableInput ? -1 : c.inputDevice;
    p.inputChannels = c.disableInput ? 0 : c.inputChannels;
    p.outputDevice = c.outputDevice;
    p.outputChannels = c.outputChannels;
    p.sampleRate = c.sampleRate;
    p.framesPerBuffer = frames;
    p.inputLatency = c.recordLatency;
    p.outputLatency = c.playbackLatency;
    return p;
}
} // namespace

int BaseEngine::_startStream()
{
    // The buffers, meters and histories sized below are what a callback still inside runs
    // on: they are not replaced under it.
    if (callbackInside()) {
        logMessage("engine/core/BaseEngine.cpp(%d):BaseEngine::_startStream(): a callback of the stream given up "
                   "has not left the engine; no stream starts before it did",
                   __LINE__);
        return rc::WRONG_STATE;
    }
    _statusFlags.store(0);
    if ((!_config.disableInput && !deviceExists(_config.inputDevice, true)) ||
        !deviceExists(_config.outputDevice, false))
        return rc::INVALID_ARGUMENT;
    // No ASIO here: a sound card takes the requested buffer size, at least 512 frames.
    const int frames = _device->bufferFrames(_config.framesPerBuffer);
    const AudioStreamDevice::Params params = paramsOf(_config, frames);
    if (const int rc = _device->open(params, &BaseEngine::deviceCallback, this)) {
        RM_LOG_FAILURE("device->open( params, deviceCallback, this )", rc);
        return rc;
    }
    _clockOpen.store(true, std::memory_order_seq_cst);
    _inputChannels = params.inputChannels;
    _channels = std::max({_config.mixChannels, _config.outputChannels, _inputChannels});
    _frames = frames;
    if (_input.setChannelCount(std::max(_inputChannels, 1)) || _input.setLength(frames) ||
        _output.setChannelCount(_channels) || _output.setLength(frames)) {
        closeStreamClock();
        _device->close();
        RM_LOG_FAILURE("buffers.setLength( frames )", rc::OUT_OF_MEMORY);
        return rc::OUT_OF_MEMORY;
    }
    _input.setChannelCount(_inputChannels);
    for (auto &e : _engines) {
        if (const int rc = e->_ensureSampleBufferSize(frames, _channels)) {
            RM_LOG_FAILURE("engines[i]->_ensureSampleBufferSize( frames, channels )", rc);
            closeStreamClock();
            _device->close();
            return rc;
        }
    }
    _inputMeters.resize(_inputChannels);
    _outputMeters.resize(_channels);
    const int history = std::max(8, _config.sampleRate * 2 / frames);
    _levelHistory = std::make_unique<VUHistory>(history, _config.mixChannels);
    for (auto &e : _engines)
        e->setHistoryLength(history);
    _callbackSnapshot = _callbackCount.load();
    _asyncSnapshot = asyncPasses();
    if (const int rc = _device->start()) {
        RM_LOG_FAILURE("device->start()", rc);
        closeStreamClock();
        _device->close();
        return rc;
    }
    _running.store(true, std::memory_order_release);
    return 0;
}

int BaseEngine::_stopStream()
{
    if (_device->isOpen()) {
        _running.store(false, std::memory_order_release);
        closeStreamClock();
        if (_device->close() && !_abandonLogged) {
            _abandonLogged = true;
            logMessage("engine/core/BaseEngine.cpp(%d):BaseEngine::_stopStream(): the stream stopped by itself (its "
                       "server is gone); its handle is given up",
                       __LINE__);
        }
    }
    // A stream given up returns without its callback: one that hangs inside still runs on
    // what was retired, so that waits until it left, and later waits need not wait for it.
    if (callbackInside()) {
        _endedWhenStuck.store(callbacksEnded());
        _stuckCallback.store(true);
        return 0;
    }
    for (auto &e : _engines)
        e->freeRetired();
    return 0;
}

void BaseEngine::closeStreamClock()
{
    _clockOpen.store(false, std::memory_order_seq_cst);
    // A reading takes the time of one library call.
    while (_clockReaders.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void BaseEngine::deviceCallback(const float *const *in, float **out, int frames, double dacTime, unsigned flags,
                                void *user)
{
    auto *self = static_cast<BaseEngine *>(user);
    // One callback at a time: a stream opened while the callback of a stream given up still
    // hangs inside plays silence until that one left, rather than running the players twice.
    if (self->_callbackInside.exchange(true, std::memory_order_seq_cst)) {
        for (int c = 0; out && c < self->_config.outputChannels; ++c)
            if (out[c])
                std::fill(out[c], out[c] + std::max(frames, 0), 0.0f);
        return;
    }
    const DenormalGuard denormals;
    self->_callbacksBegun.fetch_add(1, std::memory_order_seq_cst);
    self->_statusFlags.fetch_or(int(flags & 0x1f), std::memory_order_relaxed);
    const int outChannels = self->_config.outputChannels;
    if (frames > self->_frames || frames <= 0) {
        // Never sized for this: silence rather than writing past the buffers.
        for (int c = 0; c < outChannels; ++c)
            std::fill(out[c], out[c] + std::max(frames, 0), 0.0f);
        self->_failures.count(rc::OUT_OF_RANGE, "engine/core/BaseEngine.cpp", __LINE__, "BaseEngine::paCallback",
                              "frames <= framesPerBuffer");
    } else {
        SampleBuffer &input = self->_input;
        for (int c = 0; c < self->_inputChannels; ++c) {
            if (in && in[c])
                std::copy_n(in[c], frames, input.channel(c));
            else
                std::fill(input.channel(c), input.channel(c) + frames, 0.0f);
        }
        self->_process(input, self->_output, frames, dacTime);
        for (int c = 0; c < outChannels; ++c)
            std::copy_n(self->_output.channel(c), frames, out[c]);
        if (OutputTap *tap = self->_tap.load(std::memory_order_acquire))
            tap->write(self->_output, frames);
    }
    self->_callbacksEnded.fetch_add(1, std::memory_order_seq_cst);
    self->_callbackEvent.signal();
    if (++self->_callbacksSinceWake >= self->_callbacksPerWake.load(std::memory_order_relaxed)) {
        self->_callbacksSinceWake = 0;
        self->_wakeEvent.signal();
    }
    self->_callbackInside.store(false, std::memory_order_seq_cst);
}

int BaseEngine::_process(SampleBuffer &input, SampleBuffer &output, int frames, double dacTime)
{
    _callbackCount.fetch_add(1, std::memory_order_relaxed);
    if (!running())
        return _processIdle(output, frames, dacTime);
    // The input is the engine's own copy: the device's buffer may be read by others.
    const float inGain = float(Globals::AudioConfig().inputGain());
    if (inGain != 1.0f)
        input.scale(0, frames, inGain);
    _inputMeters.process(input, 0, frames);
    output.fill(0, frames);
    int result = 0;
    for (auto &e : _engines) {
        if (const int rc = e->_process(input, output, frames, dacTime)) {
            _failures.count(rc, "engine/core/BaseEngine.cpp", __LINE__, "BaseEngine::_process",
                            "engines[i]->_process( input, output, frames, timeInfo )");
            result = rc;
            break;
        }
    }
    // Meters and history go on after a failed engine, so the heard position stays in step.
    _outputMeters.process(output, 0, frames);
    pushLevelHistory(dacTime);
    return result;
}

int BaseEngine::_processIdle(SampleBuffer &output, int frames, double dacTime)
{
    output.fill(0, frames);
    _inputMeters.skip(frames);
    _outputMeters.skip(frames);
    pushLevelHistory(dacTime);
    return 0;
}

int BaseEngine::pushLevelHistory(double dacTime)
{
    if (_levelHistory)
        _levelHistory->push(dacTime, _outputMeters);
    return 0;
}

int BaseEngine::_processAsync()
{
    const uint32_t pass = _asyncBegun.fetch_add(1, std::memory_order_seq_cst) + 1;
    int result = 0;
    for (auto &e : _engines) {
        if (const int rc = e->_processAsync()) {
            // Counted like the callback's failures: a stream that always fails must not
            // write a line for every block.
            _failures.count(rc, "engine/core/BaseEngine.cpp", __LINE__, "BaseEngine::_processAsync",
                            "engines[i]->_processAsync()");
            result = rc;
            break;
        }
    }
    // Recordings are flushed whatever the players did: a failed refill must not cost a take.
    _processAsyncMore();
    if (result == 0)
        _lastGoodPass.store(pass, std::memory_order_seq_cst);
    _asyncEnded.fetch_add(1, std::memory_order_seq_cst);
    _fillEvent.signal();
    _failures.flush(monotonicSeconds());
    return result;
}

int BaseEngine::_waitForFill()
{
    // Only a pass that begins after this request and succeeds has filled the rings for
    // what the caller just set up.
    const uint32_t requested = _asyncBegun.load(std::memory_order_seq_cst);
    _wakeEvent.signal();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const uint32_t seen = _fillEvent.count();
        if (int32_t(_lastGoodPass.load(std::memory_order_seq_cst) - requested) > 0)
            return 0;
        const qint64 left = 1000 - timer.elapsed();
        if (left <= 0)
            break;
        _fillEvent.waitPast(seen, int(std::min<qint64>(left, 100)));
    }
    RM_LOG_FAILURE("waitForFillEvent()", rc::ENGINE_FILL_TIMEOUT);
    return rc::ENGINE_FILL_TIMEOUT;
}

bool BaseEngine::waitForAsyncPass(int timeoutMs)
{
    const uint32_t begun = _asyncBegun.load(std::memory_order_seq_cst);
    _wakeEvent.signal();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const uint32_t seen = _fillEvent.count();
        if (int32_t(_asyncEnded.load(std::memory_order_seq_cst) - begun) > 0)
            return true;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        _fillEvent.waitPast(seen, int(std::min<qint64>(left, 100)));
    }
}

int BaseEngine::_waitForSync()
{
    _callbackEvent.waitPast(_callbackEvent.count(), 500);
    return 0;
}

bool BaseEngine::waitForCallbacksBefore(int timeoutMs)
{
    const uint32_t begun = callbacksBegun();
    // A callback that outlived an earlier wait and has still not ended (a plug-in hanging
    // in it) will not end within this one either: the caller is not held up again for it.
    if (_stuckCallback.load() && inCallback() && callbacksEnded() == _endedWhenStuck.load())
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const uint32_t seen = _callbackEvent.count();
        if (int32_t(callbacksEnded() - begun) >= 0) {
            _stuckCallback.store(false);
            return true;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            _endedWhenStuck.store(callbacksEnded());
            _stuckCallback.store(true);
            return false;
        }
        _callbackEvent.waitPast(seen, int(std::min<qint64>(left, 100)));
    }
}

int BaseEngine::Status()
{
    int result = _statusFlags.load(std::memory_order_relaxed) & EngineStatus::Accumulated;
    const int32_t callbacks = _callbackCount.load(std::memory_order_relaxed);
    const uint32_t passes = asyncPasses();
    if (!running()) {
        // Without a stream there are no callbacks to miss; but when the last configuration
        // failed, the sound card stands still for whoever wants to hear it.
        _callbackSnapshot = callbacks;
        _asyncSnapshot = passes;
        if (_streamMissing)
            result |= EngineStatus::CallbackStalled;
        return result;
    }
    if (!_device->isActive()) {
        result |= EngineStatus::CallbackStalled;
    } else if (callbacks == _callbackSnapshot) {
        if (passes - _asyncSnapshot > 4)
            result |= EngineStatus::CallbackStalled;
    } else {
        _callbackSnapshot = callbacks;
        _asyncSnapshot = passes;
    }
    return result;
}

int BaseEngine::WaveInputLevel(LevelInfos &out)
{
    if (!running())
        return rc::ENGINE_NOT_RUNNING;
    _inputMeters.levels(out);
    return 0;
}

int BaseEngine::WaveOutputLevel(LevelInfos &out)
{
    if (!running())
        return rc::ENGINE_NOT_RUNNING;
    if (_levelHistory) {
        const ArrangerHistoryEntry e = _levelHistory->nearest(streamTime(), 0);
        if (e.time != 0.0) {
            out = e.outputLevels;
            return 0;
        }
    }
    _outputMeters.levels(out);
    out.resize(std::min<std::size_t>(out.size(), std::size_t(_config.mixChannels)));
    return 0;
}

int BaseEngine::resetMargins()
{
    if (!running())
        return rc::ENGINE_NOT_RUNNING;
    _inputMeters.resetMargins();
    _outputMeters.resetMargins();
    for (auto &e : _engines)
        if (const int rc = e->resetMargins()) {
            RM_LOG_FAILURE("engines[i]->resetMargins()", rc);
            return rc;
        }
    return 0;
}

bool BaseEngine::StreamLatencies(double &in, double &out)
{
    if (!_device->isOpen())
        return false;
    double i = 0, o = 0;
    if (!_device->latencies(i, o))
        return false;
    in = i * _config.sampleRate;
    out = o * _config.sampleRate;
    return true;
}

double BaseEngine::streamTime()
{
    _clockReaders.fetch_add(1, std::memory_order_seq_cst);
    const double t = _clockOpen.load(std::memory_order_seq_cst) ? _device->time() : 0.0;
    _clockReaders.fetch_sub(1, std::memory_order_seq_cst);
    return t;
}

int BaseEngine::isFormatSupported(const AudioDeviceConfig &config)
{
    std::unique_ptr<AudioStreamDevice> device = makeDefaultStreamDevice();
    AudioDeviceConfig c = config;
    auto exists = [&](int d, bool input) {
        return d >= 0 && d < device->deviceCount() &&
               (input ? device->maxInputChannels(d) : device->maxOutputChannels(d)) > 0;
    };
    if ((!c.disableInput && !exists(c.inputDevice, true)) || !exists(c.outputDevice, false))
        return rc::INVALID_ARGUMENT;
    if (!c.disableInput)
        c.inputChannels = std::min(c.inputChannels, device->maxInputChannels(c.inputDevice));
    c.outputChannels = std::min(c.outputChannels, device->maxOutputChannels(c.outputDevice));
    return device->isFormatSupported(paramsOf(c, device->bufferFrames(c.framesPerBuffer))) == 0
               ? 0
               : rc::INVALID_ARGUMENT;
}

int BaseEngine::formatSupported(const AudioDeviceConfig &config)
{
    AudioDeviceConfig c = config;
    if ((!c.disableInput && !deviceExists(c.inputDevice, true)) || !deviceExists(c.outputDevice, false))
        return rc::INVALID_ARGUMENT;
    if (!c.disableInput)
        c.inputChannels = std::min(c.inputChannels, _device->maxInputChannels(c.inputDevice));
    c.outputChannels = std::min(c.outputChannels, _device->maxOutputChannels(c.outputDevice));
    return _device->isFormatSupported(paramsOf(c, _device->bufferFrames(c.framesPerBuffer))) == 0
               ? 0
               : rc::INVALID_ARGUMENT;
}

void BaseEngine::setOutputTap(OutputTap *tap)
{
    _tap.store(tap, std::memory_order_seq_cst);
    waitForCallbacksBefore(2000);
}
