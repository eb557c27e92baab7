// rmtool record DIR NAME --source file:IN.wav|jack[:SERVER] --seconds S [--channels A-B]
//   [--split FRAMES] [--trigger START_DB STOP_DB STOP_S] [--format FMT] [--bitrate K]
//   [--block N] [--pace fast|realtime] [--clock yyyy-MM-ddThh:mm:ss]
// Free recording as the recording window does it: one recorder on an application engine
// without a project, on device inputs A to B (1-based; default 1-2, 1-1 for a mono source),
// into folder DIR under the name pattern NAME, for S seconds.
// file:IN.wav feeds the file's channels as the inputs of the null device at the file's
// rate (silence past its end), in blocks of N frames (default 256); "fast" runs the blocks
// one after the other, "realtime" paces them at the sample rate. jack starts a JACK server
// with the dummy driver (jack:SERVER uses a running one) and records until S seconds are
// written. --clock fixes the time the names are made from.
// Prints "file: PATH<TAB>FRAMES" per file in order, "frames: N" and "title: TITLE". A lost
// block or a failed stop ends with one line giving the code; the files written stay.

#include "AudioToolSetup.h"
#include "DummyJackServer.h"
#include "FileInput.h"
#include "EngineWait.h"
#include "Subcommand.h"

#include "app/engine/MTEngine.h"
#include "app/engine/record/RecordClipDoc.h"
#include "app/engine/record/Recorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/WriteFailure.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"
#include "file/AudioFile.h"
#include "sound/PortAudioDevice.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// What the command line asks for, checked.
struct RecordOptions {
    QString folder, name;
    QString source;
    bool jack = false;
    double seconds = 0;
    QString channelsText, splitText, formatName;
    int bitrate = 192;
    int blockFrames = 256;
    QString pace;
    bool trigger = false;
    double startDb = 0, stopDb = 0, stopSeconds = 0;
};

// The options; a fixed --clock is set for the names at once.
RecordOptions takeRecordOptions(QStringList args)
{
    const QString usage = QStringLiteral(
        "record DIR NAME --source file:IN.wav|jack[:SERVER] --seconds S [--channels A-B] [--split FRAMES] "
        "[--trigger START_DB STOP_DB STOP_S] [--format FMT] [--bitrate K] [--block N] [--pace fast|realtime] "
        "[--clock yyyy-MM-ddThh:mm:ss]");
    RecordOptions o;
    o.source = rmtool::takeOption(args, "--source");
    const QString secondsText = rmtool::takeOption(args, "--seconds");
    o.channelsText = rmtool::takeOption(args, "--channels");
    o.splitText = rmtool::takeOption(args, "--split");
    o.formatName = rmtool::takeOption(args, "--format", "Linear Wave");
    o.bitrate = rmtool::wholeArg(rmtool::takeOption(args, "--bitrate", "192"), "--bitrate");
    o.blockFrames = rmtool::wholeArg(rmtool::takeOption(args, "--block", "256"), "--block");
    o.pace = rmtool::takeOption(args, "--pace", "fast");
    const QString clockText = rmtool::takeOption(args, "--clock");
    if (const int i = int(args.indexOf("--trigger")); i >= 0) {
        if (i + 3 >= args.size())
            throw rmtool::Failure{"--trigger needs START_DB STOP_DB STOP_S"};
        o.startDb = rmtool::numberArg(args.at(i + 1), "--trigger");
        o.stopDb = rmtool::numberArg(args.at(i + 2), "--trigger");
        o.stopSeconds = rmtool::numberArg(args.at(i + 3), "--trigger");
        args.remove(i, 4);
        o.trigger = true;
    }
    rmtool::expectArgs(args, 2, usage);
    o.folder = args.at(0);
    o.name = args.at(1);
    if (o.source.isEmpty() || secondsText.isEmpty())
        throw rmtool::Failure{"usage: rmtool " + usage};
    o.seconds = rmtool::numberArg(secondsText, "--seconds");
    if (!(o.seconds > 0))
        throw rmtool::Failure{"--seconds takes a positive number"};
    if (o.pace != "fast" && o.pace != "realtime")
        throw rmtool::Failure{"--pace takes fast or realtime"};
    if (o.blockFrames < 1 || o.blockFrames > 65536)
        throw rmtool::Failure{"--block takes 1 to 65536"};
    if (!clockText.isEmpty()) {
        const QDateTime fixed = QDateTime::fromString(clockText, Qt::ISODate);
        if (!fixed.isValid())
            throw rmtool::Failure{"--clock takes yyyy-MM-ddThh:mm:ss, not \"" + clockText + "\""};
        RecordClipDoc::setClock([fixed] { return fixed; });
    }

    o.jack = o.source == "jack" || o.source.startsWith("jack:");
    if (!o.jack && !o.source.startsWith("file:"))
        throw rmtool::Failure{"--source takes file:IN.wav or jack[:SERVER]"};
    return o;
}

