/*
 * Simulates a MIDI library in memory: device list, scripted input, captured output and a
 * selectable clock. Events queued per device by addInput() wait until an open stream reads them
 * through read(), which applies that stream's filter. The clock calls the registered callback
 * through runTick(), either from its own thread or from tickClock() and sleep(). One mutex guards
 * the devices, script and streams, and it must not be held while the callback runs, since the
 * callback reads input and would lock it again.
 */
#include "app/midi/ScriptedMidiBackend.h"

#include <algorithm>
#include <chrono>

namespace {
// PortMidi's codes, so the port set sees what the real library would give.
constexpr int kInvalidDevice = -9999;
constexpr int kBadPtr = -9995;
constexpr int kClockFailed = -10000;
}

ScriptedMidiBackend::ScriptedMidiBackend() = default;

ScriptedMidiBackend::~ScriptedMidiBackend()
{
    // Joins a running clock thread; destroying a std::thread that is still joinable would end the
    // program.
    stopClock();
}

void ScriptedMidiBackend::setDevices(std::vector<MidiDeviceInfo> devices)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _devices = std::move(devices);
}

void ScriptedMidiBackend::addInput(int device, uint32_t message)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The device need not exist or be open yet; its queue is created here on first use.
    _script[device].push_back({message, false});
}

void ScriptedMidiBackend::addOverflow(int device)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The message value is unused, because read() reports the overflow before looking at it.
    _script[device].push_back({0, true});
}

size_t ScriptedMidiBackend::pendingInput(int device) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Uses find() because operator[] would insert an empty queue and cannot be called in a const
    // method.
    const auto it = _script.find(device);
    return it == _script.end() ? 0 : it->second.size();
}

void ScriptedMidiBackend::runTick()
{
    // Counts the tick even when no callback is set.
    _ticks.fetch_add(1);
    if (_callback)
        _callback(_ticks.load(), _userData);
}

void ScriptedMidiBackend::tickClock()
{
    if (_clockStarted.load() && _clockMode == ClockMode::Manual)
        runTick();
}

int ScriptedMidiBackend::startClock(int, ClockCallback callback, void *userData)
{
    // Fails before anything is stored, so clockStarted() stays false.
    if (_clockMode == ClockMode::FailsToStart)
        return kClockFailed;
    // A running clock keeps its first callback and user data; 1 is also what PortMidiBackend
    // returns here.
    if (_clockStarted.load())
        return 1;
    // Both must be set before the thread starts, since its first tick comes at once.
    _callback = callback;
    _userData = userData;
    _clockStarted.store(true);
    if (_clockMode == ClockMode::Thread) {
        // A previous stop left this true, and the new thread would otherwise exit without ticking.
        _stopThread.store(false);
        _clockThread = std::thread([this] {
            while (!_stopThread.load()) {
                runTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    return 0;
}

void ScriptedMidiBackend::stopClock()
{
    // The thread is joined before the callback is cleared, so no tick can be using it. This must
    // not be called from the clock thread, which cannot join itself.
    if (_clockThread.joinable()) {
        _stopThread.store(true);
        _clockThread.join();
    }
    _clockStarted.store(false);
    _callback = nullptr;
    _userData = nullptr;
}

void ScriptedMidiBackend::sleep(int ms)
{
    ++_sleepCalls;
    switch (_clockMode) {
    case ClockMode::Manual:
        // Virtual time passes here: sleep(1) runs one tick, so the wait in
        // MidiPorts::closeMidiPorts() is answered on its first pass.
        for (int i = 0; i < ms; ++i)
            tickClock();
        break;
    case ClockMode::Thread:
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        break;
    case ClockMode::Stalled:
        // Sleeps 1 to 4999 do nothing and the 5000th is the first to tick. One close of the port
        // set sleeps at most 200 times, so from a fresh count it runs into its own limit first.
        if (_sleepCalls >= kStallLimit && _callback)
            runTick();
        break;
    case ClockMode::FailsToStart:
        break;
    }
}

int ScriptedMidiBackend::initialize()
{
    ++_initializeCalls;
    _initialized = true;
    return 0;
}

void ScriptedMidiBackend::terminate()
{
    ++_terminateCalls;
    _initialized = false;
}

int ScriptedMidiBackend::countDevices()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // No devices are reported before initialize() or after terminate(), whatever setDevices() was
    // given.
    return _initialized ? int(_devices.size()) : 0;
}

bool ScriptedMidiBackend::deviceInfo(int device, MidiDeviceInfo &info)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized || device < 0 || device >= int(_devices.size()))
        return false;
    info = _devices[size_t(device)];
    return true;
}

int ScriptedMidiBackend::openStreams() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return int(_streams.size());
}

