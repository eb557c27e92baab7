#pragma once
// The GUI scale factor: the system DPI / 96, or what "-scale" asked for. A plain number, so
// that the settings read it without a window; basic/gui/guiscale.h scales widgets by it.

float guiScale();
void setGuiScale(float scale);
