// rmtool play INPUT... OUT.wav [--device null|jack-dummy] [--frames B] [--start P] [--length N]
//   [--loop S L] [--speed X] [--method stretch|resample|skip] [--gain I=G] [--pan I=P]
//   [--mute I] [--solo I] [--exclusive I] [--record REC.wav]
// Plays through the real-time player on a device and writes what the device was given.
// INPUT: an arrangement file, a clip file, or WAV files (each a track holding one clip of
// the whole file at 0). Engine 0 plays the outer range (P, N), or with --loop the inner
// range (S, L) repeated, until N source frames are played. The null device calls the
// callback with B-frame buffers back to back and waits for an async pass only where the
// rings could otherwise run short (the output is that of a pass after every block); jack-dummy starts
// its own JACK server with the dummy driver (48000 Hz, 512 frames) and stops it again.
// OUT.wav: 32-bit, from the first played block to the one that plays the N-th source frame
// (at speed 1 exactly N frames). --record records the track mix over (P, N) into a 16-bit
// file.

#include "AudioToolSetup.h"
#include "EngineWait.h"
#include "Subcommand.h"
#include "XmlLoad.h"
#include "DummyJackServer.h"

#include "ProbedStreamDevice.h"
#include "RtProbe.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/xml/Input.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/track/ArrangerDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/OutputTap.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/EngineState.h"
#include "engine/interface/IBlockProcessor.h"
#include "file/AudioFile.h"
#include "file/SoundTouchTimeStretch.h"
#include "sound/PortAudioDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

bool takePair(QStringList &args, const QString &name, int &a, int &b)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return false;
    if (i + 2 >= args.size())
        throw rmtool::Failure{name + " needs two values"};
    a = rmtool::wholeArg(args.at(i + 1), name);
    b = rmtool::wholeArg(args.at(i + 2), name);
    args.remove(i, 3);
    return true;
}

// Every "--name value" occurrence, removed from args.
QStringList takeAll(QStringList &args, const QString &name)
{
    QStringList values;
    for (int i = args.indexOf(name); i >= 0; i = args.indexOf(name)) {
        if (i + 1 >= args.size())
            throw rmtool::Failure{name + " needs a value"};
        values << args.at(i + 1);
        args.remove(i, 2);
    }
    return values;
}

// "I=V" of a track option.
std::pair<int, double> trackValue(const QString &text, const QString &what)
{
    const int eq = text.indexOf('=');
    if (eq <= 0)
        throw rmtool::Failure{what + " takes TRACK=VALUE, not \"" + text + "\""};
    return {rmtool::wholeArg(text.left(eq), what), rmtool::numberArg(text.mid(eq + 1), what)};
}

// Counts the source frames the player plays (every piece of every block), and the
// callbacks in which the first piece and the N-th frame were played.
class SourceCounter : public IBlockProcessor {
public:
    SourceCounter(BaseEngine *base, int64_t target) : _base(base), _target(target) {}
    ~SourceCounter() override = default;

    void processBlock(SampleBuffer &, int, LocatorPos, int count) override
    {
        const uint32_t callback = _base->callbacksBegun();
        if (_played.load(std::memory_order_relaxed) == 0)
            _first.store(callback, std::memory_order_relaxed);
        const int64_t before = _played.fetch_add(count, std::memory_order_relaxed);
        if (before < _target && before + count >= _target)
            _last.store(callback, std::memory_order_release);
    }
    void processAsync(SampleBuffer &, int, int, int) override {}

    int64_t played() const { return _played.load(std::memory_order_relaxed); }
    uint32_t first() const { return _first.load(std::memory_order_relaxed); }
    uint32_t last() const { return _last.load(std::memory_order_acquire); }
    bool done() const { return last() != 0; }

private:
    BaseEngine *_base;
    int64_t _target;
    std::atomic<int64_t> _played{0};
    std::atomic<uint32_t> _first{0};
    std::atomic<uint32_t> _last{0};
};

