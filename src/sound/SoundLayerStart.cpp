// Compiled into every program that links the sound layer (not into the library): its
// devices are in place before main() runs.

#include "sound/SoundLayer.h"

namespace {

const bool g_soundLayerInstalled = (installSoundLayer(), true);

} // namespace
