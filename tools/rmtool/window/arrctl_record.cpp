// The sound side of rmtool arrctl: the real engine on the null device, a player over its
// engine 0 as the box's player drives it, and the track recorder of the armed tracks. The
// device's input is silence, or with --source file:IN.wav the file's channel pairs as the
// inputs "1/2", "3/4", .... "run SECONDS" pumps that much audio through the engine as fast
// as it goes, with a UI tick of the arranger and the master meter every 40 ms of audio;
// "play" and "stop" are the arranger's (arrctl_transport.cpp).

#include "ArrctlActions.h"
#include "AudioToolSetup.h"
#include "EngineWait.h"
#include "FileInput.h"
#include "Subcommand.h"

#include "app/project/MTDoc.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/Recorder.h"
#include "app/engine/record/TrackRecorder.h"
#include "arranger/MTArrangerControl.h"
#include "box/MTBoxBase.h"
#include "box/MasterLevels.h"
#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "control/IArrangerHost.h"
#include "control/IPlayer.h"
#include "control/settings/MTSettings.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "engine/device/EngineState.h"

#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace rmtool::arrctl {

namespace {

// This is both the buffer size given to the device and the largest block pumped at once; at 48000
// Hz it is about 5.3 ms of audio.
constexpr int kBlockFrames = 256;

// The box's player over engine 0: the arrangement from a position with the loop settings;
// a stop waits while the device is pumped until the engine ran its fade-out.
class ToolPlayer : public IPlayer {
public:
    // The engine advances only when its device is pumped, and the player does not own the device,
    // so it is handed a function that moves it on by one block.
    ToolPlayer(RealtimeEngine &engine, MTDoc &doc, std::function<void()> pumpBlock)
        : _engine(engine), _doc(doc), _pumpBlock(std::move(pumpBlock))
    {
    }
    int playClip(ref_ptr<ClipDoc>, LocatorPos, LoopSettings &) override { return rc::NO_OBJECT; }
    int playArranger(LocatorPos start, LoopSettings &loop) override
    {
        // The ranges, loop mode and locator below are set on a stopped engine. A playing one is
        // therefore stopped first, which pumps audio through the device.
        if (_engine.State() != EngineState::Stopped)
            RM_CHECK(stop(false));
        // The arrangement is handed over only when it differs from the one the engine already
        // holds.
        if (_engine.Arrangement() != _doc.Arranger())
            RM_CHECK(_engine.setArrangement(_doc.Arranger()));
        RM_CHECK(_engine.setOuterRange(loop.rangeStart, loop.rangeLength));
        RM_CHECK(_engine.setInnerRange(loop.loopStart, loop.loopLength));
        RM_CHECK(_engine.setLoopMode(loop.mode));
        RM_CHECK(_engine.setLocator(start));
        RM_CHECK(_engine.start());
        _playState = 1;
        // The position is set by hand so that playPosition answers the start until the first tick
        // reads it from the engine.
        _position = start;
        return 0;
    }
    int setSpeedMode(int mode) override
    {
        if (mode < 1)
            return rc::INVALID_ARGUMENT;
        // Higher modes wrap round into 1 to 3: 3 stays 3, 4 becomes 1 and 5 becomes 2. A caller
        // can step the mode up without knowing the limit.
        _speedMode = (mode - 1) % 3 + 1;
        (void)_engine.setSpeedIndex(_speedMode);
        return 0;
    }
    int stop(bool) override
    {
        _engine.requestStop();
        // The request alone does not finish the stop, as the fade-out needs audio to run through.
        // The limit of 64 blocks, 16384 frames or about 0.34 s at 48000 Hz, keeps an engine that
        // does not stop from hanging the tool.
        for (int i = 0; i < 64 && _engine.State() != EngineState::Stopped; ++i)
            _pumpBlock();
        _playState = 0;
        // The return value tells whether the engine reached the stopped state within that limit.
        return _engine.State() == EngineState::Stopped ? 0 : rc::ENGINE_NOT_RUNNING;
    }
    // This is the position of the last tick, not the engine's present one, so it moves in steps
    // like the box's display.
    LocatorPos playPosition() override { return _position; }
    int LoopMode() override { return _engine.LoopMode(); }
    int speedMode() override { return _speedMode; }
    int playState() override { return _playState; }
    PlayingDoc playingDoc() override
    {
        PlayingDoc d;
        // While nothing plays, the answer holds no arrangement.
        if (_playState == 1)
            d.arrangement = _doc.Arranger();
        return d;
    }
    UIRealtimeEngineInterface *Engine() override { return &_engine; }
    // The box timer's step: the heard position.
    void tick()
    {
        // After a stop the last heard position stays, because it is no longer read from the
        // engine.
        if (_playState == 1)
            _position = _engine.PlayLocator(0);
    }

private:
    // Both references are borrowed, so the engine and the document must outlive the player.
    RealtimeEngine &_engine;
    MTDoc &_doc;
    std::function<void()> _pumpBlock;
    int _playState = 0;
    int _speedMode = 1;
    LocatorPos _position = 0;
};

// The track recorder's host in a run: the run's engine, the arranger and the pool.
class ToolRecording : public ITrackRecording, public ITrackRecorderHost {
public:
    // The recorder gets this object as its host while it is still being built. It is the last
    // member, so the references its callbacks use are bound by then.
    ToolRecording(Context &c, MTEngine &engine, IPlayer &player)
        : _c(c), _engine(engine), _player(player), _recorder(this)
    {
    }
    int state() const override { return _recorder.State(); }
    int setArrangement(const ref_ptr<ArrangerDoc> &a) override { return _recorder.setArrangement(a); }
    int setPosition(LocatorPos p) override { return _recorder.setPosition(p); }
    bool inputLevel(const TrackDoc *track, double levels[4]) override
    {
        // A track without a recorder answers false and leaves the levels as the caller set them,
        // so they may be read only after true.
        Recorder *r = _recorder.recorderOf(track);
        return r && r->InputLevel(levels[0], levels[1], levels[2], levels[3]) == 0;
    }
    int prepareRecord() override { return _recorder.prepareRecord(); }
    int unprepareRecord() override { return _recorder.unprepareRecord(); }
    int startRecord(CommandManager *m, LocatorPos playStart, LocatorPos loopStart, int loopLength,
                    const QString &folder, const QString &format) override
    {
        return _recorder.startRecord(m, playStart, loopStart, loopLength, folder, format);
    }
    int stopRecord() override { return _recorder.stopRecord(); }

