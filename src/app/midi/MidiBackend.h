#pragma once
// The MIDI library as the port set uses it: exactly the calls it makes of PortMidi and its
// timer PortTime. PortMidiBackend is the real library; ScriptedMidiBackend plays devices
// and input events set by a test and captures the output.

#include <QString>

#include <cstdint>

class IMidiOutput;

// One input event as PortMidi delivers it: up to four bytes packed from bit 0 (status or
// first byte in bits 0-7), and the time stamp of the stream's time procedure.
struct MidiEvent {
    uint32_t message = 0;
    int32_t timestamp = 0;
};

struct MidiDeviceInfo {
    QString name;
    bool input = false;
    bool output = false;
};

// Filter bits in PortMidi's layout: a system message's bit is its status - 0xF0, a channel
// message's is 0x10 + (status >> 4).
constexpr int32_t midiFilterBit(unsigned status)
{
    return status >= 0xF0 ? int32_t(1) << (status - 0xF0) : int32_t(1) << (0x10 + ((status >> 4) & 0x0F));
}
constexpr int32_t MIDI_FILTER_SYSEX = midiFilterBit(0xF0);
constexpr int32_t MIDI_FILTER_SONG_POSITION = midiFilterBit(0xF2);
constexpr int32_t MIDI_FILTER_CLOCK = midiFilterBit(0xF8);
constexpr int32_t MIDI_FILTER_ACTIVE = midiFilterBit(0xFE);

// Read result of an input whose buffer overflowed (PortMidi's pmBufferOverflow).
constexpr int MIDI_READ_OVERFLOW = -9996;

class IMidiBackend {
public:
    using TimeProc = int32_t (*)(void *timeInfo);
    using ClockCallback = void (*)(int32_t timestamp, void *userData);

    virtual ~IMidiBackend() = default;

    // The millisecond clock (PortTime). startClock: 0, 1 when it was running already, or
    // a negative code.
    virtual int startClock(int resolutionMs, ClockCallback callback, void *userData) = 0;
    virtual void stopClock() = 0;
    virtual bool clockStarted() = 0;
    // The closing side's wait of about ms milliseconds.
    virtual void sleep(int ms) = 0;

    virtual int initialize() = 0;
    virtual void terminate() = 0;
    virtual int countDevices() = 0;
    // False when there is no device of that index.
    virtual bool deviceInfo(int device, MidiDeviceInfo &info) = 0;

    // Streams are opaque handles; 0 and the stream, or a negative code.
    virtual int openInput(int device, TimeProc timeProc, void *timeInfo, void **stream) = 0;
    virtual int openOutput(int device, int bufferSize, TimeProc timeProc, void *timeInfo, void **stream) = 0;
    virtual int setFilter(void *stream, int32_t filters) = 0;
    // Reads at most one event: 1 and the event, 0 when the input is empty, or a negative
    // code (MIDI_READ_OVERFLOW when events were lost).
    virtual int read(void *stream, MidiEvent &event) = 0;
    virtual int writeShort(void *stream, uint32_t message) = 0;
    virtual int writeSysEx(void *stream, const unsigned char *message) = 0;
    virtual int close(void *stream) = 0;

    // What the engine writes its output through on an open output stream: the real library
    // writes to the stream, the scripted one captures. Valid until the stream is closed.
    virtual IMidiOutput *outputFor(void *stream) = 0;
};
