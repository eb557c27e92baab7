#pragma once
// The hosts through which the editors, the pool, the tool windows, the settings dialog, the
// project menus and the database links reach the main window. Each calls the main window,
// so they live in the room above it (app/host), and the main window makes them through the
// makers installed here: the program's start installs the application's own in every
// program that links it (app/shell/start). Without a maker the main window makes no such
// host, and its editors keep the stand-ins of ControllerSeams.h.

#include "control/IDatabaseServer.h"
#include "dialogs/menus/ProjectMenus.h"

#include <functional>
#include <memory>

class IArrangerHost;
class IBoxHost;
class ICdDialogHost;
class IClipBoardControl;
class IClipBoardHost;
class IRecordingHost;
class ISettingsDialogHost;
class MT;

// The snapshot menu and the colour-scheme menu share one host.
class IProjectMenuHost : public ISnapshotHost, public IColorSchemeHost {};

struct MainWindowHosts {
    std::function<std::unique_ptr<IArrangerHost>(MT &)> arranger;
    std::function<std::unique_ptr<IBoxHost>(MT &)> box;
    std::function<std::unique_ptr<IClipBoardHost>(MT &)> clipBoard;
    // The clip pool's controller of the program's own controller set.
    std::function<std::unique_ptr<IClipBoardControl>()> clipBoardControl;
    std::function<std::unique_ptr<ICdDialogHost>(MT &)> cdDialog;
    // The recording window's host, owned by the main window (one per window).
    std::function<IRecordingHost *(MT &)> recording;
    std::function<std::unique_ptr<ISettingsDialogHost>(MT &)> settingsDialog;
    std::function<std::unique_ptr<IProjectMenuHost>(MT &)> projectMenus;
    std::function<std::unique_ptr<IDatabaseServer>(DatabaseKind, MT &)> databaseServer;
};

// The makers in force; installing returns the previous ones.
const MainWindowHosts &mainWindowHosts();
MainWindowHosts setMainWindowHosts(MainWindowHosts hosts);