    MTEngine *recordEngine() override { return &_engine; }
    int playerLoopMode() override { return _player.LoopMode(); }
    void setMinDocLength(LocatorPos length) override
    {
        if (_c.arranger)
            _c.arranger->setMinDocLength(length);
    }
    void addClip(const ref_ptr<const ClipDoc> &clip, bool, bool take) override
    {
        // Without a pool the recorded clip is not added anywhere. The take flag is passed on,
        // while the unnamed flag before it is ignored.
        if (_c.pool)
            _c.pool->addClip(clip, take, false);
    }
    void addTakesFromClip(const ref_ptr<ClipDoc> &clip) override
    {
        if (_c.pool)
            (void)_c.pool->addTakesFromClip(clip);
    }
    int recordDelayCorrection() override { return _c.settings ? _c.settings->recordDelayCorrection : 0; }
    QString uniqueName(const QString &title) override
    {
        // Without an arranger there is nothing to compare with, so the title comes back unchanged.
        return _c.arranger ? _c.arranger->uniqueClipTitle(title, true) : title;
    }

private:
    Context &_c;
    MTEngine &_engine;
    IPlayer &_player;
    TrackRecorder _recorder;
};

// Two channels of silence when no file is given.
class NullDeviceEngine : public SourceEngine {
public:
    NullDeviceEngine(Context &c, const QString &path) : _streams(true)
    {
        if (!path.isEmpty()) {
            _input = std::make_unique<FileInput>(audioFactoryWithFormats(), path);
            // The file's samples go to the device as they are, without resampling. A 44100 Hz file
            // in a 48000 Hz project would run at the wrong speed and pitch, so it is refused.
            if (_input->rate() != c.doc->SampleRate())
                throw Failure{QStringLiteral("--source: %1 runs at %2 Hz, the project at %3 Hz")
                                  .arg(path)
                                  .arg(_input->rate())
                                  .arg(c.doc->SampleRate())};
        }
        const int channels = _input ? _input->channels() : 2;
        const int rate = _input ? _input->rate() : c.doc->SampleRate();
        _rate = rate;
        for (int ch = 0; ch < channels; ch += 2) {
            DeviceIOStream s;
            // An odd last channel becomes a mono input with a single number: five channels give
            // "1/2", "3/4" and "5". The names count from 1, the channel index from 0.
            const bool stereo = ch + 1 < channels;
            s.setName(stereo ? QStringLiteral("%1/%2").arg(ch + 1).arg(ch + 2) : QString::number(ch + 1));
            s.setChannels(ch, stereo);
            _streams.insertStream(-1, s);
        }
        // The global configuration holds a pointer to this object's member, which is why the
        // destructor has to take it back.
        Globals::AudioConfig().setStreamConfig(true, &_streams);
        auto dev = std::make_unique<NullStreamDevice>(channels, 2);
        // The raw pointer is taken before ownership moves to the engine in the next step. It is
        // what pumpBlock drives, and it is valid as long as the engine lives.
        _null = dev.get();
        _engine = std::make_unique<MTEngine>(nullptr, ref_ptr<MTDoc>(), std::move(dev));
        AudioDeviceConfig config;
        config.inputDevice = 0;
        config.outputDevice = 0;
        config.inputChannels = channels;
        config.outputChannels = 2;
        config.mixChannels = 2;
        // The device runs at the rate checked above, so one frame of the file is one frame of the
        // project.
        config.sampleRate = rate;
        config.framesPerBuffer = kBlockFrames;
        if (const int r = _engine->setDeviceConfig(config))
            throw Failure{QStringLiteral("the null device cannot be opened (rc=%1)").arg(r)};
        _null->setAfterCallback(&waitForAsyncPass, _engine.get());
        RealtimeEngine *player = _engine->engine(0);
        if (!player)
            throw Failure{"the engine has no player"};
        // The lambda captures this, so the object must stay at its address; makeSourceEngine
        // returns it in a unique_ptr. Frames pumped by a stop also move the file position on.
        _player = std::make_unique<ToolPlayer>(*player, *c.doc, [this] { pumpBlock(kBlockFrames); });
    }
    ~NullDeviceEngine() override
    {
        // The engine is shut down before the stream configuration is withdrawn, so it does not
        // lose its inputs while it is still running.
        _engine->shutdown();
        Globals::AudioConfig().setStreamConfig(true, nullptr);
    }

