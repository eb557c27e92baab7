#pragma once
// The engine's device seam on PortAudio, with its ALSA and JACK host APIs.

#include "engine/device/AudioStreamDevice.h"

#include <memory>

std::unique_ptr<AudioStreamDevice> makePortAudioDevice();
