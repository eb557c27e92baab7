// rmtool mtc ARR.xml --mode M [--from POS] [--seconds S] [--locate-at T POS]... [--port NAME]
//   [--jack]
// Plays the arrangement on engine 0 of the application engine from POS (samples) for S
// seconds (default 1) with "mtcmode" M and prints what its MIDI output sends: one
// "TIME<TAB>BYTES" line per message, device seconds with 6 decimals, then the bytes in hex.
// By default the device is the null device (256-frame blocks, 48000 Hz) driven by a
// synthetic millisecond clock: every millisecond of device time the blocks due by then are
// played and the MIDI output ticks once into a capture sink. --locate-at moves the locator
// to POS when T seconds have passed.
// --jack: real time on a JACK server with the dummy driver, ticked by PortTime's 1 ms timer
// into the capture sink. A line "stream:" tells how steady the server's clock was (its
// buffers, the cycles it lost, the largest deviation of a buffer's DAC time, how far it fell
// behind a clock that never loses a cycle); a last line "timing:" gives the quarter frames'
// send times against the moments the stream sounds their positions (mean and largest error,
// mean lateness, in ms).
// --port NAME: real time on the JACK dummy server into the PortMidi output NAME; an unknown
// name lists the outputs there are.

#include "DummyJackServer.h"
#include "EngineWait.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "app/midi/MidiConnection.h"
#include "app/midi/PortMidiBackend.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"
#include "engine/midi/MidiCaptureSink.h"
#include "sound/PortAudioDevice.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const char *kMtcUsage = "mtc ARR.xml --mode M [--from POS] [--seconds S] [--locate-at T POS]... [--port NAME] [--jack]";
constexpr int kRate = 48000;
constexpr int kBlock = 256;

struct Locate {
    double at = 0.0;
    int position = 0;
    bool done = false;
};

void printMessages(const std::vector<MidiCaptureSink::Message> &messages)
{
    for (const auto &m : messages) {
        std::printf("%.6f\t", m.time);
        for (std::size_t i = 0; i < m.bytes.size(); ++i)
            std::printf(i ? " %02X" : "%02X", m.bytes[i]);
        std::printf("\n");
    }
}

// The device whose name is given, or -1.
int deviceNamed(AudioStreamDevice &device, const QString &name)
{
    for (int d = 0; d < device.deviceCount(); ++d)
        if (device.deviceName(d) == name)
            return d;
    return -1;
}

void configure(MTEngine &engine, AudioStreamDevice &device, int index)
{
    AudioDeviceConfig config;
    config.inputDevice = index;
    config.outputDevice = index;
    config.disableInput = true;
    config.inputChannels = 0;
    config.outputChannels = std::min(2, device.maxOutputChannels(index));
    config.mixChannels = 2;
    config.sampleRate = kRate;
    config.framesPerBuffer = kBlock;
    if (const int rc = engine.setDeviceConfig(config))
        throw rmtool::Failure{QStringLiteral("the device cannot be opened (rc=%1)").arg(rc)};
}

// Stops player 0, moves its locator and starts it again; with pump, the caller's device
// delivers the blocks of the fade-out.
void relocate(RealtimeEngine *player, int position, NullStreamDevice *null)
{
    if (null) {
        player->requestStop();
        while (!player->isStopped())
            null->pump(nullptr, 0, nullptr);
    } else {
        player->stop();
    }
    if (player->setLocator(position) != 0 || player->start() != 0)
        throw rmtool::Failure{QStringLiteral("playback does not start at %1").arg(position)};
}

// The JACK run's device: PortAudio, with each callback's DAC time and length kept, so that
// the quarter frames are judged against the moments the stream itself gives for its
// buffers. A dummy server that misses its cycles moves every later buffer back; a clock
// assumed steady from the start would count that against the time code.
class DacTimeLog : public AudioStreamDevice {
public:
    struct Buffer {
        double dacTime = 0.0;
        int frames = 0;
    };

