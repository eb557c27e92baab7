#pragma once
// What the window layer gives the support library: the user dialogs of a program with
// windows and Qt's reading of key texts. WindowLayerStart.cpp installs them at the start of
// every program that links this library (see rm_add_folder_library's PROGRAM_SOURCES), so a
// program has them exactly when it can show windows.

#include "basic/HotKey.h"
#include "basic/UserInterface.h"

// The Qt dialogs, or, where no dialog could be shown (no QApplication, the offscreen
// platform), ones that answer every call as cancelled and warn on the console, so an
// unscripted question never hangs a test.
IUserDialogs &windowDialogs();

// Key texts through QKeySequence: parsed in the interface language or English, shown in the
// interface language.
KeyTextForms qtKeyTextForms();

// Installs both.
void installWindowLayer();