// What the command line asks for, checked.
struct PlayOptions {
    bool jack = false;
    int frames = 256;
    QString startText;
    QString lengthText;
    bool loop = false;
    int loopStart = 0;
    int loopLength = 0;
    double speed = 1;
    bool normal = true; // at speed 1
    QString method;
    int skipEntry = 0; // the speed entry skip plays with; 0 for the others
    QStringList gains, pans, mutes, solos;
    QString exclusiveText;
    QString recordPath;
    QString outPath;
    QStringList inputs;
};

// The speed entry skip plays a speed with: it skips only at the speeds of the entries 2 to 4.
int skipEntryFor(double speed)
{
    if (std::fabs(speed - 1.5) < 1e-9)
        return 2;
    if (std::fabs(speed - 2.0) < 1e-9)
        return 3;
    if (std::fabs(speed - 3.0) < 1e-9)
        return 4;
    throw rmtool::Failure{"skip plays at 1.5, 2 or 3 only"};
}

PlayOptions takePlayOptions(QStringList args)
{
    const QString usage = QStringLiteral(
        "play INPUT... OUT.wav [--device null|jack-dummy] [--frames B] [--start P] [--length N] [--loop S L] "
        "[--speed X] [--method stretch|resample|skip] [--gain I=G] [--pan I=P] [--mute I] [--solo I] "
        "[--exclusive I] [--record REC.wav]");
    PlayOptions o;
    const QString deviceName = rmtool::takeOption(args, "--device", "null");
    const QString framesText = rmtool::takeOption(args, "--frames");
    o.startText = rmtool::takeOption(args, "--start", "0");
    o.lengthText = rmtool::takeOption(args, "--length");
    o.loop = takePair(args, "--loop", o.loopStart, o.loopLength);
    o.speed = rmtool::numberArg(rmtool::takeOption(args, "--speed", "1"), "--speed");
    o.method = rmtool::takeOption(args, "--method", "stretch");
    o.gains = takeAll(args, "--gain");
    o.pans = takeAll(args, "--pan");
    o.mutes = takeAll(args, "--mute");
    o.solos = takeAll(args, "--solo");
    o.exclusiveText = rmtool::takeOption(args, "--exclusive");
    o.recordPath = rmtool::takeOption(args, "--record");
    if (args.size() < 2)
        throw rmtool::Failure{"usage: rmtool " + usage};

    o.jack = deviceName == "jack-dummy";
    if (!o.jack && deviceName != "null")
        throw rmtool::Failure{"unknown device \"" + deviceName + "\" (null or jack-dummy)"};
    if (o.method != "stretch" && o.method != "resample" && o.method != "skip")
        throw rmtool::Failure{"unknown method \"" + o.method + "\" (stretch, resample or skip)"};
    if (!(o.speed >= 0.1 && o.speed <= 4.0))
        throw rmtool::Failure{"--speed takes 0.1 to 4.0"};
    o.normal = std::fabs(o.speed - 1.0) < 0.001;
    if (o.method == "skip" && !o.normal)
        o.skipEntry = skipEntryFor(o.speed);
    o.frames = o.jack ? 512 : (framesText.isEmpty() ? 256 : rmtool::wholeArg(framesText, "--frames"));
    if (o.jack && !framesText.isEmpty() && rmtool::wholeArg(framesText, "--frames") != 512)
        throw rmtool::Failure{"jack-dummy runs with 512 frames per buffer"};
    if (o.frames < 1 || o.frames > 16384)
        throw rmtool::Failure{"--frames takes 1 to 16384"};

    o.outPath = args.takeLast();
    o.inputs = args;
    for (const QString &in : o.inputs)
        if (!QFileInfo(in).isFile())
            throw rmtool::Failure{"no input file " + in};
    return o;
}

// What is played: an arrangement, or a clip alone; its end and the channels it needs.
struct PlaySource {
    ref_ptr<ArrangerDoc> arrangement;
    ref_ptr<ClipDoc> clip;
    int32_t end = 0;
    int channels = 2;
};

