/*
 * Fills a MainWindowHosts table with makers and hands the whole table over at the end. No host is
 * built here: a maker runs when it is called, and those that need the main controller receive it
 * as an argument, so no lambda captures anything.
 */
#include "app/host/ApplicationHosts.h"

#include "app/host/ArrangerHost.h"
#include "app/host/BoxHost.h"
#include "app/host/ClipBoardHost.h"
#include "app/host/DatabaseServers.h"
#include "app/host/MTCdDialogHost.h"
#include "app/host/MTRecordingHost.h"
#include "app/host/MTSettingsHosts.h"
#include "app/shell/window/MainWindowHosts.h"

void installApplicationHosts()
{
    MainWindowHosts hosts;
    hosts.arranger = [](MT &mt) { return std::make_unique<ArrangerHost>(&mt); };
    hosts.box = [](MT &mt) { return std::make_unique<BoxHost>(&mt); };
    hosts.clipBoard = [](MT &mt) { return std::make_unique<ClipBoardHost>(&mt); };
    hosts.clipBoardControl = [] { return std::make_unique<AppClipBoardControl>(); };
    hosts.cdDialog = [](MT &mt) { return std::make_unique<MTCdDialogHost>(mt); };
    // Unlike its neighbours, this maker yields a plain pointer, so its type passes no ownership to
    // the caller.
    hosts.recording = [](MT &mt) -> IRecordingHost * { return MTRecordingHost::of(mt); };
    hosts.settingsDialog = [](MT &mt) { return std::make_unique<MTSettingsDialogHost>(&mt); };
    hosts.projectMenus = [](MT &mt) { return std::make_unique<MTMenuHost>(&mt); };
    hosts.databaseServer = [](DatabaseKind kind, MT &mt) { return createDatabaseServer(kind, &mt); };
    setMainWindowHosts(std::move(hosts));
}
