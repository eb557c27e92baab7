// rmtool trackrec ARR.xml OUTDIR --source file:IN.wav --loop START LENGTH [--from POS]
//   [--passes P] [--latency F] [--correction F] [--undo-all]
// Track recording as the arranger does it: the tracks of ARR.xml with "record" set are
// armed; the source's channel pairs are the inputs "1/2", "3/4", ... (a track whose input
// matches none records from the first). Player 0 plays [START, START + LENGTH) repeated
// from POS (default START; a POS outside the loop plays from START, as the loop mode
// plays nothing else) on the null device fed with the source, the track recorder
// records into OUTDIR ("Linear Wave") and gets the play position every 40 ms, and the run
// stops after P passes (default 1). --latency F: the device reports F frames of latency
// (default: one block); --correction F: "recordDelayCorrection".
// Writes OUTDIR/arranger.xml; with --undo-all also before.xml (as loaded) and undone.xml
// (after undoing every step). Prints "file: PATH<TAB>FRAMES" per recorded file,
// "clip: TRACK<TAB>LOCATOR<TAB>LENGTH<TAB>TITLE" per clip on an armed track, "take:
// TITLE<TAB>OFFSET<TAB>LENGTH" per clip given to the clip pool, and "step: NAME" per visible
// undo step, oldest first.

#include "AudioToolSetup.h"
#include "FileInput.h"
#include "EngineWait.h"
#include "Subcommand.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "app/project/maintenance/PoolMaintenance.h"
#include "app/engine/record/TrackRecorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The null device, reporting the latency it is given (in frames at its rate) as output
// latency.
class LatencyDevice : public NullStreamDevice {
public:
    LatencyDevice(int inputs, int latencyFrames) : NullStreamDevice(inputs, 2), _latency(latencyFrames) {}
    bool latencies(double &in, double &out) override
    {
        if (_latency < 0)
            return NullStreamDevice::latencies(in, out);
        if (!isOpen())
            return false;
        in = 0.0;
        out = double(_latency) / params().sampleRate;
        return true;
    }

private:
    int _latency;
};

struct Take {
    QString title;
    int32_t offset = 0;
    int32_t length = 0;
};

// The arranger, the player, the clip pool and the main controller on the console.
class ConsoleHost : public ITrackRecorderHost {
public:
    MTEngine *recordEngine() override { return engine; }
    int playerLoopMode() override { return engine && engine->engine(0) ? engine->engine(0)->LoopMode() : 0; }
    void setMinDocLength(LocatorPos) override {}
    void addClip(const ref_ptr<const ClipDoc> &clip, bool, bool) override
    {
        Take t;
        t.title = clip->Title();
        if (clip->RegionCount() > 0) {
            t.offset = clip->Region(0)->FirstSample();
            t.length = clip->Region(0)->Length();
        }
        takes.push_back(t);
    }
    void addTakesFromClip(const ref_ptr<ClipDoc> &) override {}
    int recordDelayCorrection() override { return correction; }
    QString uniqueName(const QString &title) override
    {
        auto used = [this](const QString &t) {
            for (const Take &c : takes)
                if (c.title == t)
                    return true;
            for (int i = 0; arrangement && i < arrangement->TrackCount(); ++i)
                for (int k = 0; k < arrangement->Track(i)->ClipCount(); ++k)
                    if (arrangement->Track(i)->Clip(k)->Title() == t)
                        return true;
            return false;
        };
        return uniqueTitle(title, true, used);
    }

    MTEngine *engine = nullptr;
    ref_ptr<ArrangerDoc> arrangement;
    int correction = 0;
    std::vector<Take> takes;
};

void save(const ref_ptr<ArrangerDoc> &arrangement, const QString &path)
{
    if (const int rc = arrangement->save(path))
        throw rmtool::Failure{QStringLiteral("cannot write %1 (rc=%2)").arg(path).arg(rc)};
}

// The inputs: one stream per channel pair of the source, an odd last channel alone.
void addInputStreams(DeviceStreamConfig &streams, int channels)
{
    for (int c = 0; c < channels; c += 2) {
        DeviceIOStream s;
        const bool stereo = c + 1 < channels;
        s.setName(stereo ? QStringLiteral("%1/%2").arg(c + 1).arg(c + 2) : QString::number(c + 1));
        s.setChannels(c, stereo);
        streams.insertStream(-1, s);
    }
}

