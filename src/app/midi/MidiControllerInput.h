#pragma once
// MIDI controller input on the GUI side: takes the messages the clock's thread queued,
// keeps the RPN/NRPN state of each channel and runs the action bound to a message's text.
// The main controller calls pollMIDIInput on every UI tick.

#include "control/IBoxActions.h"

#include <QString>

#include <cstdint>
#include <functional>

class HotKeyList;
class MidiPorts;

class MidiControllerInput {
public:
    // bindings: the settings' MIDI list (may change between polls; null: nothing bound).
    MidiControllerInput(MidiPorts &ports, const HotKeyList *bindings, IMidiActionTarget *target)
        : _ports(ports), _bindings(bindings), _target(target)
    {
    }

    void setBindings(const HotKeyList *bindings) { _bindings = bindings; }
    void setTarget(IMidiActionTarget *target) { _target = target; }

    // Takes every queued message; the number taken (clock and active sensing included).
    int pollMIDIInput();
    // Steps for one message taken from the queue; public for callers that feed messages.
    void handleMessage(uint32_t message);

    // With this input's RPN/NRPN state.
    QString midiMessageText(uint32_t message, bool withValue) const;
    void setMIDIActionsEnabled(bool on) { _midiActionsEnabled = on; }
    bool midiActionsEnabled() const { return _midiActionsEnabled; }
    uint32_t lastMidiMessage() const { return _lastMidiMessage; }
    int parameter(int channel) const { return _midiParameter[channel & 15]; }
    int dataEntry(int channel) const { return _midiDataEntry[channel & 15]; }

    // The value an action gets for a message.
    static double actionValue(uint32_t message);

    // Told of every message that passed the clock filter, with the binding it ran (-1: none).
    using Listener = std::function<void(uint32_t message, int binding, double value)>;
    void setListener(Listener listener) { _listener = std::move(listener); }

private:
    void updateParameters(uint32_t message);

    MidiPorts &_ports;
    const HotKeyList *_bindings;
    IMidiActionTarget *_target;
    Listener _listener;
    bool _midiActionsEnabled = true;
    uint32_t _lastMidiMessage = 0;
    int _midiDataEntry[16] = {};
    int _midiParameter[16] = {};
};