// The configuration that opens every input of the device's "system" (JACK) or "null" device
// and two outputs.
AudioDeviceConfig recordDeviceConfig(AudioStreamDevice *dev, bool jack, int rate, int blockFrames)
{
    int index = -1;
    for (int d = 0; d < dev->deviceCount(); ++d)
        if (dev->deviceName(d) == (jack ? QStringLiteral("system") : QStringLiteral("null")))
            index = d;
    if (index < 0)
        throw rmtool::Failure{jack ? "the JACK server offers no device \"system\"" : "no null device"};
    AudioDeviceConfig config;
    config.inputDevice = index;
    config.outputDevice = index;
    config.inputChannels = dev->maxInputChannels(index);
    config.outputChannels = std::min(2, dev->maxOutputChannels(index));
    config.mixChannels = 2;
    config.sampleRate = rate;
    config.framesPerBuffer = blockFrames;
    return config;
}

// Feeds total frames of the file to the null device's inputs, block by block.
void feedFile(NullStreamDevice *null, MTEngine &engine, rmtool::FileInput *input, const RecordOptions &o, int rate,
              int64_t total)
{
    const bool realtime = o.pace == "realtime";
    // Fast: the async pass runs beside the blocks, and the feeder hands over to it once
    // per half ring: a pass that began after the wait has written everything fed before
    // it, so the ring never holds more than half of it plus one block. Realtime: the null
    // device's own wait after each block.
    const int64_t waitEvery = std::max<int64_t>(1, (Recorder::kRingFrames / 2) / o.blockFrames);
    if (!realtime) {
        null->setAfterCallback(nullptr, nullptr);
        engine.setCallbacksPerWake(int(waitEvery));
    }
    QElapsedTimer clock;
    clock.start();
    int64_t blocks = 0;
    for (int64_t fed = 0; fed < total;) {
        const int n = int(std::min<int64_t>(o.blockFrames, total - fed));
        if (!null->pump(input->block(fed, n), input->channels(), nullptr, n))
            throw rmtool::Failure{"the null device does not run"};
        fed += n;
        if (!realtime && ++blocks % waitEvery == 0)
            engine.waitForAsyncPass(5000);
        if (realtime) {
            const qint64 due = fed * 1000 / rate;
            const qint64 now = clock.elapsed();
            if (due > now)
                QThread::msleep(quint64(due - now));
        }
    }
}

void printRecording(const ref_ptr<RecordClipDoc> &clip)
{
    int64_t frames = 0;
    for (int i = 0; clip && i < clip->RegionCount(); ++i) {
        std::printf("file: %s\t%d\n", clip->Region(i)->Filename().toUtf8().constData(), clip->Region(i)->Length());
        frames += clip->Region(i)->Length();
    }
    std::printf("frames: %lld\n", static_cast<long long>(frames));
    std::printf("title: %s\n", clip ? clip->Title().toUtf8().constData() : "");
    std::fflush(stdout);
}

// Why the recorder did not stop cleanly, with the system's reason where it has one.
QString stopFailure(const Recorder &rec)
{
    QString failure = QStringLiteral("the recording was not stopped cleanly (rc=%1)").arg(rec.LastError());
    if (const int reason = rec.LastSystemError())
        failure += (isDiskFull(reason) ? QStringLiteral(": the disk is full (%1)") : QStringLiteral(": %1"))
                       .arg(QString::fromLocal8Bit(std::strerror(reason)));
    return failure;
}

