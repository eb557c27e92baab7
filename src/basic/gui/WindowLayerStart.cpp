// Compiled into every program that links the window layer (not into the library): its
// dialogs and key texts are in place before main() runs.

#include "basic/gui/WindowLayer.h"

namespace {

const bool g_windowLayerInstalled = (installWindowLayer(), true);

} // namespace
