// The context menus and the pool's take deletion:
// - deleting a take whose file 500 pool clips and 500 arrangement clips use: the three
//   walks over the arrangement, the pool and the clip ring and the factory's use count,
//   the question answered by script ("&Abbruch", so every round finds the same clips).
//   Target: under 100 ms, the dialogs excluded;
// - building the arranger's clip menu for 500 selected clips: the state counts of the
//   selection and the entries. Target: under 10 ms, beside the 10 ms UI tick.

#include "BenchPoolHost.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerMenus.h"
#include "basic/Globals.h"
#include "basic/gui/ScriptedUserDialogs.h"
#include "box/ClipBoardControl.h"
#include "control/ClipRing.h"
#include "control/IClipBoardHost.h"
#include "control/settings/MTSettings.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kRate = 48000;
constexpr int kUsers = 500;

struct TakeScene {
    QTemporaryDir dir;
    AudioFactory fab;
    BenchPoolHost host;
    ref_ptr<ClipBoardDoc> pool{new ClipBoardDoc};
    ref_ptr<ClipDoc> take;
    bool ok = false;

    TakeScene()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        host.dir = dir.path() + "/";
        const QString wav = dir.filePath("take.wav");
        const QString make = QString("sox -n -r %1 -c 2 -b 16 '%2' synth 2 sine 440 vol 0.5").arg(kRate).arg(wav);
        if (std::system(make.toUtf8().constData()) != 0)
            return;
        const auto clip = [&wav](const QString &title) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            c->_insertRegion(0, wav, 0, -1);
            c->setTitle(title);
            return c;
        };
        take = clip("take");
        take->setIsTake(true);
        pool->insertClip(0, take);
        for (int i = 0; i < kUsers; ++i) {
            pool->insertClip(pool->ClipCount(), clip(QString("p%1").arg(i)));
            host.arr->Track(i % 4)->_addClip(clip(QString("a%1").arg(i)), i * kRate);
        }
        ok = take->RegionCount() == 1;
    }
};

void BM_DeleteTakeUsedBy1000Clips(benchmark::State &state)
{
    static TakeScene scene;
    if (!scene.ok) {
        state.SkipWithError("the take's file is not made (sox)");
        return;
    }
    MTClipBoardControl control(&scene.host);
    control.setDoc(scene.pool);
    ScriptedUserDialogs dialogs;
    const ScopedUserDialogs scoped(&dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        dialogs.clear();
        dialogs.answerButton(2);
        state.ResumeTiming();
        control.delTake(scene.take);
    }
    if (scene.pool->indexOf(scene.take.get()) < 0)
        state.SkipWithError("the take went although clips use it");
    state.counters["limit_ms"] = 100.0;
}
BENCHMARK(BM_DeleteTakeUsedBy1000Clips)->Unit(benchmark::kMillisecond);

void BM_ClipMenuFor500SelectedClips(benchmark::State &state)
{
    Globals::AudioConfig().setSampleRate(kRate);
    ref_ptr<ArrangerDoc> arr(new ArrangerDoc(5));
    ClipDocList all;
    for (int i = 0; i < kUsers; ++i) {
        ref_ptr<ClipDoc> c(new FadeClipDoc(2 * kRate));
        arr->Track(i % 5)->_addClip(c, (i / 5) * 3 * kRate);
        all.append(c);
    }
    ArrangerEdit view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1600, 800);
    view.setArrangement(arr);
    view.setSelectedClips(all, true);
    const arrangermenus::KeyText keys = [](const QString &, const QString &) { return QString(); };
    for (auto _ : state) {
        arrangermenus::ClipMenuState s;
        s.selected = view.selectedClips().count();
        view.countSelectedClipStates(&s.frozen, &s.duckMasters, &s.underLocator, &s.muted);
        benchmark::DoNotOptimize(arrangermenus::clipMenu(s, keys));
    }
    state.counters["limit_ms"] = 10.0;
}
BENCHMARK(BM_ClipMenuFor500SelectedClips)->Unit(benchmark::kMillisecond);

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
