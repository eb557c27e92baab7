/*
 * Sends short and system-exclusive messages to a borrowed PortMidi stream and reduces each result
 * to 0 or a negative error code.
 */
#include "sound/PortMidiOutput.h"

#include <portmidi.h>

int PortMidiOutput::writeShort(uint32_t message)
{
    if (!_stream)
        return pmBadPtr;
    const PmError err = Pm_WriteShort(static_cast<PortMidiStream *>(_stream), 0, PmMessage(message));
    // Only negative values are errors in PortMidi, so a positive result counts as success.
    return err < 0 ? int(err) : 0;
}

int PortMidiOutput::writeSysEx(const unsigned char *message)
{
    if (!_stream)
        return pmBadPtr;
    // PortMidi takes the message as non-const but only reads it.
    const PmError err =
        Pm_WriteSysEx(static_cast<PortMidiStream *>(_stream), 0, const_cast<unsigned char *>(message));
    return err < 0 ? int(err) : 0;
}
