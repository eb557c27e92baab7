// rmtool pack DIR OUT.wav [--rate R]: packs a project directory into a single-file project.

#include "Subcommand.h"
#include "toolfactory.h"

#include "basic/Globals.h"
#include "basic/singlefile.h"

namespace {

// Sets the global sample rate if one is given, then passes DIR and OUT to the packer and turns a
// nonzero code into a Failure.
int packCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString rateText = rmtool::takeOption(args, QStringLiteral("--rate"));
    rmtool::expectArgs(args, 2, QStringLiteral("pack DIR OUT.wav [--rate R]"));
    // Without --rate the configured sample rate stays as it is.
    if (!rateText.isEmpty()) {
        bool ok = false;
        const int rate = rateText.toInt(&ok);
        // "48k" fails the parse; "0" and "-1" parse but are refused by the range test.
        if (!ok || rate <= 0)
            throw rmtool::Failure{"bad rate " + rateText};
        Globals::AudioConfig().setSampleRate(rate);
    }
    // Called for its effect alone, before packing starts; the returned factory is not used here.
    rmtool::audioFactory();
    const int r = StoreAllFilesToSingleFile(args[0], args[1], QString(), QString(), nullptr);
    if (r != 0)
        throw rmtool::Failure{QStringLiteral("packing failed with rc=%1").arg(r)};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("pack", "pack DIR OUT.wav [--rate R]", packCommand);
