// rmtool render CLIP.xml OUT.wav [--rate R] [--bits 16|24|32]: renders a file holding one
// "Clip", "SequenceClip" or "WritableClip" element through the clip's own read with its
// volume processing (envelopes, fades, pan, gain), in blocks of 1024 frames as the engine
// reads it. Relative audio paths are taken from the clip file's directory. Load problems
// are printed and the clip renders with what could be loaded.

#include "AudioToolSetup.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "basic/ErrorException.h"
#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Streams.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/LoadErrors.h"
#include "file/AudioFile.h"
#include "file/SampleBuffer.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

ref_ptr<ClipDoc> loadClip(const QString &path)
{
    ref_ptr<ClipDoc> clip = rmtool::readFirstClip(path);
    if (!clip)
        throw rmtool::Failure{path + " holds no Clip, SequenceClip or WritableClip element"};
    return clip;
}

int render(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("render CLIP.xml OUT.wav [--rate R] [--bits 16|24|32]");
    bool ok = true;
    const int rate = rmtool::takeOption(args, "--rate", "48000").toInt(&ok);
    if (!ok || rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    const int bits = rmtool::takeOption(args, "--bits", "16").toInt(&ok);
    if (!ok || (bits != 16 && bits != 24 && bits != 32))
        throw rmtool::Failure{"--bits takes 16, 24 or 32"};
    rmtool::expectArgs(args, 2, usage);

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(args.at(0)).absolutePath() + "/");
    const ref_ptr<ClipDoc> clip = loadClip(args.at(0));

    const int channels = clip->Channels();
    const int32_t length = clip->Length();
    if (channels < 1)
        throw rmtool::Failure{"the clip has no audio"};
    const int sampleFormat =
        bits == 16 ? SampleFormatCode::Int16 : bits == 24 ? SampleFormatCode::Int24 : SampleFormatCode::Int32;
    // Rendered beside OUT.wav and renamed onto it when whole: a failure, a full disk or a
    // kill leaves the file that was there before, never a part of the render.
    clearWriteFailure();
    FileBeside beside(args.at(1));
    // The format plug-in's failing system call left its error number in errno.
    auto failed = [&](const QString &what, int errnum = 0) {
        noteWriteFailure(errnum);
        beside.discard();
        QString line = what;
        if (const QString reason = writeFailureInWords(lastWriteFailure()); !reason.isEmpty())
            line += QStringLiteral(": ") + reason;
        return rmtool::Failure{line};
    };
    if (!beside.reserved())
        throw failed("cannot create " + args.at(1));
    AudioFileHandle out(fab.create(beside.path(), rmtool::waveFormat(fab, rate, channels, sampleFormat)), false, &fab);
    if (!out)
        throw failed("cannot create " + args.at(1), errno);

    // Read in the engine's blocks, written in batches of 32 of them: a write per block
    // cost a system call per 4 KB.
    constexpr int32_t block = 1024;
    constexpr int32_t batch = 32 * block;
    SampleBuffer buffer(channels, batch);
    const ClipReadOptions options(ClipDoc::kReadApplyVolume, 0, ClipDoc::kApplyAll);
    for (int32_t first = 0; first < length; first += batch) {
        const int32_t count = std::min(batch, length - first);
        for (int32_t at = 0; at < count; at += block) {
            const int32_t pos = first + at;
            const int32_t n = std::min(block, count - at);
            const int32_t got = clip->readEx(pos, n, buffer, at, options);
            if (got != n)
                throw rmtool::Failure{QStringLiteral("the clip delivered %1 of %2 frames at %3").arg(got).arg(n).arg(pos)};
        }
        if (out->write(first, count, buffer.data(), 0) != count)
            throw failed("write to " + args.at(1) + " failed", errno);
    }
    // Closed here, where a failure of the last write (the header, a full disk) is seen.
    if (out->_close() != 0)
        throw failed("write to " + args.at(1) + " failed", errno);
    out.reset();
    if (beside.commit() != 0)
        throw failed("cannot put the render in place as " + args.at(1));
    std::printf("frames: %d\nchannels: %d\n", length, channels);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("render", "render CLIP.xml OUT.wav [--rate R] [--bits 16|24|32]", render);
