/*
 * Fixed answers that never call PortAudio; its header only supplies paHostApiNotFound.
 */
#include "sound/AsioDevices.h"

#include <portaudio.h>

int loadAsioDeviceInfo(int deviceIndex, int flag)
{
    return paHostApiNotFound;
}

int openAsioDriverControlPanel()
{
    return -1000;
}

int waveDeviceId(int deviceIndex)
{
    return -1;
}
