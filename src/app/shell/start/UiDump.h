#pragma once
// A plain-text picture of the main window frame, one tab-separated line per menu, tool bar
// and action, so scripts and tests can compare the frame with what it should hold.

#include <QStringList>

class MTMainWindow;

// "menu ID TITLE ENTRIES", "toolbar N LABEL ACTIONS" (the clock tool bar as number 10 when
// it exists) and "action NAME TEXT MENUTEXT SHORTCUT CHECKABLE ICON" lines; then the box's
// widgets and the pool's rows; last "screen X Y W H" (its free area), "window X Y W H
// maximized 0|1 minimum W H" (with its frame; the least size its parts need) and "place
// NAME X Y W H VISIBLE" for every tool bar ("toolbar:LABEL"), the pool and the status
// bar's labels ("status:NAME"), in screen coordinates.
QStringList dumpUi(const MTMainWindow &window);
