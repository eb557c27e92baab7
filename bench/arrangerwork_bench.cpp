// The arranger's work beside the time a user grants it: one fade request for 50 selected
// clips in the middle of a drag (the gesture's group open, each mouse step one request;
// target under 5 ms, printed beside the 10 ms UI tick); the automatic CD tracks for 99
// selected clips on 16 tracks (target under 100 ms); normalising a one-hour stereo clip from
// its warm display data (target under 200 ms); a range cut across 1000 clips on 16 tracks
// as one undo step, with the gap kept and closed (target under 200 ms); and one tick of the
// box timer with the meters of 32 tracks, steady levels (target under 2 ms, nothing to
// repaint) beside changing ones. Every edit is undone again, so each iteration meets the
// same arrangement. The audio files are made by sox.

#include "BenchArrangerHost.h"

#include "arranger/ArrangerCdTracks.h"
#include "arranger/ArrangerClipActions.h"
#include "arranger/MTArrangerControl.h"
#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "box/IBoxHost.h"
#include "box/MTBox.h"
#include "box/MTBoxBase.h"
#include "box/MTBoxControl.h"
#include "control/ClipRing.h"
#include "control/RecordingTransport.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AlgFile.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/AudioFormats.h"
#include "gui/widgets/VUMeterDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QSplitter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// tracks × perTrack one-second clips 1.25 s apart; the first count of them selected.
ref_ptr<ArrangerDoc> arrangement(int tracks, int perTrack, int count, ClipDocList &selected)
{
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(tracks));
    for (int t = 0; t < tracks; ++t)
        for (int k = 0; k < perTrack; ++k) {
            ref_ptr<ClipDoc> clip(new FadeClipDoc(48000));
            arr->Track(t)->_addClip(clip, 60000 * k);
            if (selected.count() < count)
                selected.append(clip);
        }
    return arr;
}

void BM_FadeRequestFor50ClipsInADrag(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    ClipDocList selected;
    const ref_ptr<ArrangerDoc> arr = arrangement(16, 10, 50, selected);
    CommandManager mgr;
    const arrangeractions::TemplatePath noTemplate = [](const QString &) { return QString(); };
    std::vector<double> steps;
    int step = 0;
    if (mgr.startGroup(QStringLiteral("Einblende ziehen")) != 0) {
        state.SkipWithError("the gesture's group cannot be opened");
        return;
    }
    for (auto _ : state) {
        // The handle moves a few pixels per step, back and forth over the clip's first half.
        const LocatorDiff length = 480 * (1 + step++ % 50);
        QElapsedTimer t;
        t.start();
        const int r = arrangeractions::fadeClips(mgr, selected, length, false, noTemplate);
        steps.push_back(msSince(t));
        if (r != 0) {
            state.SkipWithError("the fade request failed");
            return;
        }
    }
    if (mgr.endGroup() != 0 || mgr.undo() != 0) {
        state.SkipWithError("the gesture's group did not end or undo");
        return;
    }
    std::sort(steps.begin(), steps.end());
    state.counters["request_ms_median"] = steps[steps.size() / 2];
    state.counters["request_ms_max"] = steps.back();
    state.counters["ui_tick_ms"] = 10;
}
BENCHMARK(BM_FadeRequestFor50ClipsInADrag)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_AutomaticCdTracksFor99Clips(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    ClipDocList selected;
    const ref_ptr<ArrangerDoc> arr = arrangement(16, 8, 99, selected);
    CommandManager mgr;
    arrangercd::Context c;
    c.mgr = &mgr;
    c.arrangement = arr;
    c.selected = selected;
    std::vector<double> runs;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int r = arrangercd::actionAutoCreateCDTrack(c);
        runs.push_back(msSince(t));
        if (r != 0 || mgr.undo() != 0) {
            state.SkipWithError("the CD tracks were not made or not undone");
            return;
        }
    }
    std::sort(runs.begin(), runs.end());
    state.counters["cd_auto_ms_median"] = runs[runs.size() / 2];
    state.counters["cd_auto_ms_max"] = runs.back();
    state.counters["limit_ms"] = 100;
}
BENCHMARK(BM_AutomaticCdTracksFor99Clips)->Iterations(20)->Unit(benchmark::kMillisecond);

// The audio files of the benchmarks, made by sox on first use, with the wave plug-in loaded.
struct Material {
    QTemporaryDir dir;
    AudioFactory fab;
    ScriptedUserDialogs dialogs;

