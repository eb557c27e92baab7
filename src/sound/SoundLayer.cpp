/*
 * Registers functions, not objects, as the default sources of device list and streams.
 */
#include "sound/SoundLayer.h"

#include "sound/PortAudioDevice.h"

void installSoundLayer()
{
    setDefaultAudioDeviceInfo(&portAudioDeviceInfo);
    setDefaultStreamDevice(&makePortAudioDevice);
}
