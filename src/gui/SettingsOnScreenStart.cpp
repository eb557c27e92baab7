// Compiled into every program that links the widget kit (not into the library): the
// settings see the screen and the application palette from the start of main().

#include "gui/SettingsOnScreen.h"

namespace {

const bool g_settingsOnScreen = (installSettingsOnScreen(), true);

} // namespace
