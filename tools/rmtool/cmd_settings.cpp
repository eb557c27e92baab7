// rmtool settings IN OUT: reads a settings file, applies the corrections the program applies
// at start-up (all but fitting the window to a screen: a command-line tool has none), prints
// every corrected value, and writes the result.

#include "Subcommand.h"

#include "control/settings/MTSettings.h"

#include <cstdio>

namespace {

int settings(const QStringList &argsIn)
{
    QStringList args = argsIn;
    rmtool::expectArgs(args, 2, "settings IN OUT");
    // The default settings file stays untouched: this object writes only OUT.
    MTSettings::setSettingsFile(args.at(1));
    MTSettings s;
    const int loaded = s.load(args.at(0));
    std::printf("load: %d\n", loaded);
    std::vector<MTSettings::Correction> changes;
    s.validate(false, &changes);
    for (const MTSettings::Correction &c : changes)
        std::printf("corrected: %s %s -> %s\n", qPrintable(c.key), qPrintable(c.before), qPrintable(c.after));
    const int saved = s.save(args.at(1));
    std::printf("save: %d\n", saved);
    return loaded == 0 && saved == 0 ? 0 : 1;
}

} // namespace

RMTOOL_SUBCOMMAND("settings", "settings IN OUT: load a settings file, correct it as the program does and write it",
                  settings);
