/*
 * Keeps one program-wide set of host makers, empty until installed; installing returns the
 * previous set, so a caller can restore it.
 */
#include "app/shell/window/MainWindowHosts.h"

namespace {

MainWindowHosts &installedHosts()
{
    static MainWindowHosts hosts;
    return hosts;
}

} // namespace

const MainWindowHosts &mainWindowHosts()
{
    return installedHosts();
}

MainWindowHosts setMainWindowHosts(MainWindowHosts hosts)
{
    MainWindowHosts previous = std::move(installedHosts());
    installedHosts() = std::move(hosts);
    return previous;
}
