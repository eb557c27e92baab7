// rmtool copy IN OUT [--rate R]: the factory's copy; converts when the rate differs and then
// copies the markers itself, since a converting copy leaves them out.

#include "Subcommand.h"
#include "toolfactory.h"

#include "file/AudioFile.h"
#include "file/AudioFormat.h"

namespace {

// Picks between two routes by comparing rates: a copy by path when they agree, or a conversion
// between two open files when they differ.
int copyCommand(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("copy IN OUT [--rate R]");
    const QString rateText = rmtool::takeOption(args, QStringLiteral("--rate"));
    rmtool::expectArgs(args, 2, usage);
    AudioFactory &fab = rmtool::audioFactory();
    AudioFileHandle source(fab.open(args[0]), false, &fab);
    if (!source)
        throw rmtool::Failure{"cannot open " + args[0]};
    // Starting from the source's own format means --rate changes the sample rate and nothing else.
    AudioFormat format = source->format();
    if (!rateText.isEmpty()) {
        bool ok = false;
        format.sampleRate = rateText.toInt(&ok);
        if (!ok || format.sampleRate <= 0)
            throw rmtool::Failure{"bad rate " + rateText};
    }
    // The rates decide, not the presence of the option: a 44100 Hz source with --rate 44100 takes
    // the plain copy, with --rate 48000 the conversion.
    if (format.sampleRate == source->SampleRate()) {
        // copyFile works from the paths, so this handle is given up first.
        source.reset();
        const int r = fab.copyFile(args[0], args[1], &format, false, nullptr);
        if (r != 0)
            throw rmtool::Failure{QStringLiteral("copy failed with rc=%1").arg(r)};
        return 0;
    }
    AudioFileHandle target(fab.create(args[1], format), false, &fab);
    if (!target)
        throw rmtool::Failure{"cannot create " + args[1]};
    const int r = fab.src(source.get(), target.get(), nullptr, nullptr);
    if (r != 0)
        throw rmtool::Failure{QStringLiteral("rate conversion failed with rc=%1").arg(r)};
    // Needs both handles still open. A failure here fails the command although the converted audio
    // is already in the target.
    const int m = fab.copyMarker(source.get(), target.get());
    if (m != 0)
        throw rmtool::Failure{QStringLiteral("markers not copied, rc=%1").arg(m)};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("copy", "copy IN OUT [--rate R]", copyCommand);
