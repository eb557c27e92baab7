// rmtool rdd IN: builds or refreshes the display-data file of IN and prints its path.

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/DisplayFile.h"

#include <cstdio>

namespace {

int rddCommand(const QStringList &args)
{
    rmtool::expectArgs(args, 1, QStringLiteral("rdd IN"));
    AudioFactory &fab = rmtool::audioFactory();
    AudioFileHandle file(fab.open(args[0]), false, &fab);
    if (!file)
        throw rmtool::Failure{"cannot open " + args[0]};
    DisplayFile *df = fab.displayFile(file.get(), QString(), true);
    if (!df)
        throw rmtool::Failure{"display data cannot be built for " + args[0]};
    // An empty audio file has nothing to show and so no display-data file.
    const QString path = df->fileName();
    std::printf("%s\n", qPrintable(path.isEmpty() ? QStringLiteral("(none)") : path));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("rdd", "rdd IN", rddCommand);
