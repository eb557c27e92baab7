/*
 * Creates the MIDI backend from the installed factory, or a new PortMidiBackend when that factory
 * is empty.
 */
#include "app/midi/MidiBackendChoice.h"

#include "app/midi/PortMidiBackend.h"

namespace {

MidiBackendFactory &installedFactory()
{
    static MidiBackendFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<IMidiBackend> createMidiBackend()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<PortMidiBackend>();
}

MidiBackendFactory setMidiBackendFactory(MidiBackendFactory factory)
{
    // The next line gives the moved-from function a defined value again.
    MidiBackendFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
