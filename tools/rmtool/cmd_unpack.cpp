// rmtool unpack IN.wav DIR: unpacks a single-file project into a directory.

#include "Subcommand.h"

#include "basic/singlefile.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// Checks that the input is an existing file and a packed project before anything is extracted,
// then unpacks it and prints the absolute path of the target directory.
int unpack(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("unpack IN.wav DIR");
    rmtool::expectArgs(args, 2, usage);
    const QString in = args.at(0);
    const QString dir = args.at(1);
    if (!QFileInfo(in).isFile())
        throw rmtool::Failure{QStringLiteral("cannot open %1").arg(in)};
    if (!isDavdWave(in))
        throw rmtool::Failure{QStringLiteral("%1 is no packed project").arg(in)};
    // Zero is the only result taken as success; any other value goes into the error message.
    const int rc = extractSingleFileProject(dir, in);
    if (rc != 0)
        throw rmtool::Failure{QStringLiteral("unpacking %1 failed with rc=%2").arg(in).arg(rc)};
    std::printf("unpacked: %s\n", qPrintable(QFileInfo(dir).absoluteFilePath()));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("unpack", "unpack IN.wav DIR", unpack);
