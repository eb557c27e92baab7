// Composite edit actions: what their groups cost on long documents.
//
//   edit_bench                      Google Benchmark runs
//   edit_bench --rollback N         a journalled group of N envelope nodes whose N-th fails,
//                                   rolled back by its guard
//   edit_bench --forward N          the same N nodes in a group that ends (the reference)
//   edit_bench --clear N            clearing a range over N one-second placements
//   edit_bench --report             in-process figures as "name seconds" lines
//
// Other actions add their cases here: a run mode for scripts/bench.d/edit.sh, a line in
// report() and a BENCHMARK.

#include "basic/Globals.h"
#include "basic/ref_ptr.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/FailAfterCommandManager.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/actions/TrackActions.h"
#include "doc/track/TrackDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct GroupRun {
    double whole = 0;    // seconds from the group's start to its end or rollback
    double rollback = 0; // seconds of the rollback alone
    int left = -1;       // nodes left in the envelope afterwards
};

// A group of n node insertions on a journalled envelope; with fail, the n-th is refused
// and the guard rolls the group back, writing the cancel marker to the journal.
GroupRun nodeGroup(int n, bool fail)
{
    QTemporaryDir dir;
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(100000000));
    const ref_ptr<VolumeMarkerList> vl = owner->VolumeMarkers();
    FailAfterCommandManager mgr(fail ? n : 0);
    mgr.startLogging(dir.filePath("clip.xml.log"), owner.get(), false);
    GroupRun run;
    QElapsedTimer whole;
    QElapsedTimer rollback;
    whole.start();
    {
        CommandGroup grp(mgr, QStringLiteral("Knoten"));
        for (int i = 0; i < n; ++i)
            if (grp.execute(new AddVolumeMarkerCommand(vl, i * 10, 0.5f, 0)) != 0)
                break;
        if (!fail)
            grp.end();
        rollback.start();
    }
    run.rollback = double(rollback.nsecsElapsed()) / 1e9;
    run.whole = double(whole.nsecsElapsed()) / 1e9;
    run.left = vl->Count();
    mgr.clear();
    return run;
}

// Placements of one second each, back to back on one track; the range spares half a
// second at either end, so the first placement loses its tail, the last its head (and is
// moved), and every one between is removed. Returns the seconds of the clearing alone.
double clearTrack(int placements)
{
    static AudioFactory fab;
    static QTemporaryDir dir;
    static const QString wav = [] {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        const QString path = dir.filePath("second.wav");
        const QString cmd = QString("sox -n -r 48000 -c 1 -b 16 '%1' synth 1 sine 440 vol 0.5").arg(path);
        if (std::system(cmd.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "sox cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path;
    }();
    ref_ptr<TrackDoc> track(new TrackDoc);
    for (int i = 0; i < placements; ++i) {
        ref_ptr<ClipDoc> c(new ClipDoc);
        c->_insertRegion(0, wav, 0, -1);
        track->_addClip(c, i * 48000);
    }
    CommandManager mgr;
    QElapsedTimer t;
    t.start();
    const int r = ClearTrackRange(&mgr, track, ref_ptr<ClipDoc>(), 24000, (placements - 1) * 48000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (r != 0 || track->ClipCount() != 2) {
        std::fprintf(stderr, "ClearTrackRange failed with rc=%d, %d placements left\n", r, track->ClipCount());
        std::exit(1);
    }
    mgr.clear();
    return s;
}

int report()
{
    const GroupRun r = nodeGroup(1000, true);
    std::printf("rollback_1000_group_whole %.6f\nrollback_1000_group_rollback %.6f\nrollback_nodes_left %d\n",
                r.whole, r.rollback, r.left);
    const GroupRun f = nodeGroup(1000, false);
    std::printf("forward_1000_group_whole %.6f\n", f.whole);
    std::printf("clear_track_range_500_placements %.6f\n", clearTrack(500));
    return r.left == 0 ? 0 : 1;
}

void BM_RollbackOf1000CommandGroup(benchmark::State &state)
{
    for (auto _ : state) {
        const GroupRun r = nodeGroup(1000, true);
        benchmark::DoNotOptimize(r.left);
    }
}
BENCHMARK(BM_RollbackOf1000CommandGroup)->Unit(benchmark::kMillisecond);

void BM_ClearTrackRangeOver500Placements(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(clearTrack(500));
}
BENCHMARK(BM_ClearTrackRangeOver500Placements)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (argc >= 3 && (std::strcmp(argv[1], "--rollback") == 0 || std::strcmp(argv[1], "--forward") == 0)) {
        const GroupRun r = nodeGroup(std::atoi(argv[2]), std::strcmp(argv[1], "--rollback") == 0);
        return r.left >= 0 ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--clear") == 0) {
        std::printf("%.6f\n", clearTrack(std::atoi(argv[2])));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
