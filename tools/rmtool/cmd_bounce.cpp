// rmtool bounce IN.xml OUT.wav [--range START END] [--fx NAME[,NAME...]] [--tail fixed|silence]
//   [--tempo T] [--select S] [--no-fades] [--rate R] [--bits 16|24|32]
// An offline mixdown through the bounce engine, driven as the merge does it: the record
// file, the range, the start, a poll of the render position and the first error, the stop.
// IN.xml is an arrangement file or a file holding one clip element (as rmtool render reads
// it). With --fx or a tempo other than 1 the render goes through the effect bounce engine.
// The take is written beside OUT.wav and renamed onto it when whole: a failed render leaves
// OUT.wav as it was (or absent) and exits non-zero with one line giving the code and, where
// the system said it, the reason in words.

#include "AudioToolSetup.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "VST/FXDoc.h"
#include "VST/FXStackDoc.h"
#include "VST/vnVSTHost.h"
#include "basic/FileBeside.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "basic/resultcodes.h"
#include "basic/xml/Input.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/bounce/BounceEngine.h"
#include "engine/bounce/FXBounceEngine.h"
#include "file/AudioFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const QString kBounceUsage =
    QStringLiteral("bounce IN.xml OUT.wav [--range START END] [--fx NAME[,NAME...]] [--tail fixed|silence] "
                   "[--tempo T] [--select S] [--no-fades] [--rate R] [--bits 16|24|32]");

int intOption(QStringList &args, const QString &name, const QString &def)
{
    return rmtool::wholeArg(rmtool::takeOption(args, name, def), name);
}

// The slot finds its plug-in through the program-wide catalogue, as rmtool fx does.
ref_ptr<FXDoc> loadSlot(const QString &name, int rate)
{
    if (vstHost()->dllNameOf(name).isEmpty())
        vstHost()->scanPlugins(vnVSTHost::pluginDirectory(), nullptr);
    if (vstHost()->dllNameOf(name).isEmpty())
        throw rmtool::Failure{QStringLiteral("no plug-in \"%1\" under %2").arg(name, vnVSTHost::pluginDirectory())};
    ref_ptr<FXDoc> slot(new FXDoc(name));
    if (!slot->Loaded())
        throw rmtool::Failure{QStringLiteral("plug-in \"%1\" cannot be loaded").arg(name)};
    if (slot->SampleRate() != rate) {
        slot->setSampleRate(rate);
        slot->reinit();
    }
    return slot;
}

struct Source {
    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<ClipDoc> clip;
};

// The document element's name, or empty when the file cannot be read as XML.
QString rootElement(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rmtool::Failure{"cannot read " + path};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name().toString();
    return QString();
}

Source loadSource(const QString &path)
{
    Source s;
    if (rootElement(path) == QLatin1String("Arrangement")) {
        s.arrangement = ArrangerDoc::loadFromFile(path);
        if (!s.arrangement)
            throw rmtool::Failure{"cannot load the arrangement " + path};
        return s;
    }
    s.clip = rmtool::readFirstClip(path);
    if (!s.clip)
        throw rmtool::Failure{path + " holds neither an arrangement nor a Clip, SequenceClip or WritableClip element"};
    return s;
}