PlaySource loadPlaySource(const QStringList &inputs)
{
    PlaySource src;
    const QString first = inputs.first();
    if (QFileInfo(first).suffix().compare("xml", Qt::CaseInsensitive) == 0) {
        if (inputs.size() > 1)
            throw rmtool::Failure{"an arrangement or clip file is played alone"};
        if (rmtool::isArrangementFile(first)) {
            if (!(src.arrangement = ArrangerDoc::loadFromFile(first)))
                throw rmtool::Failure{"cannot load the arrangement " + first};
        } else if (!(src.clip = rmtool::readFirstClip(first))) {
            throw rmtool::Failure{first + " holds no clip element and no arrangement"};
        }
    } else {
        src.arrangement = ref_ptr<ArrangerDoc>(new ArrangerDoc(int(inputs.size())));
        for (int i = 0; i < inputs.size(); ++i) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            if (c->_insertRegion(0, QFileInfo(inputs.at(i)).absoluteFilePath(), 0, -1) != 0)
                throw rmtool::Failure{"cannot open the audio file " + inputs.at(i)};
            src.arrangement->Track(i)->_addClip(c, 0);
        }
    }
    if (src.arrangement) {
        for (int i = 0; i < src.arrangement->TrackCount(); ++i) {
            src.end = std::max(src.end, src.arrangement->Track(i)->Length());
            src.channels = std::max(src.channels, src.arrangement->Track(i)->Channels());
        }
    } else {
        src.end = src.clip->Length();
        src.channels = std::max(src.channels, src.clip->Channels());
    }
    return src;
}

// Sets gain, pan, mute and solo of the tracks named; returns the track played exclusively.
ref_ptr<TrackDoc> applyTrackOptions(const PlayOptions &o, const ref_ptr<ArrangerDoc> &arrangement)
{
    auto track = [&](const QString &text, const QString &what) {
        const int i = rmtool::wholeArg(text, what);
        if (!arrangement || i < 0 || i >= arrangement->TrackCount())
            throw rmtool::Failure{what + QStringLiteral(": there is no track %1").arg(i)};
        return arrangement->Track(i);
    };
    for (const QString &g : o.gains) {
        const auto [i, v] = trackValue(g, "--gain");
        track(QString::number(i), "--gain")->setGain(float(v));
    }
    for (const QString &p : o.pans) {
        const auto [i, v] = trackValue(p, "--pan");
        track(QString::number(i), "--pan")->setPan(float(v));
    }
    for (const QString &m : o.mutes)
        track(m, "--mute")->setMute(true);
    for (const QString &s : o.solos)
        track(s, "--solo")->setSolo(true);
    return o.exclusiveText.isEmpty() ? nullptr : track(o.exclusiveText, "--exclusive");
}

// The configuration that opens the device's "system" (JACK) or "null" device for the source's
// channels; index is the device's number.
AudioDeviceConfig playDeviceConfig(AudioStreamDevice *dev, bool jack, int channels, int frames, int &index)
{
    AudioDeviceConfig config;
    index = -1;
    for (int d = 0; d < dev->deviceCount(); ++d)
        if (dev->deviceName(d) == (jack ? QStringLiteral("system") : QStringLiteral("null")))
            index = d;
    if (index < 0)
        throw rmtool::Failure{jack ? "the JACK server offers no device \"system\"" : "no null device"};
    config.inputDevice = index;
    config.outputDevice = index;
    config.inputChannels = std::min(channels, dev->maxInputChannels(index));
    config.outputChannels = std::min(channels, dev->maxOutputChannels(index));
    config.mixChannels = channels;
    config.sampleRate = 48000;
    config.framesPerBuffer = frames;
    return config;
}

// Ranges, loop and speed of the player; the stretcher is kept in `stretcher` while it plays.
void setUpPlayer(RealtimeEngine *player, const PlayOptions &o, const PlaySource &src,
                 const ref_ptr<TrackDoc> &exclusive, int32_t start, int32_t length,
                 std::unique_ptr<SoundTouchTimeStretch> &stretcher)
{
    if (src.arrangement)
        player->setArrangement(src.arrangement);
    else
        player->setClip(src.clip, 0);
    player->setExclusiveTrack(exclusive);
    player->setOuterRange(start, length);
    if (o.loop) {
        player->setInnerRange(o.loopStart, o.loopLength);
        player->setLoopMode(3);
    } else {
        player->setLoopMode(0);
    }
    if (!o.normal) {
        const int entry = o.skipEntry ? o.skipEntry : 3;
        player->setSpeed(entry, float(o.speed));
        player->setSpeedIndex(entry);
        RealtimeEngine::setPlayFasterMethod(o.method == "resample" ? 1 : 0);
        if (o.method == "stretch") {
            stretcher = std::make_unique<SoundTouchTimeStretch>();
            player->setTimeStretch(stretcher.get());
        }
    }
}

