// rmtool stretch IN OUT --tempo T: tempo change without pitch change into a WAV file.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "file/AudioFile.h"
#include "file/SampleBuffer.h"
#include "file/SoundTouchTimeStretch.h"

#include <algorithm>
#include <cstdio>

namespace {

// Streams the input in blocks through SoundTouchTimeStretch into a new wave file with the same
// sample rate and channel count. After each block put in, everything the stretcher has ready is
// written out, and a final flush brings out what it still holds. Any failure leaves as
// rmtool::Failure; otherwise the number of frames written is printed.
int stretch(const QStringList &argsIn)
{
    QStringList args = argsIn;
    bool ok = true;
    const double tempo = rmtool::takeOption(args, "--tempo", "1").toDouble(&ok);
    rmtool::expectArgs(args, 2, "stretch IN OUT --tempo T");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!ok || !(tempo >= 0.1 && tempo <= 10.0))
        throw rmtool::Failure{"--tempo must lie between 0.1 and 10"};

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    AudioFileHandle in(fab.open(args.at(0)), false, &fab);
    if (!in)
        throw rmtool::Failure{"cannot open " + args.at(0)};
    const int channels = in->Channels();
    const AudioFormat format = rmtool::waveFormat(fab, in->SampleRate(), channels, 1);
    AudioFileHandle out(fab.create(args.at(1), format), false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + args.at(1)};

    // The adapter follows the project rate; here the project is the input file.
    Globals::AudioConfig().setSampleRate(in->SampleRate());
    SoundTouchTimeStretch ts;
    ts.setTempo(tempo);

    constexpr int block = 16384;
    SampleBuffer inBuf(channels, block), outBuf(channels, block);
    int written = 0;
    // Empties the stretcher until it has nothing ready; written doubles as the write position, so
    // successive blocks follow each other without gaps.
    auto drain = [&] {
        for (int got; (got = ts.receiveSamples(outBuf, 0, block, false)) > 0;) {
            if (out->write(written, got, outBuf.data(), 0) != got)
                throw rmtool::Failure{"write to " + args.at(1) + " failed"};
            written += got;
        }
    };
    const int length = in->Length();
    for (int pos = 0; pos < length;) {
        const int got = in->read(pos, std::min(block, length - pos), inBuf.data(), 0);
        if (got < 0)
            throw rmtool::Failure{"read of " + args.at(0) + " failed"};
        // Without this, a read that returns nothing before length is reached would leave pos
        // unchanged and loop forever.
        if (got == 0)
            break;
        ts.putSamples(inBuf, 0, got);
        pos += got;
        drain();
    }
    // The flush must come before the last drain, which writes the remaining tail.
    ts.flush();
    drain();
    std::printf("frames: %d\n", written);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("stretch", "stretch IN OUT --tempo T", stretch);