// Feeds total frames of the input to the null device and moves the recorder to the play
// position after every 40 ms of them and after the last; the first failure of a move.
int feedAndTick(NullStreamDevice *null, rmtool::FileInput &input, int blockFrames, int64_t total,
                TrackRecorder &recorder, RealtimeEngine *player)
{
    const int64_t tickFrames = std::max<int64_t>(1, std::llround(0.04 * input.rate()));
    int64_t nextTick = tickFrames;
    int updateResult = 0;
    for (int64_t fed = 0; fed < total;) {
        const int n = int(std::min<int64_t>(blockFrames, total - fed));
        if (!null->pump(input.block(fed, n), input.channels(), nullptr, n))
            throw rmtool::Failure{"the null device does not run"};
        fed += n;
        if (fed >= nextTick || fed >= total) {
            nextTick += tickFrames;
            if (const int rc = recorder.setPosition(player->PlayLocator(2)); rc && !updateResult)
                updateResult = rc;
        }
    }
    return updateResult;
}

// The files recorded per track, the clips on the recording tracks, the takes handed on and
// the undo steps, oldest first.
void printTrackRecording(const ref_ptr<ArrangerDoc> &arrangement, TrackRecorder &recorder,
                         const std::vector<Take> &takes, CommandManager &manager)
{
    for (int t = 0; t < arrangement->TrackCount(); ++t) {
        Recorder *rec = recorder.recorderOf(arrangement->Track(t).get());
        const ref_ptr<RecordClipDoc> clip = rec ? rec->Clip() : nullptr;
        for (int i = 0; clip && i < clip->RegionCount(); ++i)
            std::printf("file: %s\t%d\n", clip->Region(i)->Filename().toUtf8().constData(), clip->Region(i)->Length());
    }
    for (int t = 0; t < arrangement->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arrangement->Track(t);
        if (!track->Record())
            continue;
        for (int k = 0; k < track->ClipCount(); ++k)
            std::printf("clip: %d\t%d\t%d\t%s\n", t, track->ClipLocator(k), track->Clip(k)->Length(),
                        track->Clip(k)->Title().toUtf8().constData());
    }
    for (const Take &take : takes)
        std::printf("take: %s\t%d\t%d\n", take.title.toUtf8().constData(), take.offset, take.length);
    QStringList steps;
    for (int n = 0;; ++n) {
        const QString text = manager.undoText(n);
        if (text.isEmpty())
            break;
        steps.prepend(text);
    }
    for (const QString &step : steps)
        std::printf("step: %s\n", step.toUtf8().constData());
    std::fflush(stdout);
}

