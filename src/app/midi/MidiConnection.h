#pragma once
// The main controller's MIDI devices chosen by name: closes the open set, finds the named
// devices and opens them through the port set. What the main controller keeps of it (the
// names, whether the inputs opened) lives here, so rmtool and the tests open devices
// exactly as the running program does, without a main window.

#include "app/midi/MidiPorts.h"

#include <QString>

class IMidiBackend;
class IMidiOutProcessor;

class MidiConnection {
public:
    struct Selection {
        uint32_t inputMask = 0; // device indices below 32
        int output = -1;        // -1: none
    };

    explicit MidiConnection(IMidiBackend &backend) : _ports(backend) {}

    // The input name that selects every input device, in the interface language.
    static QString allDevicesName();

    // Closes the set, then opens the named devices; two null names only close. 0, or the
    // port set's -9999 (no such output device, or the clock did not start).
    int openMIDIDevices(const QString &inName, const QString &outName, IMidiOutProcessor *owner);

    // Applying settings: reopens only when a name differs from the open device's name;
    // equal names keep the devices open. The result of the reopen, or 0.
    int applyDeviceNames(const QString &inName, const QString &outName, IMidiOutProcessor *owner);

    // The devices the names select on the library as it is now (initialised by the caller).
    // When several devices of a direction bear a name, the one with the highest index.
    static Selection selectDevices(IMidiBackend &backend, const QString &inName, const QString &outName);

    MidiPorts &ports() { return _ports; }
    const MidiPorts &ports() const { return _ports; }
    bool midiInputOpen() const { return _midiInputOpen; }
    const QString &midiInName() const { return _midiInName; }
    const QString &midiOutName() const { return _midiOutName; }

private:
    MidiPorts _ports;
    QString _midiInName;
    QString _midiOutName;
    bool _midiInputOpen = false;
};