    DacTimeLog(std::unique_ptr<AudioStreamDevice> inner, std::size_t capacity)
        : _inner(std::move(inner)), _buffers(capacity)
    {
    }

    int deviceCount() override { return _inner->deviceCount(); }
    QString deviceName(int device) override { return _inner->deviceName(device); }
    int maxInputChannels(int device) override { return _inner->maxInputChannels(device); }
    int maxOutputChannels(int device) override { return _inner->maxOutputChannels(device); }
    int isFormatSupported(const Params &params) override { return _inner->isFormatSupported(params); }
    int bufferFrames(int requested) override { return _inner->bufferFrames(requested); }
    int open(const Params &params, Callback callback, void *user) override
    {
        _callback = callback;
        _user = user;
        return _inner->open(params, &DacTimeLog::relay, this);
    }
    int start() override { return _inner->start(); }
    bool close() override { return _inner->close(); }
    bool isOpen() const override { return _inner->isOpen(); }
    bool isActive() override { return _inner->isActive(); }
    double time() override { return _inner->time(); }
    bool latencies(double &in, double &out) override { return _inner->latencies(in, out); }

    // After the stream closed: the buffers in the order they were called back.
    std::vector<Buffer> buffers() const
    {
        return {_buffers.begin(), _buffers.begin() + std::ptrdiff_t(_count.load(std::memory_order_acquire))};
    }

private:
    static void relay(const float *const *in, float **out, int frames, double dacTime, unsigned flags, void *user)
    {
        auto *self = static_cast<DacTimeLog *>(user);
        const std::size_t n = self->_count.load(std::memory_order_relaxed);
        if (n < self->_buffers.size()) {
            self->_buffers[n] = {dacTime, frames};
            self->_count.store(n + 1, std::memory_order_release);
        }
        self->_callback(in, out, frames, dacTime, flags, self->_user);
    }

    std::unique_ptr<AudioStreamDevice> _inner;
    std::vector<Buffer> _buffers;
    std::atomic<std::size_t> _count{0};
    Callback _callback = nullptr;
    void *_user = nullptr;
};

struct TimerContext {
    MTEngine *engine = nullptr;
    MidiCaptureSink *sink = nullptr;
    std::atomic<bool> ticking{false};
};

void timerTick(int32_t, void *user)
{
    auto *c = static_cast<TimerContext *>(user);
    if (!c->ticking.load(std::memory_order_acquire))
        return;
    const double now = c->engine->streamTime();
    c->sink->setDeviceTime(now);
    c->engine->processMidiOut(c->sink, now);
}

