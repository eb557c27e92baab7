// Dragging many clips at once: every mouse step is a nested group with one move per
// selected clip, and releasing the mouse closes the outer group, which merges each
// clip's moves into one and sends the step to the journal. The user waits for that close
// with the mouse released, so it has to stay well below a frame or two (target: 50 ms for
// 20 clips over 300 steps, 6,000 moves merging to 20).

#include "doc/track/ArrangerDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/MoveClipCommand.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Drag {
    ref_ptr<ArrangerDoc> arr{new ArrangerDoc(2)};
    std::vector<ref_ptr<ClipDoc>> clips;
    CommandManager mgr;

    Drag(int clipCount, const QString &journal)
    {
        for (int i = 0; i < clipCount; ++i) {
            clips.emplace_back(new ClipDoc);
            arr->Track(0)->_addClip(clips.back(), 100000 * i);
        }
        if (!journal.isEmpty())
            mgr.startLogging(journal, arr.get(), false);
    }

    // Every clip moves by one step per mouse event; half of them change track on the way.
    void steps(int count)
    {
        mgr.startGroup("Verschieben");
        for (int step = 1; step <= count; ++step) {
            CommandGroup grp(mgr, "Clips verschieben");
            for (size_t i = 0; i < clips.size(); ++i) {
                const ref_ptr<TrackDoc> from = (i % 2 && step > 1) ? arr->Track(1) : arr->Track(0);
                const ref_ptr<TrackDoc> to = i % 2 ? arr->Track(1) : arr->Track(0);
                grp.execute(new MoveClipCommand(from, clips[i], to, int32_t(100000 * i + 10 * step)));
            }
            grp.end();
        }
    }
};

void closeDrag(benchmark::State &state, bool journal)
{
    const int clipCount = int(state.range(0));
    const int stepCount = int(state.range(1));
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto drag = std::make_unique<Drag>(clipCount, journal ? dir.filePath("arranger.xml.log") : QString());
        drag->steps(stepCount);
        state.ResumeTiming();
        drag->mgr.endGroup();
        state.PauseTiming();
        // Two markers and one move per clip, or the merge did not happen.
        if (drag->mgr.undoCount() != clipCount + 2)
            state.SkipWithError("the drag did not merge to one move per clip");
        drag.reset();
        state.ResumeTiming();
    }
}

void BM_CloseDrag(benchmark::State &state) { closeDrag(state, false); }
void BM_CloseDragJournalled(benchmark::State &state) { closeDrag(state, true); }

// The whole gesture: 6,000 moves executed and merged.
void BM_WholeDrag(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto drag = std::make_unique<Drag>(int(state.range(0)), QString());
        state.ResumeTiming();
        drag->steps(int(state.range(1)));
        drag->mgr.endGroup();
        state.PauseTiming();
        drag.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_CloseDrag)->Args({20, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseDragJournalled)->Args({20, 300})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDrag)->Args({20, 300})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
