#pragma once
// The user settings on the screen: the colour scheme as the palettes of widgets, and what
// the settings ask of the screen (its area and the application palette). The settings
// themselves need no window; SettingsOnScreenStart.cpp installs the screen's answers at the
// start of every program that links the widget kit.

#include "control/settings/ColorSettings.h"
#include "control/settings/MTSettings.h"

#include <QPalette>

class QWidget;

// The roles of `skipped` (count entries, may be null) stay as they are.
void fillColorGroup(const ColorSettings &colors, QPalette &palette, const QPalette::ColorRole *skipped = nullptr,
                    int count = 0);
void applyPalette(const ColorSettings &colors, QWidget *widget, const QPalette::ColorRole *skipped = nullptr,
                  int count = 0);
void applyEditColors(const ColorSettings &colors, QWidget *widget, bool active);
// Time displays: palette without Window and WindowText, then colours 46, 47 and the header
// colour 48 (through the widget's setHeaderColor, when it has one).
void applyToWidget(const ColorSettings &colors, QWidget *timeDisplay);

// The application palette's colours 55..63 of a scheme; false without a widget application.
bool applicationPaletteColors(ArgbColor colors[9]);
// The screen of the main window (else the primary one) without task bars, and the style's
// window frame; false without a GUI application.
bool settingsScreen(bool primaryOnly, MTSettings::Screen &screen);

// Installs both as the settings' sources.
void installSettingsOnScreen();
