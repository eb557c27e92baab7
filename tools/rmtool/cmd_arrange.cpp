// rmtool arrange OUT.xml FILE... [--rate R]: writes an arrangement with one track per audio
// file, each file one clip at position 0, for renders and benchmarks over given sources.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/ArrangerDoc.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Builds the whole arrangement in memory and saves it last, so a source that is refused part-way
// leaves OUT.xml unwritten.
int arrange(const QStringList &argsIn)
{
    QStringList args = argsIn;
    bool ok = true;
    const int rate = rmtool::takeOption(args, "--rate", "48000").toInt(&ok);
    if (!ok || rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    // The option is already taken out, so this counts OUT.xml and at least one source: "o.xml
    // a.wav b.wav --rate 44100" leaves three.
    if (args.size() < 2)
        throw rmtool::Failure{"usage: rmtool arrange OUT.xml FILE... [--rate R]"};
    rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    // Taking OUT.xml off the list leaves only sources, so args.size() is the track count and index
    // t names both file and track.
    const QString out = QFileInfo(args.takeFirst()).absoluteFilePath();
    // Audio paths are written relative to the project folder, which therefore has to be that of
    // OUT.xml before saving.
    setCurrentProjectDir(QFileInfo(out).absolutePath() + "/");
    const ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(int(args.size())));
    for (int t = 0; t < args.size(); ++t) {
        ref_ptr<ClipDoc> clip(new ClipDoc);
        // An insert can succeed and still leave a clip without frames, so the length is checked as
        // well.
        if (clip->_insertRegion(0, QFileInfo(args.at(t)).absoluteFilePath(), 0, -1) != 0 || clip->Length() <= 0)
            throw rmtool::Failure{"cannot use " + args.at(t) + " as a clip"};
        if (arrangement->Track(t)->_addClip(clip, 0) != 0)
            throw rmtool::Failure{"cannot place " + args.at(t)};
    }
    if (const int rc = arrangement->save(out))
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(out).arg(rc)};
    std::printf("tracks: %d\n", int(args.size()));
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("arrange", "arrange OUT.xml FILE... [--rate R]", arrange);
