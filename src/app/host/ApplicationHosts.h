#pragma once
// The application's own hosts of the main window (app/shell/window/MainWindowHosts.h): the
// arranger's, the box's, the pool's with its controller, the CD dialog's, the recording
// window's, the settings dialog's, the project menus' and the database links.

// Installs their makers; the main windows made afterwards get these hosts.
void installApplicationHosts();