int record(const QStringList &argsIn)
{
    const RecordOptions o = takeRecordOptions(argsIn);
    std::unique_ptr<rmtool::DummyJackServer> server;
    if (o.jack) {
        // PortAudio finds the server only when it runs before the library starts.
        if (o.source.startsWith("jack:"))
            qputenv("JACK_DEFAULT_SERVER", o.source.mid(5).toUtf8());
        else
            server = std::make_unique<rmtool::DummyJackServer>(256);
    }

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    std::unique_ptr<rmtool::FileInput> input;
    int rate = 48000;
    int deviceInputs = 2;
    std::unique_ptr<AudioStreamDevice> device;
    NullStreamDevice *null = nullptr;
    if (o.jack) {
        const rmtool::JackClientOpening opening;
        device = makePortAudioDevice();
    } else {
        const QString path = o.source.mid(5);
        if (!QFileInfo(path).isFile())
            throw rmtool::Failure{"no input file " + path};
        input = std::make_unique<rmtool::FileInput>(fab, path);
        rate = input->rate();
        deviceInputs = input->channels();
        auto d = std::make_unique<NullStreamDevice>(deviceInputs, 2);
        null = d.get();
        device = std::move(d);
    }
    Globals::AudioConfig().setSampleRate(rate);

    int first = 1, last = deviceInputs >= 2 ? 2 : 1;
    if (!o.channelsText.isEmpty()) {
        const QStringList ab = o.channelsText.split('-');
        first = rmtool::wholeArg(ab.value(0), "--channels");
        last = ab.size() > 1 ? rmtool::wholeArg(ab.value(1), "--channels") : first;
        if (first < 1 || last < first || last - first >= 64)
            throw rmtool::Failure{"--channels takes A-B with 1 <= A <= B"};
    }

    AudioStreamDevice *dev = device.get();
    MTEngine engine(nullptr, ref_ptr<MTDoc>(), std::move(device));
    if (const int rc = engine.setDeviceConfig(recordDeviceConfig(dev, o.jack, rate, o.blockFrames)))
        throw rmtool::Failure{QStringLiteral("the device cannot be opened (rc=%1)").arg(rc)};
    if (null)
        null->setAfterCallback(&rmtool::waitForAsyncPass, &engine);

    Recorder rec;
    if (!rec.attach(&engine, first - 1, last - first + 1, rate))
        throw rmtool::Failure{"the recorder cannot join the engine"};
    if (o.trigger)
        rec.setVoiceActivation(true, std::pow(10.0, o.startDb / 20), std::pow(10.0, o.stopDb / 20),
                               o.stopSeconds <= 0 ? 1e20 : o.stopSeconds);
    if (!rec.open(o.folder, o.name, o.formatName, o.bitrate, false))
        throw rmtool::Failure{"the recording cannot be prepared (format \"" + o.formatName + "\")"};
    if (!o.splitText.isEmpty() && rec.Clip()->setMaxLenPerFile(rmtool::wholeArg(o.splitText, "--split")) != 0)
        throw rmtool::Failure{"--split takes a positive number of frames"};
    if (!rec.start())
        throw rmtool::Failure{"the recording does not start"};

    const int64_t total = std::llround(o.seconds * rate);
    if (null)
        feedFile(null, engine, input.get(), o, rate, total);
    // A lost server ends the take at once: what reached the ring is written and closed.
    rmtool::StreamWatch watch(engine);
    if (!null) {
        QElapsedTimer clock;
        clock.start();
        while (rec.FramesWritten() < total && !watch.lost()) {
            QThread::msleep(5);
            if (clock.elapsed() > int64_t(o.seconds * 1000) * 3 + 10000)
                throw rmtool::Failure{"the device stopped delivering callbacks"};
        }
    }
    const bool stopped = rec.stop();
    const int status = engine.Status();
    engine.shutdown();

    printRecording(rec.Clip());
    if (watch.lostStatus())
        throw rmtool::Failure{watch.reason()};
    if (!stopped)
        throw rmtool::Failure{stopFailure(rec)};
    if (status & EngineStatus::RecordRingFull)
        throw rmtool::Failure{QStringLiteral("blocks were lost (rc=%1)").arg(-995)};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("record",
                  "record DIR NAME --source file:IN.wav|jack[:SERVER] --seconds S [--channels A-B] [--split FRAMES] "
                  "[--trigger START_DB STOP_DB STOP_S] [--format FMT] [--bitrate K] [--block N] "
                  "[--pace fast|realtime] [--clock yyyy-MM-ddThh:mm:ss]",
                  record);
