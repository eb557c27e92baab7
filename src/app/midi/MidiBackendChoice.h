#pragma once
// The MIDI library the main controller opens its devices on: PortMidi, unless a test or
// rmtool installed another (a scripted one) before the controller is made.

#include "app/midi/MidiBackend.h"

#include <functional>
#include <memory>

using MidiBackendFactory = std::function<std::unique_ptr<IMidiBackend>()>;

std::unique_ptr<IMidiBackend> createMidiBackend();
// Returns the previous factory; an empty one goes back to PortMidi.
MidiBackendFactory setMidiBackendFactory(MidiBackendFactory factory);