    Material()
    {
        fab.addFormats(&algGetAudioFormat);
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        registerClipReaders();
        setUserDialogs(&dialogs);
    }
    ~Material()
    {
        setUserDialogs(nullptr);
        Globals::setAudioFab(nullptr);
    }
    // 48 kHz stereo 16-bit of that many seconds, a tone at half scale; empty when sox fails.
    QString wav(const QString &name, int seconds)
    {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            return path;
        const int r = QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth",
                                                QString::number(seconds), "sine", "440", "vol", "0.5"});
        return r == 0 && QFileInfo::exists(path) ? path : QString();
    }
};

Material &material()
{
    static Material m;
    return m;
}

ref_ptr<ClipDoc> clipOf(const QString &path, int32_t length)
{
    ref_ptr<ClipDoc> clip(new ClipDoc);
    return clip->_insertRegion(0, path, 0, length) == 0 ? clip : nullptr;
}

void BM_NormaliseOneHourStereoClip(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    const QString path = material().wav("hour.wav", 3600);
    const ref_ptr<ClipDoc> clip = path.isEmpty() ? nullptr : clipOf(path, 3600 * 48000);
    if (!clip) {
        state.SkipWithError("no one-hour clip (sox or the wave plug-in missing)");
        return;
    }
    ClipDocList clips;
    clips.append(clip);
    CommandManager mgr;
    // The first measurement makes the display data: the runs below read it warm.
    float peak = 0;
    QElapsedTimer cold;
    cold.start();
    if (arrangeractions::measureClipsPeak(clips, peak) != 0) {
        state.SkipWithError("the clip cannot be measured");
        return;
    }
    const double coldMs = msSince(cold);
    std::vector<double> runs;
    double gain = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int r = arrangeractions::normalizeClips(mgr, clips, 0.0f);
        runs.push_back(msSince(t));
        gain = clip->Gain();
        if (r != 0 || mgr.undo() != 0) {
            state.SkipWithError("the clip was not normalised or not undone");
            return;
        }
    }
    std::sort(runs.begin(), runs.end());
    state.counters["normalise_ms_median"] = runs[runs.size() / 2];
    state.counters["normalise_ms_max"] = runs.back();
    state.counters["first_with_display_data_ms"] = coldMs;
    // A tone at half scale: twice the gain, over the whole hour of the file.
    state.counters["gain"] = gain;
    AudioFileHandle file(material().fab.open(path), false, &material().fab);
    state.counters["file_seconds"] = file ? double(file->Length()) / 48000.0 : 0.0;
    state.counters["limit_ms"] = 200;
}
BENCHMARK(BM_NormaliseOneHourStereoClip)->Iterations(10)->Unit(benchmark::kMillisecond);

// The arranger with the box's clip ring, on a form offscreen.
class RangeHost : public BenchArrangerHost {
public:
    ClipRing ring;
    ClipRing *clipRing() override { return &ring; }
};

// A range cut through 16 tracks of one-second clips 1.25 s apart: the range from 10.5 s
// over 78.125 s crosses 63 clips per track, 1008 in all, the first and last of each track cut
// in the middle. Arg 0 keeps the gap, 1 closes it (every later clip moves).
void BM_RangeCutAcross1000Clips(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    const QString path = material().wav("second.wav", 1);
    if (path.isEmpty()) {
        state.SkipWithError("no clip material (sox or the wave plug-in missing)");
        return;
    }
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(16));
    for (int t = 0; t < 16; ++t)
        for (int k = 0; k < 100; ++k) {
            const ref_ptr<ClipDoc> clip = clipOf(path, 48000);
            if (!clip || arr->Track(t)->_addClip(clip, 60000 * k) < 0) {
                state.SkipWithError("the arrangement cannot be made");
                return;
            }
        }
    const LocatorPos start = 504000;
    const LocatorDiff length = 3750000;
    int crossed = 0;
    for (int t = 0; t < 16; ++t)
        for (int k = 0; k < arr->Track(t)->ClipCount(); ++k) {
            const int64_t loc = arr->Track(t)->ClipLocator(k);
            if (loc < int64_t(start) + length && loc + 48000 > start)
                ++crossed;
        }
    RangeHost host;
    host.s.arrangerAdjustFollowing = state.range(0) != 0;
    MTBoxBase form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    MTArrangerControl control(&host, &form);
    control.setDoc(arr);
    std::vector<double> cuts;
    for (auto _ : state) {
        const int before = host.mgr.undoCount();
        QElapsedTimer t;
        t.start();
        const int r = control.cutArrangerSelection(arr, start, length);
        cuts.push_back(msSince(t));
        if (r != 0 || host.mgr.undoCount() <= before) {
            state.SkipWithError("the range was not cut");
            return;
        }
        if (host.mgr.undo() != 0 || host.mgr.undoCount() != before) {
            state.SkipWithError("the cut was not one undo step");
            return;
        }
    }
    control.setDoc(nullptr);
    std::sort(cuts.begin(), cuts.end());
    state.counters["clips_crossed"] = crossed;
    state.counters["ring_entries"] = host.ring.count();
    state.counters["cut_ms_median"] = cuts[cuts.size() / 2];
    state.counters["cut_ms_max"] = cuts.back();
    state.counters["limit_ms"] = 200;
}
BENCHMARK(BM_RangeCutAcross1000Clips)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// The arranger's meters read the recording engine, whose levels the benchmark sets.
class LevelArrangerHost : public BenchArrangerHost {
public:
    RecordingEngine *engine = nullptr;
    UIRealtimeEngineInterface *player() override { return engine; }
};