// Starts the player's recording of the track mix over (start, length) into a 16-bit file.
ref_ptr<WritableClipDoc> startRecording(AudioFactory &fab, RealtimeEngine *player, const QString &path,
                                        int channels, int32_t start, int32_t length)
{
    ref_ptr<WritableClipDoc> record(
        new WritableClipDoc(rmtool::waveFormat(fab, 48000, channels, SampleFormatCode::Int16), path));
    record->setUseFilegen(false);
    record->setCreateDisplayData(false);
    if (player->setRecordFile(record, 0) != 0)
        throw rmtool::Failure{"cannot record into " + path};
    player->setRecordRange(start, length);
    player->startRecord(RecordTracks);
    return record;
}

// OUT.wav and the buffer the device's blocks are gathered in before they are written; no more
// than `limit` frames are written.
struct PlayedOutput {
    AudioFileHandle &out;
    const QString &path;
    SampleBuffer block;
    int64_t limit;
    int64_t written = 0;

    void write(int n)
    {
        n = int(std::min<int64_t>(n, limit - written));
        if (n <= 0)
            return;
        if (out->write(int32_t(written), n, block.data(), 0) != n)
            throw rmtool::Failure{"write to " + path + " failed"};
        written += n;
    }
};

// What the probe counted in the callbacks, and when the first block came.
struct CallbackCounts {
    qint64 firstBlockNs = -1;
    uint64_t allocations = 0;
    uint64_t lockWaits = 0;
};

// Calls the null device's callback until the N-th source frame was played, then lets the
// player stop.
CallbackCounts pumpNullDevice(BaseEngine &base, NullStreamDevice *null, RealtimeEngine *player,
                              const SourceCounter &counter, PlayedOutput &output, int blockFrames,
                              const QElapsedTimer &startTimer)
{
    CallbackCounts counts;
    SampleBuffer &block = output.block;
    const int outChannels = block.Channels();
    // The device's blocks are collected in `block` and written in batches: a write per
    // block would cost more than playing it.
    const int capacity = block.Length() / blockFrames * blockFrames;
    int pending = 0;
    auto flush = [&] {
        output.write(pending);
        pending = 0;
    };
    // The null device does not pace in real time: callbacks run back to back, and the
    // refill pass is woken and waited for only when the rings may run short. A pass tops
    // up every ring that is half empty, so what a run of callbacks takes may reach half a
    // ring (less what one callback takes at most) before the next pass must come; a
    // recording's ring is emptied by the same pass.
    const AudioDeviceConfig &running = base.DeviceConfig();
    const int64_t ringHalf = std::min(running.playbackBufSize, running.recordBufSize) / 2;
    const int64_t mostPerCallback = player->sourceFramesPerCallbackAtMost(blockFrames);
    const int64_t perPass = std::max<int64_t>(ringHalf - mostPerCallback, 0);
    base.setCallbacksPerWake(int(std::max<int64_t>(perPass / blockFrames, 1)));
    int64_t takenAtPass = counter.played();
    std::vector<float *> ptrs(std::size_t(outChannels), nullptr);
    while (!counter.done()) {
        if (pending + blockFrames > capacity)
            flush();
        {
            // Only the callbacks are counted, a run of them at a time; the writes and the
            // wait for the refill pass are not.
            rtprobe::Scope scope;
            do {
                for (int c = 0; c < outChannels; ++c)
                    ptrs[std::size_t(c)] = block.channel(c) + pending;
                null->pump(nullptr, 0, ptrs.data());
                if (counts.firstBlockNs < 0)
                    counts.firstBlockNs = startTimer.nsecsElapsed();
                if (counter.played() > 0)
                    pending += blockFrames;
            } while (!counter.done() && pending + blockFrames <= capacity &&
                     counter.played() - takenAtPass + mostPerCallback <= perPass);
            const rtprobe::Counts c = scope.counts();
            counts.allocations += c.allocations;
            counts.lockWaits += c.lockWaits;
        }
        if (counter.done() || counter.played() - takenAtPass + mostPerCallback > perPass) {
            base.waitForAsyncPass(5000);
            takenAtPass = counter.played();
        }
    }
    flush();
    base.setCallbacksPerWake(1);
    player->requestStop();
    for (int i = 0; i < 4 && !player->isStopped(); ++i) {
        null->pump(nullptr, 0, nullptr);
        base.waitForAsyncPass(5000);
    }
    return counts;
}