// Without locates while playing, the buffer that holds the locate plays on from its
// position, each one where the one before it ended. Quarter frame k is due at position p_k;
// it is heard at the DAC time of the buffer that holds p_k plus p_k's distance into that
// buffer. Prints its send time against that moment, and the stream's own clock: its
// buffers, the cycles the server lost (a gap of more than one and a half buffers), the
// largest deviation of a buffer's DAC time from the one before plus its length (lost cycles
// aside), and how far the last heard moment lies from a clock that never lost a cycle.
void printTiming(const std::vector<MidiCaptureSink::Message> &messages, const std::vector<DacTimeLog::Buffer> &buffers,
                 const MTEngine::Locate &start, int mode)
{
    std::size_t first = 0;
    while (first < buffers.size() && buffers[first].dacTime != start.streamTime)
        ++first;
    if (first == buffers.size()) {
        std::printf("timing: the buffer of the start is not among the %zu logged\n", buffers.size());
        return;
    }
    int lost = 0;
    double jitter = 0.0;
    for (std::size_t b = first + 1; b < buffers.size(); ++b) {
        const double length = double(buffers[b - 1].frames) / kRate;
        const double gap = buffers[b].dacTime - buffers[b - 1].dacTime;
        if (gap > 1.5 * length)
            lost += int(std::lround(gap / length)) - 1;
        else
            jitter = std::max(jitter, std::abs(gap - length));
    }

    MtcGenerator g;
    int due = g.start(start.position, kRate, mode);
    std::size_t b = first;
    int64_t bufferPos = start.position;
    double sum = 0.0, bias = 0.0, steady = 0.0;
    std::vector<double> errors;
    errors.reserve(messages.size());
    for (const auto &m : messages) {
        if (m.bytes[0] != 0xF1)
            continue;
        while (b + 1 < buffers.size() && bufferPos + buffers[b].frames <= due) {
            bufferPos += buffers[b].frames;
            ++b;
        }
        if (bufferPos + buffers[b].frames <= due)
            break; // sent for a position the stream never played
        const double heard = buffers[b].dacTime + double(due - bufferPos) / kRate;
        const double error = std::abs(m.time - heard) * 1000.0;
        errors.push_back(error);
        sum += error;
        bias += (m.time - heard) * 1000.0;
        steady = (heard - (start.streamTime + double(due - start.position) / kRate)) * 1000.0;
        char data = 0;
        due = g.nextQuarterFrame(data);
    }
    std::printf("stream: buffers %zu lost-cycles %d dac-jitter-ms %.3f behind-steady-clock-ms %.3f\n",
                buffers.size() - first, lost, jitter * 1000.0, steady);
    // The share of quarter frames within the limits shows whether a large figure is the rule
    // or a few moments the machine stalled.
    const std::size_t n = errors.size();
    std::sort(errors.begin(), errors.end());
    const auto rank = [&](double q) { return n ? errors[std::min(n - 1, std::size_t(q * double(n)))] : 0.0; };
    const auto within = std::upper_bound(errors.begin(), errors.end(), 1.5) - errors.begin();
    std::printf("timing: quarter-frames %zu mean-error-ms %.3f max-error-ms %.3f mean-lateness-ms %.3f "
                "p99-error-ms %.3f within-1.5ms %.2f%%\n",
                n, n ? sum / double(n) : 0.0, n ? errors.back() : 0.0, n ? bias / double(n) : 0.0, rank(0.99),
                n ? 100.0 * double(within) / double(n) : 0.0);
}

// Fails, listing the outputs there are, unless the PortMidi output port is there.
void requireMidiOutput(PortMidiBackend &midiBackend, const QString &port)
{
    midiBackend.initialize();
    const MidiConnection::Selection s = MidiConnection::selectDevices(midiBackend, QString(), port);
    if (port.isEmpty() || s.output < 0) {
        QStringList outputs;
        for (int d = 0; d < midiBackend.countDevices(); ++d) {
            MidiDeviceInfo info;
            if (midiBackend.deviceInfo(d, info) && info.output)
                outputs << info.name;
        }
        midiBackend.terminate();
        std::printf("outputs: %s\n", outputs.isEmpty() ? "(none)" : qPrintable(outputs.join(", ")));
        std::fflush(stdout);
        throw rmtool::Failure{port.isEmpty() ? QStringLiteral("--port needs an output name")
                                             : "no MIDI output \"" + port + "\""};
    }
    midiBackend.terminate();
}

// The null device played by a synthetic millisecond clock: every millisecond the blocks due
// by then are played and the MIDI output ticks once into the sink.
void playOnMillisecondClock(MTEngine &engine, NullStreamDevice *null, MidiCaptureSink &sink, double seconds,
                            std::vector<Locate> &locates)
{
    RealtimeEngine *player = engine.engine(0);
    // The MIDI clock runs before playback starts, as it does while devices are open.
    double now = 0.0;
    sink.setDeviceTime(now);
    engine.processMidiOut(&sink, now);
    if (player->start() != 0)
        throw rmtool::Failure{"playback does not start"};
    const int ticks = int(std::lround(seconds * 1000));
    for (int ms = 1; ms <= ticks; ++ms) {
        now = ms / 1000.0;
        while (null->time() <= now + 1e-9)
            null->pump(nullptr, 0, nullptr);
        for (Locate &l : locates)
            if (!l.done && l.at <= now + 1e-9) {
                l.done = true;
                relocate(player, l.position, null);
            }
        sink.setDeviceTime(now);
        engine.processMidiOut(&sink, now);
    }
    player->requestStop();
    null->pump(nullptr, 0, nullptr);
}