    UIRealtimeEngineInterface *player() override { return _engine->engine(0); }
    IPlayer *boxPlayer() override { return _player.get(); }
    std::unique_ptr<ITrackRecording> createTrackRecorder(Context &c) override
    {
        // The recorder keeps references to this object's engine and player, so it must be
        // destroyed before this object.
        return std::make_unique<ToolRecording>(c, *_engine, *_player);
    }

    int run(Context &c, double seconds) override
    {
        // A box of another type leaves the form null. The run then goes on without the master
        // meter.
        auto *form = qobject_cast<MTBoxBase *>(c.arranger->Box());
        const int64_t frames = std::llround(seconds * _rate);
        // At 48000 Hz a tick falls due after 1920 frames. The lower bound of 1 keeps the interval
        // from rounding to zero.
        const int64_t tick = std::max<int64_t>(1, std::llround(0.04 * _rate));
        // Peak and count describe one run and start afresh. The file position and the frames since
        // the last tick carry over, so two runs of 1 second read the file on like one of 2.
        _runPeak = 0;
        _runSounding = 0;
        for (int64_t fed = 0; fed < frames;) {
            // The last block is cut to what is left: 480 frames are pumped as 256 and 224.
            const int n = int(std::min<int64_t>(kBlockFrames, frames - fed));
            if (!pumpBlock(n))
                throw Failure{"the null device does not run"};
            fed += n;
            _sinceTick += n;
            if (_sinceTick >= tick) {
                // The remainder is kept so that ticks do not drift. At 48000 Hz the first comes
                // after 8 blocks (2048 frames), leaving 128, and the next after 7 more.
                _sinceTick -= tick;
                // The player's position is refreshed before the arranger's timer runs, so the
                // timer sees where the engine is now and not where it was a tick ago.
                _player->tick();
                if (form)
                    masterlevels::showOutputLevels(*form, _engine->engine(0));
                c.arranger->timer();
            }
        }
        return 0;
    }
    double runPeak() const override { return _runPeak; }
    int64_t runSoundingFrames() const override { return _runSounding; }

private:
    bool pumpBlock(int n)
    {
        // The total of fed frames is the read position in the file, so consecutive blocks join
        // without a gap. Without a file the device gets a null input with 0 channels.
        const bool ok = _input ? _null->pump(_input->block(_fed, n), _input->channels(), nullptr, n)
                               : _null->pump(nullptr, 0, nullptr, n);
        _fed += n;
        if (ok) {
            // What the device played: the loudest sample and the frames that were not silent.
            const float *l = _null->outputChannel(0);
            // Reading channel 1 relies on the device being created with two outputs.
            const float *r = _null->outputChannel(1);
            for (int i = 0; i < n; ++i) {
                // A frame counts as sounding if either channel is not exactly zero, however quiet
                // it is: 0.0 and -0.2 give 0.2, which counts.
                const float m = std::max(std::fabs(l[i]), std::fabs(r[i]));
                _runPeak = std::max(_runPeak, double(m));
                if (m > 0.0f)
                    ++_runSounding;
            }
        }
        return ok;
    }

