// Two of the arranger's requests beside the time a user grants them: one fade request for 50
// selected clips in the middle of a drag (the gesture's group open, each mouse step one
// request; target under 5 ms, printed beside the 10 ms UI tick), and the automatic CD tracks
// for 99 selected clips on 16 tracks (target under 100 ms). Every run is undone again, so
// each iteration meets the same arrangement.

#include "arranger/ArrangerCdTracks.h"
#include "arranger/ArrangerClipActions.h"
#include "basic/Globals.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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
