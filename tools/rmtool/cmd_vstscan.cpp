// rmtool vst-scan [--in-process] [DIR]: brings the plug-in catalogue up to date the way the
// editor does at start-up and prints it. The number of libraries loaded goes to stderr
// ("loads: N"), so a cached rescan can be seen to load nothing. --in-process loads every
// library in this process, one after the other, instead of in scanner processes.

#include "Subcommand.h"
#include "VST/vnVSTHost.h"

#include <cstdio>

namespace {

int vstScan(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool inProcess = args.removeAll(QStringLiteral("--in-process")) > 0;
    if (args.size() > 1)
        throw rmtool::Failure{"usage: rmtool vst-scan [--in-process] [DIR]"};
    vnVSTHost::setScanInChildren(!inProcess);
    const QString dir = args.isEmpty() ? vnVSTHost::pluginDirectory() : args.first();
    // The cache is read against the directory being scanned, as after a change of setting.
    vnVSTHost::setPluginDirectory(dir);
    vnVSTHost host;
    const int result = host.scanPlugins(dir, nullptr);
    for (const auto &info : host.catalogue())
        std::printf("%s\t%s\t%d\t%d\t%s\n", qPrintable(info->name), qPrintable(info->submenu), info->channels,
                    info->flags, qPrintable(info->dllname));
    std::fprintf(stderr, "loads: %d\n", host.LoadCount());
    if (result != 0)
        throw rmtool::Failure{QString("cache %1 cannot be written (%2)").arg(vnVSTHost::cacheFile()).arg(result)};
    return 0;
}

RMTOOL_SUBCOMMAND("vst-scan", "vst-scan [--in-process] [DIR]   scan VST plug-ins and print the catalogue", vstScan);

} // namespace
