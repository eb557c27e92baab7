#pragma once
// Keys a tool window answers itself go to it first. Qt keeps the shortcuts of a window
// working while one of its tool windows is active, so that a palette's keys reach its main
// window. A tool window's own keys then lost to the main window's: its Escape ("Textfeld
// verlassen") took Escape from the clip property window and the clip mixer, and its menu
// bar's Alt+S made the audio channel window's "&Schliessen" ambiguous, so that neither key
// did anything there. On a window, this claims the keys of its own buttons, shortcuts and
// actions, and Escape of a dialog, before any other shortcut is looked at; keys the window
// does not use still reach the main window. GUI thread only.

class QWidget;

void keepOwnKeys(QWidget *window);
