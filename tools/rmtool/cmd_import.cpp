// rmtool import IN OUT --rate R [--rdd]: decodes a media file into a WAV file at rate R.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include <cstdio>

namespace {

int importMedia(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = "import IN OUT --rate R [--rdd]";
    bool ok = true;
    const int rate = rmtool::takeOption(args, "--rate", "0").toInt(&ok);
    const bool rdd = rmtool::takeFlag(args, "--rdd");
    rmtool::expectArgs(args, 2, usage);
    if (!ok || rate <= 0)
        throw rmtool::Failure{"--rate needs a positive sample rate"};

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    AudioFormat format = rmtool::waveFormat(fab, rate, 0, -1);
    const int r = fab.dxCopy(args.at(0), args.at(1), format, rdd, nullptr);
    if (r != 0)
        throw rmtool::Failure{QString("import of %1 failed with rc=%2").arg(args.at(0)).arg(r)};
    std::printf("imported: %d Hz, %d channels, sample format %d\n", int(format.sampleRate), int(format.channels),
                int(format.sampleFormat));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("import", "import IN OUT --rate R [--rdd]", importMedia);