int trackrec(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral("trackrec ARR.xml OUTDIR --source file:IN.wav --loop START LENGTH "
                                         "[--from POS] [--passes P] [--latency F] [--correction F] [--undo-all]");
    const QString source = rmtool::takeOption(args, "--source");
    const QString fromText = rmtool::takeOption(args, "--from");
    const double passes = rmtool::numberArg(rmtool::takeOption(args, "--passes", "1"), "--passes");
    const int latency = rmtool::wholeArg(rmtool::takeOption(args, "--latency", "-1"), "--latency");
    const int correction = rmtool::wholeArg(rmtool::takeOption(args, "--correction", "0"), "--correction");
    const bool undoAll = rmtool::takeFlag(args, "--undo-all");
    int loopStart = -1, loopLength = 0;
    if (const int i = int(args.indexOf("--loop")); i >= 0) {
        if (i + 2 >= args.size())
            throw rmtool::Failure{"--loop needs START LENGTH"};
        loopStart = rmtool::wholeArg(args.at(i + 1), "--loop");
        loopLength = rmtool::wholeArg(args.at(i + 2), "--loop");
        args.remove(i, 3);
    }
    rmtool::expectArgs(args, 2, usage);
    if (!source.startsWith("file:") || loopStart < 0)
        throw rmtool::Failure{"usage: rmtool " + usage};
    if (loopLength < 1 || int64_t(loopStart) + loopLength > 0x7FFFFFFE)
        throw rmtool::Failure{"--loop takes a start of 0 or more and a length of 1 or more"};
    if (!(passes > 0) || passes > 1000)
        throw rmtool::Failure{"--passes takes a number above 0 and up to 1000"};
    if (latency < -1 || latency > 1000000)
        throw rmtool::Failure{"--latency takes 0 to 1000000 frames"};
    const int from = fromText.isEmpty() ? loopStart : rmtool::wholeArg(fromText, "--from");
    if (from < 0)
        throw rmtool::Failure{"--from takes a position of 0 or more"};

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    registerClipReaders();
    const QString inPath = source.mid(5);
    if (!QFileInfo(inPath).isFile())
        throw rmtool::Failure{"no input file " + inPath};
    rmtool::FileInput input(fab, inPath);
    const int rate = input.rate();
    Globals::AudioConfig().setSampleRate(rate);

    const QString arrPath = QFileInfo(args.at(0)).absoluteFilePath();
    const QString outDir = QFileInfo(args.at(1)).absoluteFilePath();
    if (!QDir().mkpath(outDir))
        throw rmtool::Failure{"cannot make " + outDir};
    setCurrentProjectDir(QFileInfo(arrPath).absolutePath() + "/");
    const ref_ptr<ArrangerDoc> arrangement = ArrangerDoc::loadFromFile(arrPath);
    if (!arrangement)
        throw rmtool::Failure{"no arrangement in " + arrPath};
    setCurrentProjectDir(outDir + "/");
    if (undoAll)
        save(arrangement, outDir + "/before.xml");

    // The inputs: one stream per channel pair of the source, an odd last channel alone.
    DeviceStreamConfig streams(true);
    addInputStreams(streams, input.channels());
    Globals::AudioConfig().setStreamConfig(true, &streams);

    const int blockFrames = 256;
    auto dev = std::make_unique<LatencyDevice>(input.channels(), latency);
    NullStreamDevice *null = dev.get();
    MTEngine engine(nullptr, ref_ptr<MTDoc>(), std::move(dev));
    AudioDeviceConfig config;
    config.inputDevice = 0;
    config.outputDevice = 0;
    config.inputChannels = input.channels();
    config.outputChannels = 2;
    config.mixChannels = 2;
    config.sampleRate = rate;
    config.framesPerBuffer = blockFrames;
    if (const int rc = engine.setDeviceConfig(config))
        throw rmtool::Failure{QStringLiteral("the device cannot be opened (rc=%1)").arg(rc)};
    null->setAfterCallback(&rmtool::waitForAsyncPass, &engine);

    ConsoleHost host;
    host.engine = &engine;
    host.arrangement = arrangement;
    host.correction = correction;
    CommandManager manager;
    TrackRecorder recorder(&host);
    recorder.setArrangement(arrangement);
    if (const int rc = recorder.prepareRecord())
        throw rmtool::Failure{QStringLiteral("the tracks cannot be prepared (rc=%1)").arg(rc)};

    RealtimeEngine *player = engine.engine(0);
    if (player->setArrangement(arrangement) || player->setOuterRange(0, 0x7FFFFFFE) ||
        player->setInnerRange(loopStart, loopLength) || player->setLoopMode(3) || player->setLocator(from))
        throw rmtool::Failure{"player 0 refuses the loop"};
    if (const int rc = recorder.startRecord(&manager, from, loopStart, loopLength, outDir, "Linear Wave"))
        throw rmtool::Failure{QStringLiteral("the recording does not start (rc=%1)").arg(rc)};
    if (const int rc = player->start())
        throw rmtool::Failure{QStringLiteral("player 0 does not start (rc=%1)").arg(rc)};

    // P passes of the loop, counted from where playback begins. The loop mode plays nothing
    // but the loop: a start outside it begins at the loop start, with no way there to count.
    const bool fromInside = from >= loopStart && int64_t(from) < int64_t(loopStart) + loopLength;
    const int64_t firstPlayed = fromInside ? from : loopStart;
    const int64_t total = std::max<int64_t>(
        1, int64_t(loopStart) + std::llround(passes * loopLength) - firstPlayed);
    const int updateResult = feedAndTick(null, input, blockFrames, total, recorder, player);
    const int stopResult = recorder.stopRecord();
    player->requestStop();

    printTrackRecording(arrangement, recorder, host.takes, manager);

    save(arrangement, outDir + "/arranger.xml");
    if (undoAll) {
        while (manager.canUndo())
            if (const int rc = manager.undo())
                throw rmtool::Failure{QStringLiteral("an undo fails (rc=%1)").arg(rc)};
        save(arrangement, outDir + "/undone.xml");
    }
    recorder.setArrangement(nullptr);
    engine.shutdown();
    Globals::AudioConfig().setStreamConfig(true, nullptr);
    if (updateResult)
        throw rmtool::Failure{QStringLiteral("an update of the clips failed (rc=%1)").arg(updateResult)};
    if (stopResult)
        throw rmtool::Failure{QStringLiteral("the recording was not stopped cleanly (rc=%1)").arg(stopResult)};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("trackrec",
                  "trackrec ARR.xml OUTDIR --source file:IN.wav --loop START LENGTH [--from POS] [--passes P] "
                  "[--latency F] [--correction F] [--undo-all]",
                  trackrec);
