// The player's audio callback on the null device: 16, 32 and 64 stereo tracks whose clips
// have crossfades, fades and a volume envelope, with every track's gain and pan moving, in
// 256-frame blocks at 48 kHz (5.33 ms). Each block's callback is timed on the calling
// thread's CPU clock; the refill pass that follows it runs on the engine's async thread and
// is waited for outside the timing, so the figure is the callback alone. Reported: mean and
// 99th percentile per block in microseconds and the mean as a share of the block, and the
// real-time probes' allocation and lock-wait counts over the timed callbacks (both must be 0).

#include "RtProbe.h"

#include "basic/AudioConfiguration.h"
#include "basic/Globals.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "engine/core/BaseEngine.h"
#include "engine/core/RealtimeEngine.h"
#include "engine/device/AudioStreamDevice.h"
#include "file/AudioFactory.h"
#include "file/AudioFormats.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kFiles = 8;
constexpr int kSeconds = 40;

double threadCpuMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Sources {
    QTemporaryDir dir;
    AudioFactory fab;
    std::vector<QString> files;

    Sources()
    {
        registerAudioFormats(fab, QCoreApplication::applicationDirPath() + "/../bin");
        Globals::setAudioFab(&fab);
        Globals::AudioConfig().setSampleRate(kRate);
        for (int i = 0; i < kFiles; ++i) {
            const QString wav = dir.filePath(QString("t%1.wav").arg(i));
            const QString cmd = QString("sox -n -r %1 -c 2 -b 16 '%2' synth %3 pinknoise synth %3 sine mix %4 vol 0.3")
                                    .arg(kRate)
                                    .arg(wav)
                                    .arg(kSeconds)
                                    .arg(200 + 50 * i);
            if (std::system(cmd.toUtf8().constData()) != 0)
                return;
            files.push_back(wav);
        }
    }
    ~Sources() { Globals::setAudioFab(nullptr); }

    // Four regions with crossfades, 40 envelope nodes, fades and a gain.
    ref_ptr<ClipDoc> clip(int track) const
    {
        ref_ptr<ClipDoc> c(new ClipDoc);
        const QString &wav = files[std::size_t(track % kFiles)];
        const int32_t region = 9 * kRate;
        for (int i = 0; i < 4; ++i) {
            if (c->_insertRegion(i, wav, kRate / 2 + ((i * 3 + track) % 4) * region, region) != 0)
                return nullptr;
            c->_setRegionXFade(i, 256, 256, i % 2, 0.0, 0.0);
        }
        const int32_t length = c->Length();
        for (int n = 0; n < 40; ++n)
            c->VolumeMarkers()->_insertVolumeMarker(int32_t(int64_t(length) * (n + 1) / 42), n % 2 ? 0.6f : 1.0f,
                                                    n % 9);
        c->_setFadeinLength(kRate);
        c->_setFadeoutLength(2 * kRate);
        c->setGain(0.8f);
        return c;
    }
};

Sources &sources()
{
    static Sources s;
    return s;
}

void BM_PlayerCallback(benchmark::State &state)
{
    const int tracks = int(state.range(0));
    Sources &src = sources();
    if (int(src.files.size()) != kFiles) {
        state.SkipWithError("no source files (sox missing)");
        return;
    }
    ref_ptr<ArrangerDoc> arrangement(new ArrangerDoc(tracks));
    for (int t = 0; t < tracks; ++t) {
        ref_ptr<ClipDoc> c = src.clip(t);
        if (!c || arrangement->Track(t)->_addClip(c, (t % 4) * kRate / 4) != 0) {
            state.SkipWithError("cannot build the arrangement");
            return;
        }
    }
    auto device = std::make_unique<NullStreamDevice>(2, 2);
    NullStreamDevice *null = device.get();
    BaseEngine base(2, std::move(device));
    if (base.setDeviceConfig(AudioDeviceConfig::onDevice(0, kBlock, kRate)) != 0) {
        state.SkipWithError("the null device does not open");
        return;
    }
    RealtimeEngine *player = base.engine(0);
    player->setArrangement(arrangement);
    player->setOuterRange(0, 36 * kRate);
    player->setLoopMode(0);
    player->setLocator(0);
    if (player->start() != 0) {
        state.SkipWithError("the player does not start");
        return;
    }
    // The first blocks fill the rings and start the history; not timed.
    for (int i = 0; i < 8; ++i) {
        null->pump(nullptr, 0, nullptr);
        base.waitForAsyncPass(2000);
    }

    std::vector<double> perBlock;
    perBlock.reserve(std::size_t(kRate) * 30 / kBlock);
    rtprobe::Counts counts;
    int64_t block = 0;
    for (auto _ : state) {
        // GUI side between blocks: every track's gain and pan move, as a fader being pulled.
        const float phase = float(block % 200) / 200.0f;
        for (int t = 0; t < tracks; ++t) {
            const ref_ptr<TrackDoc> track = arrangement->Track(t);
            track->setGain(0.5f + 0.5f * phase);
            track->setPan(phase * 2.0f - 1.0f);
        }
        const double before = threadCpuMicros();
        rtprobe::Scope probe;
        null->pump(nullptr, 0, nullptr);
        const auto c = probe.counts();
        const double spent = threadCpuMicros() - before;
        state.SetIterationTime(spent / 1e6);
        perBlock.push_back(spent);
        counts.allocations += c.allocations;
        counts.frees += c.frees;
        counts.lockWaits += c.lockWaits;
        base.waitForAsyncPass(2000);
        ++block;
    }
    player->stop();
    std::sort(perBlock.begin(), perBlock.end());
    double sum = 0.0;
    for (double v : perBlock)
        sum += v;
    const double mean = perBlock.empty() ? 0.0 : sum / double(perBlock.size());
    const double p99 = perBlock.empty() ? 0.0 : perBlock[std::min(perBlock.size() - 1, perBlock.size() * 99 / 100)];
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = p99;
    state.counters["share_of_block"] = mean / (1e6 * kBlock / kRate);
    state.counters["allocations"] = double(counts.allocations + counts.frees);
    state.counters["lock_waits"] = double(counts.lockWaits);
}
// Thirty seconds of blocks each, within the clips' 36 s.
BENCHMARK(BM_PlayerCallback)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(kRate * 30 / kBlock)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
