// The box form offscreen with the arranger's controller: binding a project of 16 tracks
// with 3,200 clips, from setDoc to the arranger view's first painted frame, beside loading
// the same project (MTDoc::load) in the same run (target: binding <= 100 ms). The project
// is made by rmtool from a short sox tone.
// The box's player starting the arrangement on the null device (GUI time, target <= 5 ms)
// beside the engine's own stop and start in the same run; and the box's layout switch and
// maximising of the arranger with 16 tracks bound, each under one 10 ms tick (wall and CPU
// time), with one switch and its painted frame and a repaint of the whole box beside them.
// One request of a clip drag: moving 200 selected clips of 16 tracks onto their neighbours,
// with the overlap pairs collected before and after and the standard crossfade given to
// each new overlap (target: under 10 ms, printed beside the 10 ms UI tick).

#include "BenchArrangerHost.h"
#include "BenchPoolHost.h"
#include "app/project/MTDoc.h"
#include "basic/gui/MimeSourceFactory_mtlib.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/MTArrangerControl.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "basic/startup.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxBase.h"
#include "box/MTBoxControl.h"
#include "box/ClipBoardControl.h"
#include "doc/track/ClipBoardDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackDoc.h"
#include "basic/vunoSettings.h"
#include "gui/templates/Templates.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

QString programDir()
{
    return QCoreApplication::applicationDirPath() + "/../bin";
}

struct Home {
    QTemporaryDir dir;
    AudioFactory fab;
    ScriptedUserDialogs dialogs;