// Drains the tap beside the device's thread until the N-th source frame was played, then
// stops the player; the blocks of callbacks first..last are kept (callback k is frames
// [(k - 1) B, k B) of the tap).
void drainJackTap(OutputTap *tap, RealtimeEngine *player, const SourceCounter &counter, PlayedOutput &output,
                  int blockFrames, int32_t length, rmtool::StreamWatch &watch)
{
    int64_t tapFrame = 0;
    auto drain = [&](bool all) {
        for (;;) {
            const int n = tap->read(output.block, 0, blockFrames);
            if (n <= 0)
                return;
            const int64_t firstFrame = int64_t(counter.first() - 1) * blockFrames;
            const int64_t lastFrame = counter.done() ? int64_t(counter.last()) * blockFrames
                                                     : std::numeric_limits<int64_t>::max();
            if (counter.played() > 0 && tapFrame >= firstFrame && tapFrame < lastFrame)
                output.write(n);
            tapFrame += n;
            if (!all && n < blockFrames)
                return;
        }
    };
    QElapsedTimer timer;
    timer.start();
    while (!counter.done() && !watch.lost()) {
        drain(false);
        QThread::msleep(2);
        if (timer.elapsed() > (int64_t(length) * 1000 / 48000 + 10000) * 3)
            throw rmtool::Failure{"the device stopped delivering callbacks"};
    }
    // Until the last kept block left the tap (a lost server sends no more).
    while (!watch.lost() && int64_t(tap->available()) + tapFrame < int64_t(counter.last()) * blockFrames)
        QThread::msleep(2);
    drain(true);
    // Without callbacks there is no fade-out to wait for.
    if (watch.lost())
        player->requestStop();
    else
        player->stop();
}

void printPlayReport(const QString &deviceLabel, int blockFrames, int64_t written, int64_t played, int status,
                     bool hooks, const CallbackCounts &counts)
{
    std::printf("device: %s %d %d\n", deviceLabel.toUtf8().constData(), 48000, blockFrames);
    std::printf("frames: %lld\n", static_cast<long long>(written));
    std::printf("source frames: %lld\n", static_cast<long long>(played));
    if (counts.firstBlockNs >= 0)
        std::printf("start to first block: %.3f ms\n", double(counts.firstBlockNs) / 1e6);
    std::printf("status: 0x%x\n", status);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
    if (hooks && !sanitized) {
        std::printf("callback allocations: %llu\n", static_cast<unsigned long long>(counts.allocations));
        std::printf("callback lock waits: %llu\n", static_cast<unsigned long long>(counts.lockWaits));
    } else {
        std::printf("callback allocations: unchecked\ncallback lock waits: unchecked\n");
    }
}