int bounce(const QStringList &argsIn)
{
    QStringList args = argsIn;
    int64_t rangeStart = 0, rangeEnd = -1;
    if (const int i = args.indexOf("--range"); i >= 0) {
        bool ok1 = false, ok2 = false;
        if (i + 2 >= args.size())
            throw rmtool::Failure{"--range needs START and END"};
        rangeStart = args.at(i + 1).toLongLong(&ok1);
        rangeEnd = args.at(i + 2).toLongLong(&ok2);
        if (!ok1 || !ok2 || rangeStart < 0 || rangeEnd < rangeStart || rangeEnd > INT32_MAX)
            throw rmtool::Failure{"--range takes START <= END, both sample positions from 0"};
        args.remove(i, 3);
    }
    const QString fxNames = rmtool::takeOption(args, "--fx");
    const QString tail = rmtool::takeOption(args, "--tail", "fixed");
    if (tail != "fixed" && tail != "silence")
        throw rmtool::Failure{"--tail takes fixed or silence"};
    const QString tempoText = rmtool::takeOption(args, "--tempo", "1");
    bool tempoOk = false;
    double tempo = tempoText.toDouble(&tempoOk);
    if (!tempoOk)
        tempo = std::nan(""); // refused by the engine below, with its code
    const int select = intOption(args, "--select", "-1");
    const bool noFades = rmtool::takeFlag(args, "--no-fades");
    const int rate = intOption(args, "--rate", "48000");
    if (rate < 8000 || rate > 384000)
        throw rmtool::Failure{"--rate must lie between 8000 and 384000"};
    const int bits = intOption(args, "--bits", "16");
    if (bits != 16 && bits != 24 && bits != 32)
        throw rmtool::Failure{"--bits takes 16, 24 or 32"};
    rmtool::expectArgs(args, 2, kBounceUsage);
    const QString inPath = args.at(0);
    const QString outPath = QFileInfo(args.at(1)).absoluteFilePath();

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    // Plug-ins and the stretcher run at the global rate.
    Globals::AudioConfig().setSampleRate(rate);
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(inPath).absolutePath() + "/");
    const Source source = loadSource(inPath);

    int channels = 0;
    int32_t length = 0;
    if (source.arrangement) {
        ArrangerDoc::mixdownInfo(source.arrangement, 0, -1, &channels, &length, nullptr, nullptr, nullptr);
    } else {
        channels = source.clip->Channels();
        length = source.clip->Length();
    }
    if (channels < 1)
        throw rmtool::Failure{"the source has no audio channels"};
    if (select < -1 || select > channels)
        throw rmtool::Failure{QStringLiteral("--select takes -1, 0 or a channel from 1 to %1").arg(channels)};
    if (rangeEnd < 0)
        rangeEnd = std::max<int64_t>(length, rangeStart);

    ref_ptr<FXStackDoc> stack;
    if (!fxNames.isEmpty()) {
        stack = new FXStackDoc;
        for (const QString &name : fxNames.split(',', Qt::SkipEmptyParts))
            stack->insertEffect(stack->Effects().count(), loadSlot(name.trimmed(), rate));
    }
    // No real-time output runs in this process, so no player applies the stack meanwhile.
    std::unique_ptr<BounceEngine> engine;
    FXBounceEngine *fxEngine = nullptr;
    if (stack || tempo != 1.0) {
        const bool untilSilence = tail == "silence";
        fxEngine = source.arrangement ? new FXBounceEngine(source.arrangement, stack, untilSilence, tempo)
                                      : new FXBounceEngine(source.clip, stack, untilSilence, tempo);
        engine.reset(fxEngine);
    } else {
        engine.reset(source.arrangement ? new BounceEngine(source.arrangement) : new BounceEngine(source.clip));
    }
    engine->setApplyFades(!noFades);

    const int sampleFormat =
        bits == 16 ? SampleFormatCode::Int16 : bits == 24 ? SampleFormatCode::Int24 : SampleFormatCode::Int32;
    const AudioFormat format = rmtool::waveFormat(fab, rate, channels, sampleFormat);
    // Rendered beside OUT.wav and renamed onto it when whole: a failure or a kill leaves
    // the file that was there before.
    clearWriteFailure();
    FileBeside out(outPath);
    ref_ptr<WritableClipDoc> take(new WritableClipDoc(format, out.path()));
    take->setUseFilegen(false);
    take->setCreateDisplayData(false);
    take->setChannelSelection(select);

    auto fail = [&](const char *what, int rc) -> int {
        engine->stopRecord();
        engine->setRecordFile(nullptr, 0);
        take->close(false);
        noteWriteFailure(take->LastWriteFailure());
        take = nullptr;
        out.discard();
        QString line = QStringLiteral("%1 failed with rc=%2").arg(what).arg(rc);
        if (const QString reason = writeFailureInWords(lastWriteFailure()); !reason.isEmpty())
            line += QStringLiteral(": ") + reason;
        throw rmtool::Failure{line, 1};
    };
    if (!out.reserved())
        return fail("creating the take", rc::FILE_WRITE);
    const LocatorPos start = LocatorPos(rangeStart);
    const LocatorDiff rangeLength = LocatorDiff(rangeEnd - rangeStart);
    if (const int rc = engine->setRecordFile(take, 0))
        return fail("setRecordFile", rc);
    if (const int rc = engine->setRecordRange(start, rangeLength))
        return fail("setRecordRange", rc);
    if (const int rc = engine->startRecord(7))
        return fail("startRecord", rc);
    while (int64_t(engine->Locator()) < rangeEnd && engine->LastError() == 0 && engine->isRendering())
        QThread::msleep(2);
    if (const int rc = engine->LastError())
        return fail("the render", rc);
    if (int64_t(engine->Locator()) < rangeEnd)
        return fail("the render", rc::WRONG_STATE);
    if (const int rc = engine->stopRecord())
        return fail("stopRecord", rc);
    engine->setRecordFile(nullptr, 0);
    if (const int rc = take->close(false))
        return fail("closing the take", rc);
    const int32_t frames = take->Length();
    take = nullptr;
    if (frames == 0) {
        // An empty range is an empty take, still a valid file.
        AudioFileHandle empty(fab.create(out.path(), format), false, &fab);
        if (!empty)
            return fail("creating the empty take", rc::FILE_WRITE);
    }
    if (const int rc = out.commit())
        return fail("renaming the take", rc);
    std::printf("frames: %d\nchannels: %d\nlatency: %d\ntail: %d\n", frames, channels,
                fxEngine ? fxEngine->Stream()->Latency() : 0, fxEngine ? fxEngine->Stream()->TailWritten() : 0);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("bounce",
                  "bounce IN.xml OUT.wav [--range START END] [--fx NAME[,NAME...]] [--tail fixed|silence] "
                  "[--tempo T] [--select S] [--no-fades] [--rate R] [--bits 16|24|32]",
                  bounce);
