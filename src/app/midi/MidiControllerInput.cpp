/*
 * Drains the queued MIDI messages and turns them into actions. A message first updates the
 * parameter state of its channel, then its text is compared with the bound keys, and the target
 * and the listener are told the outcome.
 */
#include "app/midi/MidiControllerInput.h"

#include "app/midi/MidiMessageText.h"
#include "app/midi/MidiPorts.h"
#include "basic/HotKey.h"

int MidiControllerInput::pollMIDIInput()
{
    if (!_ports.isOpen())
        return 0;
    int taken = 0;
    MidiEvent event;
    while (_ports.takeInput(event)) {
        ++taken;
        handleMessage(event.message);
    }
    return taken;
}

double MidiControllerInput::actionValue(uint32_t message)
{
    const unsigned s = message & 0xFF;
    const int d1 = int((message >> 8) & 0xFF);
    const int d2 = int((message >> 16) & 0xFF);
    // Pitch bend and song position carry 14 bits, low byte first. Dividing by 128 puts them on the
    // scale of a single data byte: bytes 64 and 64 give 8256 / 128 = 64.5.
    if ((s & 0xF0) == 0xE0 || s == 0xF2)
        return double((d2 << 7) | d1) / 128.0;
    return double(d2);
}

void MidiControllerInput::handleMessage(uint32_t message)
{
    const unsigned s = message & 0xFF;
    // Clock and active sensing repeat constantly and would otherwise replace the last message
    // worth showing.
    if (s == 0xF8 || s == 0xFE)
        return;
    _lastMidiMessage = message;
    // Has to come before the text is made, since the formatter reads the state changed here.
    updateParameters(message);

    int binding = -1;
    double value = 0.0;
    if (_midiActionsEnabled && _bindings) {
        const QString text = midiMessageText(message, false);
        for (int i = 0; i < _bindings->count(); ++i) {
            // The first equal key wins; later duplicates are not run.
            if (_bindings->at(i)->Key() == text) {
                binding = i;
                break;
            }
        }
        if (binding >= 0) {
            value = actionValue(message);
            if (_target)
                _target->midiAction(binding, value);
        }
    }
    if (_listener)
        _listener(message, binding, value);
}

void MidiControllerInput::updateParameters(uint32_t message)
{
    const unsigned s = message & 0xFF;
    if ((s & 0xF0) != 0xB0)
        return;
    const int ch = int(s & 0x0F);
    const int c = int((message >> 8) & 0x7F);
    const int v = int((message >> 16) & 0x7F);
    int &parameter = _midiParameter[ch];
    int &entry = _midiDataEntry[ch];
    switch (c) {
    case 6:
        // Controller 6 sets the upper seven bits and 38 the lower: values 2 and 5 give 2 * 128 + 5
        // = 261.
        entry = (entry & 0x7F) | v << 7;
        break;
    case 38:
        entry = (entry & 0x3F80) | v;
        break;
    case 98:
        parameter = (parameter & 0x3F80) | v;
        // A newly chosen parameter must not inherit the data entered for the previous one.
        entry = 0;
        break;
    case 99:
        parameter = (parameter & 0x7F) | v << 7;
        entry = 0;
        break;
    case 100:
        // The flag marks registered parameters, so RPN 1 and NRPN 1 stay distinct.
        parameter = (parameter & 0x3F80) | v | MIDI_RPN_FLAG;
        entry = 0;
        break;
    case 101:
        parameter = (parameter & 0x7F) | v << 7 | MIDI_RPN_FLAG;
        entry = 0;
        break;
    default:
        break;
    }
}

QString MidiControllerInput::midiMessageText(uint32_t message, bool withValue) const
{
    return formatMIDIMessage(message, withValue, _midiParameter, _midiDataEntry);
}
