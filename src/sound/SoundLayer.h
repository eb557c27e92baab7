#pragma once
// The sound layer: the sound cards through PortAudio and the MIDI ports' output through
// PortMidi, behind the interfaces of the support library (IAudioDeviceInfo) and the engine
// (AudioStreamDevice, IMidiOutput). SoundLayerStart.cpp installs it at the start of every
// program that links this library (see rm_add_folder_library's PROGRAM_SOURCES), so a
// program has sound cards exactly when it links the layer.

#include "basic/AudioDevices.h"

// The device list as PortAudio sees it.
IAudioDeviceInfo &portAudioDeviceInfo();

// PortAudio's device list for audioDeviceInfo() and its streams for engines made without a
// device.
void installSoundLayer();
