/*
 * Keeps one scale factor for the whole process; zero, negative or NaN input resets it to 1.
 */
#include "basic/displayscale.h"

namespace {

float s_guiScale = 1.0f;

} // namespace

float guiScale() { return s_guiScale; }
void setGuiScale(float scale) { s_guiScale = scale > 0 ? scale : 1.0f; }