    Home()
    {
        const QString base = dir.path();
        qputenv("HOME", base.toUtf8());
        qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
        installMtLibImages();
        fab.addFormats(&algGetAudioFormat);
        registerAudioFormats(fab, programDir());
        Globals::setAudioFab(&fab);
        registerClipReaders();
        setUserDialogs(&dialogs);
    }
    ~Home()
    {
        setUserDialogs(nullptr);
        Globals::setAudioFab(nullptr);
    }
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The process's CPU time in ms: on a machine loaded by other work the wall time mostly
// measures the waits for a core.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_BindProject16x200(benchmark::State &state)
{
    static Home home;
    const QString project = home.dir.path() + "/Sendung 16x200/";
    const QString wav = home.dir.path() + "/clip.wav";
    if (!QFile::exists(project + "project.xml")) {
        if (QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"}) != 0 ||
            QProcess::execute(programDir() + "/rmtool", {"project", "new", project, "--tracks", "16", "--rate", "48000",
                                                         "--clips", "200", "--audio", wav}) != 0) {
            state.SkipWithError("the project cannot be made (rmtool, sox)");
            return;
        }
    }
    BenchArrangerHost host;
    MTBoxBase form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    MTArrangerControl control(&host, &form);
    std::vector<double> loads, binds;
    for (auto _ : state) {
        ref_ptr<MTDoc> doc(new MTDoc);
        QElapsedTimer t;
        t.start();
        if (doc->load(project) != 0) {
            state.SkipWithError("the project does not load");
            return;
        }
        loads.push_back(msSince(t));
        const ref_ptr<ArrangerDoc> arrangement = doc->Arranger();
        t.restart();
        control.setDoc(arrangement);
        form.tracks->repaint();
        binds.push_back(msSince(t));
        control.setDoc(nullptr);
        doc->discardLogs();
    }
    std::sort(loads.begin(), loads.end());
    std::sort(binds.begin(), binds.end());
    state.counters["load_ms_median"] = loads[loads.size() / 2];
    state.counters["bind_ms_median"] = binds[binds.size() / 2];
    state.counters["bind_ms_max"] = binds.back();
}
BENCHMARK(BM_BindProject16x200)->Iterations(5)->Unit(benchmark::kMillisecond);

// The box over engines of the null device; no effect stacks, no preview, no CD dialog.
class NullDeviceBoxHost : public IBoxHost {
public:
    explicit NullDeviceBoxHost(BaseEngine &base, IArrangerHost &arranger) : _base(base), _arranger(arranger) {}
    MTSettings *settings() override { return nullptr; }
    UIRealtimeEngineInterface *engine(int index) override { return _base.UIEngine(index); }
    void setFXMode(int) override {}
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    bool previewRunning() override { return false; }
    void stopPreview() override {}
    IArrangerHost *arrangerHost() override { return &_arranger; }
    ICdDialog *cdDialog(bool) override { return nullptr; }
    QAction *layoutAction(int) override { return nullptr; }

private:
    BaseEngine &_base;
    IArrangerHost &_arranger;
};

void BM_BoxStartOfPlayback(benchmark::State &state)
{
    static Home home;
    BaseEngine base(2, std::make_unique<NullStreamDevice>(2, 2));
    if (base.setDeviceConfig(AudioDeviceConfig::onDevice(0, 256, 48000)) != 0) {
        state.SkipWithError("the null device does not open");
        return;
    }
    BenchArrangerHost arrangerHost;
    NullDeviceBoxHost host(base, arrangerHost);
    MTBox box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    MTBoxControl control(&host, &box);
    control.createControls();
    control.setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(16)));
    UIRealtimeEngineInterface *engine = base.UIEngine(0);
    std::vector<double> box_ms, engine_ms;
    for (auto _ : state) {
        LoopSettings loop{0, 0, 0, 0, 48000 * 60};
        QElapsedTimer t;
        t.start();
        const int r = control.playArranger(0, loop);
        box_ms.push_back(msSince(t));
        if (r != 0 || control.stop(false) != 0) {
            state.SkipWithError("the box does not play on the null device");
            return;
        }
        t.restart();
        const int s = engine->start();
        engine_ms.push_back(msSince(t));
        engine->stop();
        if (s != 0) {
            state.SkipWithError("the engine does not start");
            return;
        }
    }
    std::sort(box_ms.begin(), box_ms.end());
    std::sort(engine_ms.begin(), engine_ms.end());
    state.counters["box_play_ms_median"] = box_ms[box_ms.size() / 2];
    state.counters["box_play_ms_max"] = box_ms.back();
    state.counters["engine_start_ms_median"] = engine_ms[engine_ms.size() / 2];
}
BENCHMARK(BM_BoxStartOfPlayback)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_BoxLayoutSwitch(benchmark::State &state)
{
    static Home home;
    BenchArrangerHost arrangerHost;
    MTBox box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.resize(1600, 1000);
    box.show();
    QApplication::processEvents();
    struct NoEngineHost : NullDeviceBoxHost {
        using NullDeviceBoxHost::NullDeviceBoxHost;
        UIRealtimeEngineInterface *engine(int) override { return nullptr; }
    };
    BaseEngine unused(2, std::make_unique<NullStreamDevice>(2, 2));
    NoEngineHost host(unused, arrangerHost);
    MTBoxControl control(&host, &box);
    control.createControls();
    control.setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(16)));
    QApplication::processEvents();
    std::vector<double> layouts, layoutsCpu, maximise, maximiseCpu, single, singleCpu, repaint;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double c = cpuMs();
        box.setSplitterLayout(false);
        box.setSplitterLayout(true);
        QApplication::processEvents();
        layouts.push_back(msSince(t));
        layoutsCpu.push_back(cpuMs() - c);
        t.restart();
        c = cpuMs();
        box.maximizeArranger(true);
        box.maximizeArranger(false);
        QApplication::processEvents();
        maximise.push_back(msSince(t));
        maximiseCpu.push_back(cpuMs() - c);
        // What one click costs: one switch and the frame that shows it, there and back.
        for (const bool fullRight : {false, true}) {
            t.restart();
            c = cpuMs();
            box.setSplitterLayout(fullRight);
            QApplication::processEvents();
            single.push_back(msSince(t));
            singleCpu.push_back(cpuMs() - c);
        }
        // Beside it, repainting the whole box as it stands.
        t.restart();
        box.repaint();
        repaint.push_back(msSince(t));
    }
    std::sort(layouts.begin(), layouts.end());
    std::sort(maximise.begin(), maximise.end());
    state.counters["layout_roundtrip_ms_median"] = layouts[layouts.size() / 2];
    state.counters["layout_roundtrip_ms_max"] = layouts.back();
    state.counters["layout_roundtrip_cpu_ms_median"] = median(layoutsCpu);
    state.counters["maximise_onoff_ms_median"] = maximise[maximise.size() / 2];
    state.counters["maximise_onoff_ms_max"] = maximise.back();
    state.counters["maximise_onoff_cpu_ms_median"] = median(maximiseCpu);
    state.counters["layout_switch_painted_ms_median"] = median(single);
    state.counters["layout_switch_painted_cpu_ms_median"] = median(singleCpu);
    state.counters["layout_switch_painted_ms_max"] = *std::max_element(single.begin(), single.end());
    state.counters["box_repaint_ms_median"] = median(repaint);
    state.counters["ui_tick_ms"] = 10;
}
BENCHMARK(BM_BoxLayoutSwitch)->Iterations(30)->Unit(benchmark::kMillisecond);
void BM_MoveClips200On16Tracks(benchmark::State &state)
{
    static Home home;
    const QString settingsDir = home.dir.path() + "/settings/";
    setSettingsFilePath(settingsDir + "mtsettings.pjxset");
    TrackClipData shares(nullptr, 0);
    shares.setFadein(0.5f, 0.0f, 0.0f);
    shares.setFadeout(0.5f, 0.0f, 0.0f);
    if (!QDir().mkpath(settingsDir) || saveXMLtoFile(shares, "Crossfade", settingsDir + "Standard.cfade") != 0) {
        state.SkipWithError("the crossfade template cannot be written");
        return;
    }
    // 16 tracks of 50 one-second clips 1.25 s apart; every fourth clip moved by 0.5 s
    // overlaps the next one.
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(16));
    ClipDocList selected;
    for (int t = 0; t < 16; ++t)
        for (int k = 0; k < 50; ++k) {
            ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
            arr->Track(t)->_addClip(clip, 60000 * k);
            if (k % 4 == 0 && selected.count() < 200)
                selected.append(clip);
        }
    BenchArrangerHost host;
    MTBoxBase form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    MTArrangerControl control(&host, &form);
    control.setDoc(arr);
    std::vector<double> moves;
    for (auto _ : state) {
        int code = 0;
        QElapsedTimer t;
        t.start();
        const int r = control.moveClips(arr, selected, 24000, 0, code);
        moves.push_back(msSince(t));
        if (r != 0 || host.mgr.undo() != 0) {
            state.SkipWithError("the move or its undo failed");
            return;
        }
    }
    control.setDoc(nullptr);
    std::sort(moves.begin(), moves.end());
    state.counters["move_ms_median"] = moves[moves.size() / 2];
    state.counters["move_ms_max"] = moves.back();
    state.counters["ui_tick_ms"] = 10;
}
BENCHMARK(BM_MoveClips200On16Tracks)->Iterations(20)->Unit(benchmark::kMillisecond);

