#pragma once
// A plain-text picture of the main window frame, one tab-separated line per menu, tool bar
// and action, so scripts and tests can compare the frame with what it should hold.

#include <QStringList>

class MTMainWindow;

// "menu ID TITLE ENTRIES", "toolbar N LABEL ACTIONS" (the clock tool bar as number 10 when
// it exists) and "action NAME TEXT MENUTEXT SHORTCUT CHECKABLE ICON" lines.
QStringList dumpUi(const MTMainWindow &window);