// The result points into the live stream list and is valid only until that stream is closed.
const ScriptedMidiBackend::Stream *ScriptedMidiBackend::openStreamOf(int device, bool input) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto &s : _streams) {
        if (s->device == device && s->input == input)
            return s.get();
    }
    return nullptr;
}

void ScriptedMidiBackend::resetCounts()
{
    // The tick count, the script and the open streams are left as they are.
    _initializeCalls = _terminateCalls = _closeCalls = _sleepCalls = 0;
    _openedInputs.clear();
    _openedOutputs.clear();
}

int ScriptedMidiBackend::openInput(int device, TimeProc timeProc, void *timeInfo, void **stream)
{
    *stream = nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized || device < 0 || device >= int(_devices.size()) || !_devices[size_t(device)].input)
        return kInvalidDevice;
    // A device has at most one open input, so one reader consumes its script. A second open gets
    // the same code as an unknown device.
    for (const auto &s : _streams) {
        if (s->device == device && s->input)
            return kInvalidDevice;
    }
    auto s = std::make_unique<Stream>();
    s->device = device;
    s->input = true;
    s->timeProc = timeProc;
    s->timeInfo = timeInfo;
    *stream = s.get();
    // The Stream itself lives on the heap, so the handle given out stays valid when the vector
    // grows.
    _streams.push_back(std::move(s));
    _openedInputs.push_back(device);
    return 0;
}

int ScriptedMidiBackend::openOutput(int device, int bufferSize, TimeProc timeProc, void *timeInfo, void **stream)
{
    *stream = nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_initialized || device < 0 || device >= int(_devices.size()) || !_devices[size_t(device)].output)
        return kInvalidDevice;
    auto s = std::make_unique<Stream>();
    s->device = device;
    s->input = false;
    s->bufferSize = bufferSize;
    s->timeProc = timeProc;
    s->timeInfo = timeInfo;
    *stream = s.get();
    _streams.push_back(std::move(s));
    _openedOutputs.push_back(device);
    return 0;
}

int ScriptedMidiBackend::setFilter(void *stream, int32_t filters)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The handle is only compared, not dereferenced, until it matches an open stream.
    for (const auto &s : _streams) {
        if (s.get() == stream) {
            s->filter = filters;
            return 0;
        }
    }
    return kBadPtr;
}

int ScriptedMidiBackend::read(void *stream, MidiEvent &event)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = std::find_if(_streams.begin(), _streams.end(), [&](const auto &s) { return s.get() == stream; });
    if (it == _streams.end() || !(*it)->input)
        return kBadPtr;
    const Stream &s = **it;
    // The script belongs to the device, not the stream: events left unread at a close go to the
    // next stream opened on it.
    auto &script = _script[s.device];
    // Filtered events are dropped within the same read. With note-on filtered, a script of
    // 0x403C90 and then 0x4007B0 returns the controller at once, and 0 means the script has run
    // out.
    while (!script.empty()) {
        const ScriptItem item = script.front();
        script.pop_front();
        if (item.overflow)
            return MIDI_READ_OVERFLOW;
        const unsigned first = item.message & 0xFF;
        // Continuation bytes of a SysEx fall under the SysEx bit, as in the library.
        const int32_t bit = first < 0x80 ? MIDI_FILTER_SYSEX : midiFilterBit(first);
        if (s.filter & bit)
            continue;
        event.message = item.message;
        // Stamped when read, not when scripted. The time procedure runs under the lock, so it must
        // not call back into a method that takes it.
        event.timestamp = s.timeProc ? s.timeProc(s.timeInfo) : 0;
        return 1;
    }
    return 0;
}

int ScriptedMidiBackend::writeShort(void *stream, uint32_t message)
{
    if (!stream)
        return kBadPtr;
    // All outputs write to one shared capture; the stream is only checked for null.
    return _capture.writeShort(message);
}

int ScriptedMidiBackend::writeSysEx(void *stream, const unsigned char *message)
{
    if (!stream)
        return kBadPtr;
    return _capture.writeSysEx(message);
}

int ScriptedMidiBackend::close(void *stream)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Counted before the lookup, so closing an unknown handle shows in the count as well as in the
    // returned code.
    ++_closeCalls;
    const auto it = std::find_if(_streams.begin(), _streams.end(), [&](const auto &s) { return s.get() == stream; });
    if (it == _streams.end())
        return kBadPtr;
    _streams.erase(it);
    return 0;
}

IMidiOutput *ScriptedMidiBackend::outputFor(void *stream)
{
    // The capture is a member, so this pointer stays valid after the stream closes.
    return stream ? &_capture : nullptr;
}
