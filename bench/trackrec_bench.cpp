// One track-recording update at the arranger's 40 ms tick: 16 armed tracks record 16 stereo
// inputs of the null device into 16-bit takes while player 0 loops 2 s, so the updates
// include the completed passes with their takes. Only the update is timed; the 40 ms of
// blocks between two ticks run with the timer paused. The budget is 5 ms per tick.
#include "app/engine/MTEngine.h"
#include "app/engine/record/TrackRecorder.h"
#include "basic/AudioConfiguration.h"
#include "basic/DeviceIOConfig.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/device/AudioStreamDevice.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// With a stereo pair per track, this also sets the 32 device inputs, the stream list and the input
// buffers.
constexpr int kTracks = 16;
// The pump loop in the benchmark has the count of 8 written out, so a change here must change that
// too: 8 x 240 = 1920 frames per tick.
constexpr int kBlock = 240;          // 8 blocks: 40 ms at 48 kHz
constexpr int kLoopFrames = 96000;   // 2 s

// Minimal host for the recorder: it answers from the engine under test and keeps just the titles
// of the clips handed over, so hardly any host work enters the timed update. The engine pointer
// must be set before the recorder uses the host, because the loop mode is read through it.
struct Host : ITrackRecorderHost {
    MTEngine *recordEngine() override { return engine; }
    int playerLoopMode() override { return engine->engine(0)->LoopMode(); }
    void setMinDocLength(LocatorPos) override {}
    void addClip(const ref_ptr<const ClipDoc> &clip, bool, bool) override { titles.push_back(clip->Title()); }
    void addTakesFromClip(const ref_ptr<ClipDoc> &) override {}
    int recordDelayCorrection() override { return 0; }
    QString uniqueName(const QString &title) override { return title; }
    MTEngine *engine = nullptr;
    std::vector<QString> titles;
};

// Hook for the null device's callback; it holds the pumping thread until the engine's asynchronous
// pass is done or the limit runs out, which keeps that work out of the timed section.
void waitForPass(void *engine)
{
    static_cast<BaseEngine *>(engine)->waitForAsyncPass(5000);
}

void BM_TrackRecordUpdate16Tracks(benchmark::State &state)
{
    AudioFactory fab;
    registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
    Globals::setAudioFab(&fab);
    Globals::AudioConfig().setSampleRate(48000);
    registerClipReaders();
    QTemporaryDir dir;

    DeviceStreamConfig streams(true);
    for (int t = 0; t < kTracks; ++t) {
        DeviceIOStream s;
        // Track 0 gets "1/2" on channels from 0, track 15 gets "31/32" on channels from 30. The
        // tracks below name their input with the same pattern, so both must change together.
        s.setName(QStringLiteral("%1/%2").arg(2 * t + 1).arg(2 * t + 2));
        s.setChannels(2 * t, true);
        streams.insertStream(-1, s);
    }
    Globals::AudioConfig().setStreamConfig(true, &streams);

    auto dev = std::make_unique<NullStreamDevice>(2 * kTracks, 2);
    // The engine takes over the device, so this plain pointer is kept for pumping and is used only
    // inside the engine's block.
    NullStreamDevice *null = dev.get();
    {
        MTEngine engine(nullptr, ref_ptr<MTDoc>(), std::move(dev));
        AudioDeviceConfig c;
        c.inputDevice = 0;
        c.outputDevice = 0;
        c.inputChannels = 2 * kTracks;
        c.outputChannels = 2;
        c.mixChannels = 2;
        c.sampleRate = 48000;
        c.framesPerBuffer = kBlock;
        if (engine.setDeviceConfig(c) != 0) {
            state.SkipWithError("the null device does not open");
            return;
        }
        null->setAfterCallback(&waitForPass, &engine);

        ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(kTracks));
        for (int t = 0; t < kTracks; ++t) {
            arrangement->Track(t)->setName(QStringLiteral("Spur %1").arg(t + 1));
            arrangement->Track(t)->setInputDevice(QStringLiteral("%1/%2").arg(2 * t + 1).arg(2 * t + 2));
            arrangement->Track(t)->setRecord(true);
        }
        // Declared after the engine, so that the recorder and then the host are destroyed before
        // the engine they point to.
        Host host;
        host.engine = &engine;
        CommandManager manager;
        TrackRecorder recorder(&host);
        recorder.setArrangement(arrangement);
        RealtimeEngine *player = engine.engine(0);
        player->setArrangement(arrangement);
        player->setOuterRange(0, 0x7FFFFFF);
        player->setInnerRange(0, kLoopFrames);
        player->setLoopMode(3);
        player->setLocator(0);
        // The order counts: the recorder is prepared and started before the player runs, and the
        // first step that returns non-zero keeps the later ones from running.
        if (recorder.prepareRecord() != 0 ||
            recorder.startRecord(&manager, 0, 0, kLoopFrames, dir.path(), QStringLiteral("Linear Wave")) != 0 ||
            player->start() != 0) {
            state.SkipWithError("the recording does not start");
            return;
        }

        // The pointers refer to these buffers' storage, so the vectors must not be resized while
        // blocks are pumped.
        std::vector<std::vector<float>> in(2 * kTracks, std::vector<float>(kBlock, 0.25f));
        std::vector<const float *> inPtrs;
        for (auto &ch : in)
            inPtrs.push_back(ch.data());
        double worst = 0.0;
        for (auto _ : state) {
            for (int b = 0; b < 8; ++b)
                null->pump(inPtrs.data(), int(inPtrs.size()), nullptr);
            // The clock starts after the 8 blocks, so only the position update and the locator
            // read are measured.
            const auto start = std::chrono::steady_clock::now();
            const int rc = recorder.setPosition(player->PlayLocator(2));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            // The mean over the run would hide the few slow ticks that complete a pass.
            worst = std::max(worst, seconds);
            if (rc != 0) {
                state.SkipWithError("an update fails");
                break;
            }
        }
        state.counters["worst_ms"] = worst * 1000.0;
        state.counters["takes"] = double(host.titles.size());
        recorder.stopRecord();
        recorder.setArrangement(nullptr);
        player->requestStop();
        engine.shutdown();
    }
    // The globals are reset after the engine's block has ended, while the factory, a local of this
    // function, still exists.
    Globals::AudioConfig().setStreamConfig(true, nullptr);
    Globals::setAudioFab(nullptr);
}
// The fixed count gives each run the same work: 750 ticks x 1920 frames are 1,440,000 frames, or
// 15 loop lengths of 50 ticks each.
BENCHMARK(BM_TrackRecordUpdate16Tracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(750);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since the plug-in path is built from
    // applicationDirPath().
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