// The pool control's share of the 10 ms UI tick while a clip previews on the second engine;
// beside it, the two engine calls the tick cannot do without. The null device is started
// and never pumped: the engine plays and its position stands, which is all the tick reads,
// and the preview cannot reach the clip's end during the measurement (a free-running device
// plays far faster than real time).
void BM_PoolPreviewTick(benchmark::State &state)
{
    static Home home;
    const QString wav = home.dir.path() + "/preview.wav";
    if (!QFile::exists(wav) &&
        QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "600", "sine", "440"}) != 0) {
        state.SkipWithError("the clip's file cannot be made (sox)");
        return;
    }
    BaseEngine base(2, std::make_unique<NullStreamDevice>(2, 2));
    if (base.setDeviceConfig(AudioDeviceConfig::onDevice(0, 256, 48000)) != 0) {
        state.SkipWithError("the null device does not open");
        return;
    }
    BenchPoolHost host;
    host.player = base.UIEngine(1);
    ref_ptr<ClipBoardDoc> pool(new ClipBoardDoc);
    ref_ptr<ClipDoc> clip(new ClipDoc);
    if (clip->_insertRegion(0, wav, 0, -1) != 0 || pool->insertClip(0, clip) != 0) {
        state.SkipWithError("the pool clip cannot be made");
        return;
    }
    MTClipBoardControl control(&host);
    control.setDoc(pool);
    if (control.playClip(clip) != 0) {
        state.SkipWithError("the preview does not start");
        return;
    }
    UIRealtimeEngineInterface *player = base.UIEngine(1);
    constexpr int kTicks = 10000;
    std::vector<double> tick, bare;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kTicks; ++i)
            control.timer();
        tick.push_back(double(t.nsecsElapsed()) / 1e3 / kTicks);
        t.restart();
        int64_t sum = 0;
        for (int i = 0; i < kTicks; ++i)
            sum += player->State() + player->PlayLocator(0);
        benchmark::DoNotOptimize(sum);
        bare.push_back(double(t.nsecsElapsed()) / 1e3 / kTicks);
    }
    if (control.previewClip() != clip) {
        state.SkipWithError("the preview ended during the measurement");
        return;
    }
    control.playClip({});
    state.counters["preview_tick_us_median"] = median(tick);
    state.counters["preview_tick_us_max"] = *std::max_element(tick.begin(), tick.end());
    state.counters["bare_engine_calls_us_median"] = median(bare);
}
BENCHMARK(BM_PoolPreviewTick)->Iterations(20)->Unit(benchmark::kMillisecond);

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
