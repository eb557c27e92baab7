// rmtool import IN OUT --rate R [--rdd]: decodes a media file into a WAV file at rate R.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/FileBeside.h"
#include "basic/WriteFailure.h"
#include "basic/resultcodes.h"
#include "file/DataExtremaStream.h"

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
    // Decoded beside OUT and renamed onto it when whole: a damaged source, a full disk or a
    // kill leaves what was there before, never a header without its audio.
    clearWriteFailure();
    FileBeside out(args.at(1));
    int r = out.reserved() ? 0 : rc::FILE_WRITE;
    if (r == 0) {
        if (rdd)
            out.addCompanion(rdd::rddFileName(out.path()), rdd::rddFileName(out.target()));
        r = fab.dxCopy(args.at(0), out.path(), format, rdd, nullptr);
    }
    if (r == 0)
        r = out.commit();
    if (r != 0) {
        out.discard();
        QString line = QString("import of %1 failed with rc=%2").arg(args.at(0)).arg(r);
        if (const QString reason = writeFailureInWords(lastWriteFailure()); !reason.isEmpty())
            line += QStringLiteral(": ") + reason;
        throw rmtool::Failure{line};
    }
    std::printf("imported: %d Hz, %d channels, sample format %d\n", int(format.sampleRate), int(format.channels),
                int(format.sampleFormat));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("import", "import IN OUT --rate R [--rdd]", importMedia);
