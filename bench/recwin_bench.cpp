// The recording window on the application engine and the null device, recording stereo at
// 48 kHz in 256-frame blocks fed from a thread of its own as a sound card feeds them:
// - the window's poll (timer()) while recording with 500 markers: mean, and the longest
//   poll as a counter; the limit is 2 ms beside the poll's 50 ms tick;
// - taking the recording so far to the arrangement, and deleting it, while the recording
//   goes on: each waits for the disk pass to close the current file. Typically below
//   300 ms, bound 2 s; printed beside the disk pass interval the feeder sets.

#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "app/engine/MTEngine.h"
#include "app/engine/record/Recorder.h"
#include "app/engine/record/RecorderPort.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "control/settings/MTSettings.h"
#include "control/settings/TextFormat.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/markers/TextMarkerList.h"
#include "engine/device/AudioStreamDevice.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"
#include "recording/RecordDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 256;
// Callbacks between two wake-ups of the disk pass: 32 blocks, 171 ms at 48 kHz.
constexpr int kCallbacksPerWake = 32;

class BenchHost : public IRecordingHost {
public:
    explicit BenchHost(MTEngine *engine) : _engine(engine) { _settings.audioInProjectDir = false; }
    std::unique_ptr<IRecorder> createRecorder() override { return std::make_unique<RecorderPort>(_engine); }
    QString projectDir() const override { return QString(); }
    MTSettings *settings() const override { return const_cast<MTSettings *>(&_settings); }
    int inputChannelCount() const override { return 2; }
    int sampleRate() const override { return 48000; }
    bool clipTitleUsed(const QString &, bool) const override { return false; }

private:
    MTEngine *_engine;
    MTSettings _settings;
};

// The engine, the window recording into a temporary folder, and a feeder thread that runs
// the null device in real time.
struct Rig {
    AudioFactory fab;
    QTemporaryDir dir;
    NullStreamDevice *null = nullptr;
    std::unique_ptr<MTEngine> engine;
    std::unique_ptr<BenchHost> host;
    RecorderSettings settings;
    std::unique_ptr<RecordDialog> window;
    std::thread feeder;
    std::atomic<bool> quit{false};

    bool open()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(48000);
        installMtLibImages();
        auto device = std::make_unique<NullStreamDevice>(2, 2);
        null = device.get();
        engine = std::make_unique<MTEngine>(nullptr, nullptr, std::move(device));
        if (engine->setDeviceConfig(AudioDeviceConfig::onDevice(0, kBlock, 48000)) != 0)
            return false;
        engine->setCallbacksPerWake(kCallbacksPerWake);
        host = std::make_unique<BenchHost>(engine.get());
        settings.diskDir = dir.path();
        settings.recordOutsideProjectDir = true;
        settings.recordFormat = "Linear Wave";
        settings.channel = 2;
        window = std::make_unique<RecordDialog>("Aufnahme", nullptr, "recordDialog", Qt::Window);
        window->setAnswerer([](const QString &, const QStringList &) { return 0; });
        window->setRecorderSettings(host.get(), &settings);
        window->play();
        if (!window->recorder() || window->recorder()->State() != IRecorder::Recording)
            return false;
        feeder = std::thread([this] {
            std::vector<float> a(kBlock), b(kBlock);
            for (int k = 0; k < kBlock; ++k) {
                a[std::size_t(k)] = 0.3f * float(std::sin(0.05 * k));
                b[std::size_t(k)] = 0.2f * float(std::sin(0.07 * k));
            }
            const float *in[2] = {a.data(), b.data()};
            QElapsedTimer clock;
            clock.start();
            for (int64_t fed = 0; !quit.load();) {
                null->pump(in, 2, nullptr, kBlock);
                fed += kBlock;
                const qint64 due = fed * 1000 / 48000;
                if (due > clock.elapsed())
                    std::this_thread::sleep_for(std::chrono::milliseconds(due - clock.elapsed()));
            }
        });
        return true;
    }
    // Real time passes with the window's poll every 50 ms.
    void recordFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            window->timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Rig()
    {
        quit = true;
        if (feeder.joinable())
            feeder.join();
        if (window)
            window->stop();
        window.reset();
        engine.reset();
        libraryCmdMgr().clear();
        Globals::setAudioFab(nullptr);
    }
};

void BM_RecordWindowPollWith500Markers(benchmark::State &state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the recording does not start");
        return;
    }
    rig.recordFor(500);
    ref_ptr<WritableClipDoc> clip = rig.window->recorder()->Clip();
    // 499 markers spread over the recording so far, the last one set as the user sets it.
    for (int i = 0; i < 499; ++i)
        clip->TextMarkers()->_insertMarker(LocatorPos(i) * 40, QStringLiteral("Marke %1").arg(i));
    rig.window->setMarker();
    rig.window->timer();
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rig.window->timer();
        longest = std::max(longest, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["markers"] = clip->TextMarkers()->Count();
    state.counters["longest_ms"] = longest;
    state.counters["limit_ms"] = 2;
    state.counters["tick_ms"] = 50;
}
BENCHMARK(BM_RecordWindowPollWith500Markers)->Unit(benchmark::kMillisecond);

void BM_TakeAndDeleteWhileRecording(benchmark::State &state)
{
    const bool take = state.range(0) == 0;
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("the recording does not start");
        return;
    }
    int handed = 0;
    QObject::connect(rig.window.get(), &RecordDialog::addToArrangement, [&handed](ref_ptr<const ClipDoc>, LocatorPos) {
        ++handed;
    });
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.recordFor(300);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (take)
            rig.window->cutAndPlaceAudio();
        else
            rig.window->deleteAudio();
        longest = std::max(longest, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["longest_ms"] = longest;
    state.counters["bound_ms"] = 2000;
    state.counters["disk_pass_interval_ms"] = kCallbacksPerWake * kBlock * 1000.0 / 48000;
    if (take)
        state.counters["takes"] = handed;
}
BENCHMARK(BM_TakeAndDeleteWhileRecording)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