// The box over the recording engines: no effects, no preview, no CD dialog.
class LevelBoxHost : public IBoxHost {
public:
    RecordingEngine engines[2];
    LevelArrangerHost arranger;
    LevelBoxHost() { arranger.engine = &engines[0]; }
    MTSettings *settings() override { return &arranger.s; }
    UIRealtimeEngineInterface *engine(int index) override
    {
        return index == 0 || index == 1 ? &engines[index] : nullptr;
    }
    void setFXMode(int) override {}
    ref_ptr<FXStackDoc> fxStack(int) override { return nullptr; }
    bool previewRunning() override { return false; }
    void stopPreview() override {}
    IArrangerHost *arrangerHost() override { return &arranger; }
    ICdDialog *cdDialog(bool) override { return nullptr; }
    QAction *layoutAction(int) override { return nullptr; }
};

// Counts the paint events of the widgets it watches.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One tick of the box timer and the repaints it asks for, with 32 tracks on the arranger's
// meters and the master meter. Arg 0: the same levels every tick; 1: every level changes.
void BM_BoxTimerTick32Tracks(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(48000);
    (void)material();
    const bool changing = state.range(0) != 0;
    LevelBoxHost host;
    MTBox box;
    box.setSettings(host.settings());
    box.setAttribute(Qt::WA_DontShowOnScreen);
    MTBoxControl control(&host, &box);
    control.createControls();
    box.resize(1600, 1200);
    box.show();
    QApplication::processEvents();
    control.setDoc(ref_ptr<ArrangerDoc>(new ArrangerDoc(32)));
    // The track heads dragged wide enough to show their meters.
    box.trackHeadSplitter->setSizes({360, 1240});
    QApplication::processEvents();
    RecordingEngine &engine = host.engines[0];
    const auto feed = [&engine](int step) {
        // Loud and quiet in turn, 25 dB apart: every meter lights other segments each step.
        for (int t = 0; t < 32; ++t) {
            const double level = (t + step) % 2 ? 0.8 : 0.045;
            engine.levels[t] = {LevelInfo{level, level * 1.1, level}, LevelInfo{level / 2, level * 0.6, level / 2}};
        }
        const double out = step % 2 ? 0.8 : 0.045;
        engine.output = {LevelInfo{out, out * 1.1, out}, LevelInfo{out, out * 1.1, out}};
    };
    // Two ticks at the first levels: everything the binding and the resize asked for is
    // painted before the count starts.
    feed(0);
    for (int i = 0; i < 2; ++i) {
        control.timer();
        QApplication::processEvents();
    }
    // The meters of the track heads and the master: a steady tick paints none of them.
    PaintCount painted;
    const QList<VUMeterDisplay *> meters = box.findChildren<VUMeterDisplay *>();
    for (VUMeterDisplay *m : meters)
        m->installEventFilter(&painted);
    std::vector<double> ticks;
    int step = 0;
    for (auto _ : state) {
        if (changing)
            feed(++step);
        QElapsedTimer t;
        t.start();
        control.timer();
        QApplication::processEvents();
        ticks.push_back(msSince(t));
    }
    control.setDoc(nullptr);
    std::sort(ticks.begin(), ticks.end());
    state.counters["meters"] = double(meters.size());
    state.counters["meters_shown"] =
        double(std::count_if(meters.begin(), meters.end(), [](VUMeterDisplay *m) { return m->isVisible(); }));
    state.counters["meter_paints_per_tick"] = double(painted.paints) / double(ticks.size());
    state.counters["tick_ms_median"] = ticks[ticks.size() / 2];
    state.counters["tick_ms_max"] = ticks.back();
    state.counters["limit_ms"] = 2;
}
BENCHMARK(BM_BoxTimerTick32Tracks)->ArgName("changing")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
