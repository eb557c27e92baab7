// Composite edit actions: what their groups cost on long documents.
//
//   edit_bench                      Google Benchmark runs
//   edit_bench --rollback N         a journalled group of N envelope nodes whose N-th fails,
//                                   rolled back by its guard
//   edit_bench --forward N          the same N nodes in a group that ends (the reference)
//   edit_bench --report             in-process figures as "name seconds" lines
//
// Other actions add their cases here: a run mode for scripts/bench.d/edit.sh, a line in
// report() and a BENCHMARK.

#include "basic/ref_ptr.h"
#include "doc/AddVolumeMarkerCommand.h"
#include "doc/CommandGroup.h"
#include "doc/CommandRegistry.h"
#include "doc/FailAfterCommandManager.h"
#include "doc/MarkerListParent.h"
#include "doc/VolumeMarkerList.h"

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
    installCommandSystem();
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

int report()
{
    const GroupRun r = nodeGroup(1000, true);
    std::printf("rollback_1000_group_whole %.6f\nrollback_1000_group_rollback %.6f\nrollback_nodes_left %d\n",
                r.whole, r.rollback, r.left);
    const GroupRun f = nodeGroup(1000, false);
    std::printf("forward_1000_group_whole %.6f\n", f.whole);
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

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (argc >= 3 && (std::strcmp(argv[1], "--rollback") == 0 || std::strcmp(argv[1], "--forward") == 0)) {
        const GroupRun r = nodeGroup(std::atoi(argv[2]), std::strcmp(argv[1], "--rollback") == 0);
        return r.left >= 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
