/*
 * Turns device names into device indices and has the port set open them. Opening closes the old
 * set first, looks the names up in a short library session of its own, then passes the input mask
 * and output index to the ports. The names are remembered so that applyDeviceNames can tell
 * whether anything changed.
 */
#include "app/midi/MidiConnection.h"

#include "basic/log.h"

#include <QCoreApplication>

QString MidiConnection::allDevicesName()
{
    return QCoreApplication::translate("MT", "alle MIDI-Geräte");
}

MidiConnection::Selection MidiConnection::selectDevices(IMidiBackend &backend, const QString &inName,
                                                        const QString &outName)
{
    Selection selection;
    const bool allInputs = !inName.isNull() && inName == allDevicesName();
    int input = -1;
    const int count = backend.countDevices();
    for (int i = 0; i < count; ++i) {
        MidiDeviceInfo info;
        if (!backend.deviceInfo(i, info))
            continue;
        // A port that has an input and an output often shows as two devices of one name;
        // each name is looked up among the devices of its own direction.
        if (!allInputs && info.input && !inName.isNull() && info.name == inName)
            input = i;
        // In Qt a null string equals an empty one, so without the null test a device with an empty
        // name would match.
        if (info.output && !outName.isNull() && info.name == outName)
            selection.output = i;
    }
    // Bit i stands for device i: a match at index 3 gives the mask 0x8. A match at kSlots or above
    // leaves the mask 0.
    if (allInputs)
        selection.inputMask = 0xFFFFFFFFu;
    else if (input >= 0 && input < MidiPorts::kSlots)
        selection.inputMask = uint32_t(1) << input;
    return selection;
}

int MidiConnection::openMIDIDevices(const QString &inName, const QString &outName, IMidiOutProcessor *owner)
{
    _ports.closeMidiPorts();
    _midiInputOpen = false;
    int result = 0;
    if (!inName.isNull() || !outName.isNull()) {
        // Device names are known only while the library is initialised.
        IMidiBackend &backend = _ports.backend();
        const int init = backend.initialize();
        if (init < 0)
            RM_LOG_FAILURE("backend.initialize()", init);
        const Selection selection = selectDevices(backend, inName, outName);
        // Ends the lookup's session; the selection holds plain indices and no handles.
        backend.terminate();

        result = _ports.openMidiPorts(selection.inputMask, selection.output, owner);
        if (result != 0)
            RM_LOG_FAILURE("_ports.openMidiPorts( selection.inputMask, selection.output, owner )", result);
        else
            _midiInputOpen = true;
    }
    // Kept after a failed opening too, so applying the same names again returns 0 without another
    // attempt.
    _midiInName = inName;
    _midiOutName = outName;
    return result;
}

int MidiConnection::applyDeviceNames(const QString &inName, const QString &outName, IMidiOutProcessor *owner)
{
    if (inName == _midiInName && outName == _midiOutName)
        return 0;
    return openMIDIDevices(inName, outName, owner);
}