// Lets the player run for the asked seconds, jumping where the --locate-at options say.
void playWithLocates(RealtimeEngine *player, double seconds, std::vector<Locate> &locates)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000)) {
        for (Locate &l : locates)
            if (!l.done && l.at * 1000 <= clock.elapsed()) {
                l.done = true;
                relocate(player, l.position, nullptr);
            }
        QThread::msleep(1);
    }
}

// Real time into the PortMidi output port.
void playToPort(PortMidiBackend &midiBackend, const QString &port, MTEngine &engine, double seconds,
                std::vector<Locate> &locates)
{
    RealtimeEngine *player = engine.engine(0);
    MidiConnection midi(midiBackend);
    if (const int rc = midi.openMIDIDevices(QString(), port, &engine))
        throw rmtool::Failure{QStringLiteral("the MIDI output \"%1\" does not open (rc=%2)").arg(port).arg(rc)};
    if (player->start() != 0)
        throw rmtool::Failure{"playback does not start"};
    playWithLocates(player, seconds, locates);
    player->stop();
    midi.openMIDIDevices(QString(), QString(), nullptr);
}

// Real time on JACK with PortTime's timer ticking the MIDI output into the sink; the
// position the stream stood at when the timer stopped.
MTEngine::Locate playWithTimer(PortMidiBackend &midiBackend, MTEngine &engine, MidiCaptureSink &sink,
                               double seconds, std::vector<Locate> &locates)
{
    RealtimeEngine *player = engine.engine(0);
    TimerContext context;
    context.engine = &engine;
    context.sink = &sink;
    // The program's own clock: PortTime through the MIDI library layer, as the MIDI ports
    // start it.
    if (midiBackend.startClock(1, &timerTick, &context) != 0)
        throw rmtool::Failure{"PortTime's timer does not start"};
    context.ticking.store(true, std::memory_order_release);
    QThread::msleep(20);
    if (player->start() != 0) {
        midiBackend.stopClock();
        throw rmtool::Failure{"playback does not start"};
    }
    playWithLocates(player, seconds, locates);
    context.ticking.store(false, std::memory_order_release);
    midiBackend.stopClock();
    const MTEngine::Locate start = engine.locate();
    player->stop();
    return start;
}

int mtcCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const int mode = rmtool::wholeArg(rmtool::takeOption(args, "--mode"), "--mode");
    const int from = rmtool::wholeArg(rmtool::takeOption(args, "--from", "0"), "--from");
    const double seconds = rmtool::numberArg(rmtool::takeOption(args, "--seconds", "1"), "--seconds");
    std::vector<Locate> locates;
    for (int i = args.indexOf("--locate-at"); i >= 0; i = args.indexOf("--locate-at")) {
        if (i + 2 >= args.size())
            throw rmtool::Failure{"--locate-at needs a time and a position"};
        locates.push_back({rmtool::numberArg(args.at(i + 1), "--locate-at"),
                           rmtool::wholeArg(args.at(i + 2), "--locate-at"), false});
        args.remove(i, 3);
    }
    std::sort(locates.begin(), locates.end(), [](const Locate &a, const Locate &b) { return a.at < b.at; });
    const bool hasPort = args.contains("--port");
    const QString port = rmtool::takeOption(args, "--port");
    const bool jack = rmtool::takeFlag(args, "--jack");
    rmtool::expectArgs(args, 1, kMtcUsage);
    if (seconds <= 0 || seconds > 3600)
        throw rmtool::Failure{"--seconds takes a length from above 0 to 3600"};
    if (from < 0)
        throw rmtool::Failure{"--from takes a position of 0 or more"};

    registerClipReaders();
    if (!rmtool::isArrangementFile(args[0]))
        throw rmtool::Failure{args[0] + " holds no arrangement"};
    ref_ptr<ArrangerDoc> loaded = ArrangerDoc::loadFromFile(args[0]);
    if (!loaded)
        throw rmtool::Failure{"cannot load the arrangement " + args[0]};

    // The PortMidi output, when one is asked for: the library sees its devices only once
    // initialised.
    PortMidiBackend midiBackend;
    if (hasPort)
        requireMidiOutput(midiBackend, port);
    const bool realtime = jack || hasPort;

    std::unique_ptr<rmtool::DummyJackServer> server;
    if (realtime)
        server = std::make_unique<rmtool::DummyJackServer>(kBlock);
    Globals::AudioConfig().setSampleRate(kRate);

    std::unique_ptr<AudioStreamDevice> device;
    DacTimeLog *dacLog = nullptr;
    if (jack && !hasPort) {
        const rmtool::JackClientOpening opening;
        // Twice the buffers the run can take, for a server that calls back in halves.
        auto log = std::make_unique<DacTimeLog>(makePortAudioDevice(),
                                                std::size_t((seconds + 10.0) * kRate / kBlock) * 2);
        dacLog = log.get();
        device = std::move(log);
    } else if (realtime) {
        const rmtool::JackClientOpening opening;
        device = makePortAudioDevice();
    } else {
        device = std::make_unique<NullStreamDevice>(0, 2);
    }
    AudioStreamDevice *dev = device.get();
    NullStreamDevice *null = realtime ? nullptr : static_cast<NullStreamDevice *>(dev);

    ref_ptr<MTDoc> doc(new MTDoc);
    doc->newDocument(nullptr, false);
    doc->setSampleRate(kRate);
    loaded->clone(doc->Arranger());
    MTEngine engine(nullptr, doc, std::move(device));
    const int index = deviceNamed(*dev, realtime ? QStringLiteral("system") : QStringLiteral("null"));
    if (index < 0)
        throw rmtool::Failure{realtime ? "the JACK server offers no device \"system\"" : "no null device"};
    configure(engine, *dev, index);
    if (null)
        null->setAfterCallback(&rmtool::waitForAsyncPass, &engine);
    engine.setDocument(doc);
    engine.setMtcMode(mode);

    RealtimeEngine *player = engine.engine(0);
    int64_t end = int64_t(from) + int64_t(std::ceil((seconds + 1.0) * kRate));
    for (const Locate &l : locates)
        end = std::max(end, int64_t(l.position) + int64_t(std::ceil((seconds + 1.0) * kRate)));
    if (player->setOuterRange(0, LocatorDiff(std::min<int64_t>(end, INT32_MAX))) != 0 ||
        player->setLocator(from) != 0)
        throw rmtool::Failure{"the play range cannot be set"};

    MidiCaptureSink sink;
    sink.reserve(size_t(seconds * 200) + 1000);

    if (!realtime) {
        playOnMillisecondClock(engine, null, sink, seconds, locates);
        printMessages(sink.messages());
        std::fflush(stdout);
        return 0;
    }
    if (hasPort) {
        playToPort(midiBackend, port, engine, seconds, locates);
        std::printf("port: %s\nseconds: %.3f\n", qPrintable(port), seconds);
        return 0;
    }
    const MTEngine::Locate start = playWithTimer(midiBackend, engine, sink, seconds, locates);
    engine.shutdown();
    const auto messages = sink.messages();
    printMessages(messages);

    if (locates.empty() && mode >= 1 && mode <= 5)
        printTiming(messages, dacLog->buffers(), start, mode);
    std::fflush(stdout);
    return 0;
}

} // namespace

RMTOOL_SUBCOMMAND("mtc", kMtcUsage, mtcCommand);
