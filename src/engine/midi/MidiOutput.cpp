/*
 * Finds a MIDI message's length, from the status byte or by searching for the closing 0xF7.
 */
#include "engine/midi/MidiOutput.h"

int midiShortMessageLength(unsigned status)
{
    status &= 0xFF;
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        // The low four bits are the channel: 0xC5 gives 0xC0, so 2 bytes.
        const unsigned kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
    case 0xF0:
    case 0xF7:
        return 0;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

int midiSysExLength(const unsigned char *message, int limit)
{
    if (!message)
        return 0;
    for (int i = 0; i < limit; ++i) {
        if (message[i] == 0xF7)
            return i + 1;
    }
    return 0;
}