int play(const QStringList &argsIn)
{
    const PlayOptions o = takePlayOptions(argsIn);

    // The server first: PortAudio sees it only when it runs before the library starts.
    std::unique_ptr<rmtool::DummyJackServer> server;
    if (o.jack)
        server = std::make_unique<rmtool::DummyJackServer>(512);

    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(48000);
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(o.inputs.first()).absolutePath() + "/");

    const PlaySource src = loadPlaySource(o.inputs);
    const ref_ptr<TrackDoc> exclusive = applyTrackOptions(o, src.arrangement);
    const int32_t start = rmtool::wholeArg(o.startText, "--start");
    const int32_t length =
        o.lengthText.isEmpty() ? std::max(0, src.end - start) : rmtool::wholeArg(o.lengthText, "--length");
    if (length < 1)
        throw rmtool::Failure{"nothing to play: the length is 0"};

    // The device and the engine.
    const bool hooks = rtprobe::kHooksBuilt && rtprobe::installed();
    std::unique_ptr<AudioStreamDevice> device;
    NullStreamDevice *null = nullptr;
    // The device's own thread is probed callback by callback: between two of them it waits
    // for the server, which is none of the callback's doing.
    rtprobe::ProbedStreamDevice *probed = nullptr;
    if (o.jack) {
        const rmtool::JackClientOpening opening;
        auto d = std::make_unique<rtprobe::ProbedStreamDevice>(makePortAudioDevice());
        probed = d.get();
        device = std::move(d);
    } else {
        auto d = std::make_unique<NullStreamDevice>(src.channels, src.channels);
        null = d.get();
        device = std::move(d);
    }
    AudioStreamDevice *dev = device.get();
    BaseEngine base(1, std::move(device));
    int index = -1;
    const AudioDeviceConfig config = playDeviceConfig(dev, o.jack, src.channels, o.frames, index);
    // The tap goes in before the stream opens: callback k is then frames [(k - 1) B, k B).
    std::unique_ptr<OutputTap> tap;
    if (o.jack) {
        tap = std::make_unique<OutputTap>(config.outputChannels, 1 << 20);
        base.setOutputTap(tap.get());
    }
    if (const int rc = base.setDeviceConfig(config))
        throw rmtool::Failure{QStringLiteral("the device cannot be opened (rc=%1)").arg(rc)};
    const int blockFrames = o.jack ? base.framesPerBuffer() : o.frames;

    RealtimeEngine *player = base.engine(0);
    std::unique_ptr<SoundTouchTimeStretch> stretcher;
    setUpPlayer(player, o, src, exclusive, start, length, stretcher);
    ref_ptr<WritableClipDoc> record;
    if (!o.recordPath.isEmpty())
        record = startRecording(fab, player, o.recordPath, src.channels, start, length);

    SourceCounter counter(&base, length);
    player->setBlockProcessor(&counter);
    if (player->setLocator(start) != 0)
        throw rmtool::Failure{"cannot set the locator"};

    const int outChannels = base.DeviceConfig().outputChannels;
    AudioFileHandle out(fab.create(o.outPath, rmtool::waveFormat(fab, 48000, outChannels, SampleFormatCode::Int32)),
                        false, &fab);
    if (!out)
        throw rmtool::Failure{"cannot create " + o.outPath};
    PlayedOutput output{out, o.outPath, SampleBuffer(outChannels, std::max(blockFrames, 1 << 14)),
                        o.normal || record ? length : std::numeric_limits<int64_t>::max()};

    QElapsedTimer startTimer;
    startTimer.start();
    if (player->start() != 0)
        throw rmtool::Failure{"the player does not start: its first fill did not come"};
    CallbackCounts counts;
    rmtool::StreamWatch watch(base);
    if (null)
        counts = pumpNullDevice(base, null, player, counter, output, blockFrames, startTimer);
    else
        drainJackTap(tap.get(), player, counter, output, blockFrames, length, watch);
    if (record) {
        if (player->stopRecord() != 0)
            throw rmtool::Failure{"the recording was not written out in time"};
        player->setRecordFile(nullptr, 0);
        if (record->close(false) != 0)
            throw rmtool::Failure{"cannot close " + o.recordPath};
    }
    player->setBlockProcessor(nullptr);
    const int status = base.Status();
    const QString deviceLabel = o.jack ? dev->deviceName(index) : QStringLiteral("null");
    base.setOutputTap(nullptr);
    base.shutdown();
    out.reset();
    if (probed) {
        counts.allocations = probed->total.allocations;
        counts.lockWaits = probed->total.lockWaits;
    }

    printPlayReport(deviceLabel, blockFrames, output.written, counter.played(), status, hooks, counts);
    if (watch.lostStatus())
        throw rmtool::Failure{watch.reason()};
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("play",
                  "play INPUT... OUT.wav [--device null|jack-dummy] [--frames B] [--start P] [--length N] "
                  "[--loop S L] [--speed X] [--method stretch|resample|skip] [--gain I=G] [--pan I=P] [--mute I] "
                  "[--solo I] [--exclusive I] [--record REC.wav]",
                  play);
