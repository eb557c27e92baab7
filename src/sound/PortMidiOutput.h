#pragma once
// The engine's MIDI output on a PortMidi output stream. The stream belongs to whoever opened
// it (the MIDI port set); this object only writes to it and never closes it.

#include "engine/midi/MidiOutput.h"

class PortMidiOutput : public IMidiOutput {
public:
    // stream is a PortMidiStream* (PortMidi's streams are untyped).
    explicit PortMidiOutput(void *stream) : _stream(stream) {}

    void *stream() const { return _stream; }

    // PortMidi's error code (negative) on failure.
    int writeShort(uint32_t message) override;
    int writeSysEx(const unsigned char *message) override;

private:
    void *_stream;
};
