// rmtool mix ARRANGER.xml OUT.wav --track N [--rate R]: renders one track of an arrangement
// file through the track's own read, in blocks of 1024 frames as the engine reads it, into
// a 32-bit WAV file. The duck curves of the track above are the engine's business and are
// not applied here.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipReaders.h"
#include "file/AudioFile.h"
#include "file/SampleBuffer.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

int mix(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("mix ARRANGER.xml OUT.wav --track N [--rate R]");
    bool ok = true;
    const int trackIndex = rmtool::takeOption(args, "--track", "0").toInt(&ok);
    if (!ok || trackIndex < 0)
        throw rmtool::Failure{"--track takes a track index from 0 (the top track)"};
    const int rate = rmtool::takeOption(args, "--rate", "48000").toInt(&ok);
    if (!ok || rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    rmtool::expectArgs(args, 2, usage);

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    // Audio paths inside the project directory are stored relative to it.
    setCurrentProjectDir(QFileInfo(args.at(0)).absolutePath() + "/");
    const ref_ptr<ArrangerDoc> arrangement = ArrangerDoc::loadFromFile(args.at(0));
    if (!arrangement)
        throw rmtool::Failure{"cannot load the arrangement " + args.at(0)};
    const ref_ptr<TrackDoc> track = arrangement->Track(trackIndex);
    if (!track)
        throw rmtool::Failure{QStringLiteral("the arrangement has %1 tracks, no track %2")
                                  .arg(arrangement->TrackCount())
                                  .arg(trackIndex)};

    const int channels = std::max(track->Channels(), 1);
    const int32_t length = track->Length();
    AudioFileHandle out(fab.create(args.at(1), rmtool::waveFormat(fab, rate, channels, SampleFormatCode::Int32)),
                        false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + args.at(1)};

    constexpr int32_t block = 1024;
    SampleBuffer buffer(channels, block);
    for (int32_t pos = 0; pos < length; pos += block) {
        const int32_t n = std::min(block, length - pos);
        buffer.fill(0, block);
        const int32_t got = track->readEx(pos, n, buffer, 0);
        if (got != n)
            throw rmtool::Failure{QStringLiteral("the track delivered %1 of %2 frames at %3").arg(got).arg(n).arg(pos)};
        if (out->write(pos, n, buffer.data(), 0) != n)
            throw rmtool::Failure{"write to " + args.at(1) + " failed"};
    }
    std::printf("frames: %d\nchannels: %d\n", length, channels);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("mix", "mix ARRANGER.xml OUT.wav --track N [--rate R]", mix);
