#pragma once
// Queries of the running system that documents record or the GUI needs.

#include <QString>

// The network host name; empty when it cannot be read. The routing documents record it to
// tell whether a device was chosen on this computer.
QString hostName();

// The computer's name (the host name without its domain) and the logged-on user's name, as
// the arrangement writer records them; cached after the first successful query.
QString computerName();
QString userName();

// The program once chose between old and new system code paths with these; on Linux only
// the newer paths exist, so both answer true.
bool isWindows7OrLater();
bool isWindows8OrLater();
