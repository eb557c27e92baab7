// Cutting material out of a large clip: 1,000 regions from all over a ten-minute file
// and 5,000 volume envelope nodes. A cut of one second in the middle (over two regions, with
// nodes inside it and behind it) is the everyday case; a cut of half the clip shows how the
// cost grows with what goes.
//
//   cut_bench              Google Benchmark runs
//   cut_bench --report     "name seconds" lines: the median of 9 runs of each cut, each
//                          timed alone on a fresh clip (building the clip is not timed)

#include "basic/Globals.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kRegions = 1000;
constexpr int32_t kRegionLength = kRate / 4; // 250 ms each: a clip of 250 s
constexpr int kNodes = 5000;

struct Fixture {
    QTemporaryDir dir;
    AudioFactory fab;
    QString wav;
    bool ok = false;

    Fixture()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        wav = dir.filePath("source.wav");
        const QString cmd = QString("sox -n -r %1 -c 1 -b 16 '%2' synth 600 pinknoise vol 0.5").arg(kRate).arg(wav);
        ok = std::system(cmd.toUtf8().constData()) == 0;
    }
    ~Fixture() { Globals::setAudioFab(nullptr); }

    // Regions from all over the file (so each has pre- and post-roll for its crossfades),
    // default crossfades, and nodes alternating between two gains.
    ref_ptr<ClipDoc> makeClip() const
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        for (int i = 0; i < kRegions; ++i) {
            const int32_t first = kRate + int32_t((int64_t(i) * 7919) % 2000) * kRegionLength;
            if (c->_insertRegion(i, wav, first, kRegionLength) != 0)
                return nullptr;
            if (i > 0)
                c->_setRegionXFade(i - 1, 128, 128, 0.0, 0.0, 0.0);
        }
        const int32_t length = c->Length();
        for (int n = 0; n < kNodes; ++n)
            c->VolumeMarkers()->_insertVolumeMarker(int32_t(int64_t(length) * (n + 1) / (kNodes + 2)),
                                                    n % 2 ? 0.5f : 1.0f, CurveLinear);
        return c;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// One cut of [start, start + length) on a fresh clip; the seconds it took, -1 on failure.
double timedSkip(double startShare, int32_t length)
{
    ref_ptr<ClipDoc> clip = fixture().makeClip();
    if (!clip)
        return -1;
    CommandManager mgr;
    const int32_t start = int32_t(clip->Length() * startShare) + 1234;
    QElapsedTimer t;
    t.start();
    const int r = SkipClipRegion(&mgr, clip, start, length);
    const double s = double(t.nsecsElapsed()) * 1e-9;
    mgr.clear();
    return r == 0 ? s : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SkipOneSecond(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ref_ptr<ClipDoc> clip = fixture().makeClip();
        CommandManager mgr;
        state.ResumeTiming();
        if (!clip || SkipClipRegion(&mgr, clip, clip->Length() / 2 + 1234, kRate) != 0)
            state.SkipWithError("SkipClipRegion failed");
        state.PauseTiming();
        mgr.clear();
        clip.release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SkipOneSecond)->Unit(benchmark::kMillisecond);

int report()
{
    if (!fixture().ok) {
        std::fprintf(stderr, "sox could not make the source file\n");
        return 1;
    }
    struct Cut {
        const char *name;
        double startShare;
        int32_t length;
    } cuts[] = {
        {"skip_1s_of_1000_regions_5000_nodes", 0.5, kRate},
        {"skip_half_of_1000_regions_5000_nodes", 0.25, kRegions * kRegionLength / 2},
    };
    for (const Cut &c : cuts) {
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) {
            const double s = timedSkip(c.startShare, c.length);
            if (s < 0) {
                std::fprintf(stderr, "%s: SkipClipRegion failed\n", c.name);
                return 1;
            }
            runs.push_back(s);
        }
        std::printf("%s %.6f\n", c.name, median(runs));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (!fixture().ok)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
