#pragma once
// The MIDI library of the running program: PortMidi and its timer PortTime.

#include "app/midi/MidiBackend.h"

#include <map>
#include <memory>

class PortMidiOutput;

class PortMidiBackend : public IMidiBackend {
public:
    PortMidiBackend();
    ~PortMidiBackend() override;

    int startClock(int resolutionMs, ClockCallback callback, void *userData) override;
    void stopClock() override;
    bool clockStarted() override;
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

    // The real-time priority the clock thread asks for at its first tick: above every
    // ordinary thread, below the audio threads (JACK gives its clients 5 and more).
    static constexpr int kClockPriority = 2;

private:
    struct ClockTarget {
        ClockCallback callback = nullptr;
        void *userData = nullptr;
    };
    static void clockTick(int32_t timestamp, void *target);

    ClockTarget _clock;
    bool _clockOwned = false; // this backend started the running clock
    // Made when the output opens, dropped when it closes (GUI thread only).
    std::map<void *, std::unique_ptr<PortMidiOutput>> _outputs;
};
