#pragma once
// Where the engine's MIDI output goes: time code and the commands of text markers are
// written through this interface on the MIDI timer thread, every message with time stamp
// 0 (sent at once). Two forms: PortMidiOutput on an output stream the MIDI port set opened,
// and MidiCaptureSink, which keeps what was written (tests, rmtool).

#include <cstdint>

class IMidiOutput {
public:
    virtual ~IMidiOutput() = default;
    // A short message packed as status in bits 0-7, data 1 in 8-15, data 2 in 16-23.
    // 0 or a negative code of the output.
    virtual int writeShort(uint32_t message) = 0;
    // A system-exclusive message from 0xF0 up to and including its 0xF7.
    virtual int writeSysEx(const unsigned char *message) = 0;
};

// The side that has MIDI output to send on each tick of the MIDI clock (the application
// engine). output is null while no output device is open: the pending output is still
// consumed, so nothing piles up for a device opened later. Gives what is still waiting to
// be sent (the engine: block-log entries not yet heard).
class IMidiOutProcessor {
public:
    virtual ~IMidiOutProcessor() = default;
    virtual int processMidiOut(IMidiOutput *output) = 0;
};

// The number of bytes a short message with this status carries (1 to 3); 0 for 0xF0 and
// 0xF7, which only travel in system-exclusive messages, and for data bytes.
int midiShortMessageLength(unsigned status);

// The length of a system-exclusive message up to and including its 0xF7; at most limit
// bytes are looked at, and 0 means no 0xF7 within them.
int midiSysExLength(const unsigned char *message, int limit = 65536);