    std::unique_ptr<FileInput> _input;
    int _rate = 48000;
    DeviceStreamConfig _streams;
    // Borrowed: the device belongs to the engine below.
    NullStreamDevice *_null = nullptr;
    std::unique_ptr<MTEngine> _engine;
    // Declared after the engine and so destroyed before it, since the player holds a reference
    // into it.
    std::unique_ptr<ToolPlayer> _player;
    int64_t _fed = 0;
    int64_t _sinceTick = 0;
    double _runPeak = 0;
    int64_t _runSounding = 0;
};

int run(Context &c, const QStringList &a)
{
    const double seconds = Context::numberArg(a.at(0), "SECONDS");
    // The negated comparison also refuses NaN, which a plain "seconds < 0" would let through. Zero
    // is allowed: it pumps nothing and prints "output: 0 0.0000".
    if (!(seconds >= 0) || seconds > 3600)
        throw Failure{"run takes 0 to 3600 seconds, not " + a.at(0)};
    SourceEngine *source = c.source();
    if (!source)
        throw Failure{"run needs the real engine, not --engine fake"};
    const int r = source->run(c, seconds);
    // The lines are printed after the run, so they show the state it left behind. The output line
    // gives the sounding frames and then the loudest sample.
    std::printf("locator: %d\n", int(c.arranger->locator()));
    std::printf("output: %lld %.4f\n", static_cast<long long>(source->runSoundingFrames()), source->runPeak());
    if (auto *form = qobject_cast<MTBoxBase *>(c.arranger->Box()))
        std::printf("peak: %s\n", form->marginButton->text().toUtf8().constData());
    return r;
}

} // namespace

std::unique_ptr<SourceEngine> makeSourceEngine(Context &c, const QString &source)
{
    if (source.isEmpty())
        return std::make_unique<NullDeviceEngine>(c, QString());
    if (!source.startsWith(QLatin1String("file:")))
        throw Failure{"--source takes file:IN.wav, not " + source};
    // mid(5) cuts off "file:", so "file:in.wav" leaves "in.wav", which is then resolved against
    // the working directory.
    const QString path = QFileInfo(source.mid(5)).absoluteFilePath();
    // Checking here gives a message about the option itself before an engine is built or the
    // global configuration is touched.
    if (!QFileInfo(path).isFile())
        throw Failure{"--source: no file " + path};
    return std::make_unique<NullDeviceEngine>(c, path);
}

} // namespace rmtool::arrctl

using rmtool::arrctl::Context;

RMTOOL_ARRCTL_ACTION("run", 1, 1, "run SECONDS", rmtool::arrctl::run);
RMTOOL_ARRCTL_ACTION("track-input", 2, 2, "track-input T NAME", [](Context &c, const QStringList &a) {
    const ref_ptr<ArrangerDoc> arr = c.arrangement();
    // A missing arrangement and a lookup that yields no track both give null and share one failure
    // message.
    const ref_ptr<TrackDoc> track = arr ? arr->Track(Context::wholeArg(a.at(0), "T")) : nullptr;
    if (!track)
        throw rmtool::Failure{"no track " + a.at(0) + " in the arrangement"};
    // The name is passed on as text, for instance "1/2" as the device's inputs are named above,
    // and the control's return code becomes the result.
    return c.arranger->setTrackInput(track, a.at(1));
});
