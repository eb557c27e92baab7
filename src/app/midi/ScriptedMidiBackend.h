#pragma once
// A MIDI library without hardware, for tests and rmtool: the devices are a list the caller
// sets, input events come from a script and are delivered as PortMidi delivers them (one
// event per read, dropped when the filter set on the stream covers their status), and
// output is captured. Every call the port set makes is counted, so a test can see what
// was opened, filtered, closed and left running.
//
// The clock runs in one of three ways: Manual (nothing ticks by itself; sleep() and
// tickClock() run the callback, one tick per millisecond of virtual time), Thread (a real
// thread ticks every millisecond, as PortTime does) or Stalled (it starts but never ticks).
// A clock can also be told to fail to start.

#include "app/midi/MidiBackend.h"
#include "engine/midi/MidiCaptureSink.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ScriptedMidiBackend : public IMidiBackend {
public:
    enum class ClockMode { Manual, Thread, Stalled, FailsToStart };

    struct Stream {
        int device = -1;
        bool input = false;
        int32_t filter = 0;
        int bufferSize = 0;
        TimeProc timeProc = nullptr;
        void *timeInfo = nullptr;
    };

    // A Stalled clock gives up after this many sleeps, so that a closing side that waits
    // for ever fails its test instead of hanging it.
    static constexpr int kStallLimit = 5000;

    ScriptedMidiBackend();
    ~ScriptedMidiBackend() override;

    void setDevices(std::vector<MidiDeviceInfo> devices);
    void setClockMode(ClockMode mode) { _clockMode = mode; }

    // Script: the next events of a device's input, read in order by its open stream.
    void addInput(int device, uint32_t message);
    // The next read of the device reports an overflow.
    void addOverflow(int device);
    size_t pendingInput(int device) const;

    // Manual clock: one tick of the callback, when the clock is started.
    void tickClock();

    MidiCaptureSink &capture() { return _capture; }

    // What was done.
    int initializeCalls() const { return _initializeCalls; }
    int terminateCalls() const { return _terminateCalls; }
    bool initialized() const { return _initialized; }
    int openStreams() const;
    // The stream of a device that is open now, else null.
    const Stream *openStreamOf(int device, bool input) const;
    std::vector<int> openedInputs() const { return _openedInputs; }
    std::vector<int> openedOutputs() const { return _openedOutputs; }
    int closeCalls() const { return _closeCalls; }
    int sleepCalls() const { return _sleepCalls; }
    int ticks() const { return _ticks.load(); }
    void resetCounts();

    int startClock(int resolutionMs, ClockCallback callback, void *userData) override;
    void stopClock() override;
    bool clockStarted() override { return _clockStarted.load(); }
    void sleep(int ms) override;

    int initialize() override;
    void terminate() override;
    int countDevices() override;
    bool deviceInfo(int device, MidiDeviceInfo &info) override;

    int openInput(int device, TimeProc timeProc, void *timeInfo, void **stream) override;
    int openOutput(int device, int bufferSize, TimeProc timeProc, void *timeInfo, void **stream) override;
    int setFilter(void *stream, int32_t filters) override;
    int read(void *stream, MidiEvent &event) override;
    int writeShort(void *stream, uint32_t message) override;
    int writeSysEx(void *stream, const unsigned char *message) override;
    int close(void *stream) override;
    IMidiOutput *outputFor(void *stream) override;

private:
    struct ScriptItem {
        uint32_t message = 0;
        bool overflow = false;
    };
    void runTick();

    ClockMode _clockMode = ClockMode::Manual;
    std::vector<MidiDeviceInfo> _devices;
    mutable std::mutex _mutex; // the script and the streams, shared with the clock thread
    std::map<int, std::deque<ScriptItem>> _script;
    std::vector<std::unique_ptr<Stream>> _streams;
    MidiCaptureSink _capture;

    std::atomic<bool> _clockStarted{false};
    std::atomic<bool> _stopThread{false};
    std::thread _clockThread;
    ClockCallback _callback = nullptr;
    void *_userData = nullptr;
    std::atomic<int> _ticks{0};

    bool _initialized = false;
    int _initializeCalls = 0;
    int _terminateCalls = 0;
    int _closeCalls = 0;
    int _sleepCalls = 0;
    std::vector<int> _openedInputs;
    std::vector<int> _openedOutputs;
};
